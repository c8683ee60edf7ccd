// Memory, page file, drive, processor, version, paths and names as texts.
#include <cstdint>
#include <string>

#include "SysInfoFixture.h"

namespace {

struct MemoryCase {
  const char* name;
  platform::MemoryStatus status;
  const char* memTotal;
  const char* memAvailable;
  const char* memUsage;
  const char* swapFileSetting;
  const char* swapFileSize;
  const char* swapFileUsage;
};

constexpr std::uint64_t kGiB = 1024ull * 1024 * 1024;

const MemoryCase kMemoryCases[] = {
    {"typical machine", {33554432, 12582912, 104857600, 35336192},
     "32768 KB", "12288 KB", "37 %", "102400 KB", "67892 KB", "67 %"},
    {"all free", {65536, 65536, 4096, 4096}, "64 KB", "64 KB", "100 %", "4 KB", "0 KB", "0 %"},
    {"nothing free", {65536, 0, 4096, 0}, "64 KB", "0 KB", "0 %", "4 KB", "4 KB", "100 %"},
    {"99.9 % free is truncated", {1024000, 1022976, 1024000, 1022976},
     "1000 KB", "999 KB", "99 %", "1000 KB", "1 KB", "1 %"},
    {"33.7 % swap free is 67 % used", {1024, 1024, 1000 * 1024, 337 * 1024},
     "1 KB", "1 KB", "100 %", "1000 KB", "663 KB", "67 %"},
    {"no swap", {65536, 32768, 0, 0}, "64 KB", "32 KB", "50 %", "0 KB", "0 KB", "0 %"},
    {"no memory", {0, 0, 4096, 2048}, "0 KB", "0 KB", "0 %", "4 KB", "2 KB", "50 %"},
    {"beyond 4 GiB", {64 * kGiB, 48 * kGiB, 8 * kGiB, 2 * kGiB},
     "67108864 KB", "50331648 KB", "75 %", "8388608 KB", "6291456 KB", "75 %"},
    {"100 times the count overflows 64 bits", {0xFFFFFFFFFFFFFC00ull, 0x7FFFFFFFFFFFFE00ull, 0, 0},
     "18014398509481983 KB", "9007199254740991 KB", "50 %", "0 KB", "0 KB", "0 %"},
    {"free swap beyond its total counts as all free", {4096, 4096, 100 * 1024, 200 * 1024},
     "4 KB", "4 KB", "100 %", "100 KB", "0 KB", "0 %"},
    {"available beyond total counts as all free", {1024, 2048, 0, 0}, "1 KB", "2 KB", "100 %", "0 KB", "0 KB", "0 %"},
};

TEST_F(SysInfoTest, MemoryAndPageFileTexts) {
  auto info = Make();
  for (const auto& c : kMemoryCases) {
    SCOPED_TRACE(c.name);
    system.memory = c.status;
    info->Refresh();
    EXPECT_EQ(info->MemTotal(), c.memTotal);
    EXPECT_EQ(info->MemAvailable(), c.memAvailable);
    EXPECT_EQ(info->MemUsage(), c.memUsage);
    EXPECT_EQ(info->SwapFileSetting(), c.swapFileSetting);
    EXPECT_EQ(info->SwapFileSize(), c.swapFileSize);
    EXPECT_EQ(info->SwapFileUsage(), c.swapFileUsage);
  }
}

TEST_F(SysInfoTest, DriveCInWholeMegabytes) {
  struct Case {
    std::optional<std::uint64_t> bytes;
    const char* text;
  };
  const Case cases[] = {
      {3221225472ull, "3072 MB"},
      {5 * kGiB + 1048575, "5120 MB"},   // the remainder is dropped
      {2000 * kGiB, "2048000 MB"},       // far past 32 bits of bytes
      {std::nullopt, ""},
      {0, "0 MB"},
  };
  auto info = Make();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    system.driveCBytes = c.bytes;
    info->Refresh();
    EXPECT_EQ(info->DriveC(), c.text);
  }
}

TEST_F(SysInfoTest, ProcessorFamilyKeepsLastKnownTextForUnlistedTypes) {
  struct Step {
    std::uint32_t type;
    const char* text;
  };
  const Step steps[] = {{586, "Intel Pentium"}, {386, "Intel 386"}, {8664, "Intel 386"},
                        {486, "Intel 486"},     {0, "Intel 486"},   {587, "Intel 486"}};
  auto info = Make();
  for (const auto& s : steps) {
    SCOPED_TRACE(s.type);
    system.processorType = s.type;
    info->Refresh();
    EXPECT_EQ(info->CPUType(), s.text);
  }
}

TEST_F(SysInfoTest, UnlistedProcessorAndPlatformLeaveTextsEmptyAtFirst) {
  system.processorType = 8664;
  system.version = platform::OsVersionInfo{6, 1, 7601, 3};
  auto info = Make();
  EXPECT_EQ(info->CPUType(), "");
  EXPECT_EQ(info->WinType(), "");
  EXPECT_EQ(info->WinVersion(), "6.1");
}

TEST_F(SysInfoTest, OperatingSystemTexts) {
  struct Case {
    std::optional<platform::OsVersionInfo> version;
    const char* winType;
    const char* winVersion;
    const char* winBuild;
  };
  const Case cases[] = {
      {platform::OsVersionInfo{4, 90, 0x0A0A0457, 1}, "Windows 95", "4.90", "1111"},
      {platform::OsVersionInfo{4, 10, 0x040A07CE, 1}, "Windows 95", "4.10", "1998"},
      {platform::OsVersionInfo{4, 0, 1381, 2}, "Windows NT", "4.0", "1381"},
      {platform::OsVersionInfo{3, 10, 0, 0}, "Windows 3.1x/32s", "3.10", "0"},
      {platform::OsVersionInfo{6, 12, 70000, 2}, "Windows NT", "6.12", "4464"},
      // Unlisted platform: the type stays, the numbers are new.
      {platform::OsVersionInfo{5, 1, 2600, 7}, "Windows NT", "5.1", "2600"},
      // A failed call leaves the record zero.
      {std::nullopt, "Windows 3.1x/32s", "0.0", "0"},
  };
  auto info = Make();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.winVersion) + " " + c.winBuild);
    system.version = c.version;
    info->Refresh();
    EXPECT_EQ(info->WinType(), c.winType);
    EXPECT_EQ(info->WinVersion(), c.winVersion);
    EXPECT_EQ(info->WinBuild(), c.winBuild);
  }
}

TEST_F(SysInfoTest, PathsAndNamesAsTheBufferHoldsThem) {
  system.windowsDirectory = "C:\\WINDOWS";
  system.tempPath = std::string(300, 't');
  system.computerName = std::string("BOX\0hidden", 10);
  system.userName = "";
  auto info = Make();
  EXPECT_EQ(system.lastExpandSource, "%TEMP%");
  EXPECT_EQ(info->WinPath(), "C:\\WINDOWS");
  EXPECT_EQ(info->WinTempPath(), std::string(255, 't'));
  EXPECT_EQ(info->NetComputerName(), "BOX");
  EXPECT_EQ(info->NetUserName(), "");
}

TEST_F(SysInfoTest, MemoryFailureEndsTheRefreshAtItsStep) {
  auto info = Make();
  system.processorType = 486;
  system.version = platform::OsVersionInfo{5, 0, 2195, 2};
  system.memoryFailure = "Cannot read /proc/meminfo";
  system.memory = {2048, 1024, 0, 0};
  system.driveCBytes = 1048576;
  thunk.freePercent = {1, 2, 3};

  EXPECT_THROW(info->Refresh(), platform::Error);
  EXPECT_EQ(info->CPUType(), "Intel 486");
  EXPECT_EQ(info->WinBuild(), "2195");
  EXPECT_EQ(info->MemTotal(), "32768 KB");
  EXPECT_EQ(info->DriveC(), "3072 MB");
  EXPECT_EQ(info->FreeSystemRes(), "80 %");
}

}  // namespace
