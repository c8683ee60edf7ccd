// The pure parsers of the procfs files and uname fields.
#include <gtest/gtest.h>

#include <optional>

#include "platform/linux/KernelTables.h"
#include "platform/linux/MemInfo.h"
#include "platform/linux/UnameFields.h"
#include "platform/linux/UserAccount.h"

namespace {

using platform::MemoryStatus;

constexpr const char* kMemInfo =
    "MemTotal:       16303412 kB\n"
    "MemFree:          844352 kB\n"
    "MemAvailable:    9261744 kB\n"
    "Buffers:          512000 kB\n"
    "SwapTotal:       2097148 kB\n"
    "SwapFree:        2097148 kB\n";

TEST(ParseMemInfo, TakesTheFourFiguresInBytes) {
  MemoryStatus status;
  ASSERT_TRUE(platform::ParseMemInfo(kMemInfo, status));
  EXPECT_EQ(status.TotalPhys, 16303412ull * 1024);
  EXPECT_EQ(status.AvailPhys, 9261744ull * 1024);
  EXPECT_EQ(status.TotalPageFile, 2097148ull * 1024);
  EXPECT_EQ(status.AvailPageFile, 2097148ull * 1024);
}

TEST(ParseMemInfo, AcceptsOrRejectsShapes) {
  struct Case {
    const char* name;
    const char* text;
    std::optional<std::uint64_t> total;  // empty: rejected
  };
  const Case cases[] = {
      {"no final newline", "SwapFree: 0 kB\nSwapTotal: 0 kB\nMemAvailable: 1 kB\nMemTotal: 2 kB", 2048},
      {"tabs", "MemTotal:\t2\tkB\nMemAvailable:\t1 kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\n", 2048},
      {"largest count", "MemTotal: 18014398509481983 kB\nMemAvailable: 0 kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\n",
       18014398509481983ull * 1024},
      {"bytes overflow 64 bits",
       "MemTotal: 18014398509481984 kB\nMemAvailable: 0 kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\n", std::nullopt},
      {"no MemAvailable (old kernel)", "MemTotal: 2 kB\nMemFree: 1 kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\n",
       std::nullopt},
      {"no swap lines", "MemTotal: 2 kB\nMemAvailable: 1 kB\n", std::nullopt},
      {"not a number", "MemTotal: lots kB\nMemAvailable: 1 kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\n", std::nullopt},
      {"other unit", "MemTotal: 2 MB\nMemAvailable: 1 kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\n", std::nullopt},
      {"negative", "MemTotal: -2 kB\nMemAvailable: 1 kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\n", std::nullopt},
      {"key as prefix only", "MemTotalX: 2 kB\nMemAvailable: 1 kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\n", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryStatus status{7, 7, 7, 7};
    const bool parsed = platform::ParseMemInfo(c.text, status);
    EXPECT_EQ(parsed, c.total.has_value());
    EXPECT_EQ(status.TotalPhys, c.total.value_or(7));
  }
}

TEST(ParseFileNr, ThreeCountsOnly) {
  struct Case {
    const char* text;
    bool valid;
  };
  const Case cases[] = {{"3000\t0\t100000\n", true},       {"3000 0 9223372036854775807", true},
                        {"3000\t0\n", false},              {"3000\t0\t100000\t5\n", false},
                        {"3000\tx\t100000\n", false},      {"-1\t0\t100000\n", false},
                        {"", false},                       {"3000\t0\t99999999999999999999\n", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    platform::FileHandleTable table;
    EXPECT_EQ(platform::ParseFileNr(c.text, table), c.valid);
  }
  platform::FileHandleTable table;
  ASSERT_TRUE(platform::ParseFileNr("3000\t12\t100000\n", table));
  EXPECT_EQ(table.allocated, 3000u);
  EXPECT_EQ(table.unused, 12u);
  EXPECT_EQ(table.max, 100000u);
}

TEST(ParseLoadAvgTasks, TakesTheTotalOfTheFourthField) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> tasks;
  };
  const Case cases[] = {{"0.52 0.58 0.59 2/500 12345\n", 500},
                        {"0.00 0.00 0.00 1/1 1", 1},
                        {"0.52 0.58 0.59 2-500 12345\n", std::nullopt},
                        {"0.52 0.58 0.59 2/ 12345\n", std::nullopt},
                        {"0.52 0.58 0.59 /500 12345\n", std::nullopt},
                        {"0.52 0.58\n", std::nullopt},
                        {"", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::uint64_t tasks = 7;
    EXPECT_EQ(platform::ParseLoadAvgTasks(c.text, tasks), c.tasks.has_value());
    EXPECT_EQ(tasks, c.tasks.value_or(7));
  }
}

TEST(ParseSingleCount, OneNumber) {
  std::uint64_t value = 0;
  EXPECT_TRUE(platform::ParseSingleCount("4194304\n", value));
  EXPECT_EQ(value, 4194304u);
  for (const char* bad : {"", "\n", "12 13\n", "max\n", "-5\n"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(platform::ParseSingleCount(bad, value));
    EXPECT_EQ(value, 4194304u);
  }
}

TEST(FreeSharePercent, TruncatedFreeShare) {
  constexpr std::uint64_t kHuge = 9223372036854775807ull;  // file-max of many 64-bit systems
  struct Case {
    std::uint64_t used, capacity;
    std::uint16_t percent;
  };
  const Case cases[] = {{0, 100, 100}, {1, 100, 99},     {100, 100, 0},     {150, 100, 0},
                        {5, 0, 0},     {3000, 100000, 97}, {0, kHuge, 100}, {1, kHuge, 99},
                        {kHuge / 2, kHuge, 50}, {kHuge, kHuge, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.used) + " of " + std::to_string(c.capacity));
    EXPECT_EQ(platform::FreeSharePercent(c.used, c.capacity), c.percent);
  }
}

TEST(UnameFields, VersionFromKernelRelease) {
  struct Case {
    const char* release;
    std::uint32_t major, minor, build;
  };
  const Case cases[] = {{"6.1.0-18-amd64", 6, 1, 0},
                        {"6.8.12", 6, 8, 12},
                        {"5.15.153.1-microsoft-standard-WSL2", 5, 15, 153},
                        {"4.19", 4, 19, 0},
                        {"6", 6, 0, 0},
                        {"6.x", 6, 0, 0},
                        {"", 0, 0, 0},
                        {"99999999999.1.1", 0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.release);
    const auto info = platform::VersionFromKernelRelease(c.release);
    EXPECT_EQ(info.dwPlatformId, platform::VER_PLATFORM_WIN32_NT);
    EXPECT_EQ(info.dwMajorVersion, c.major);
    EXPECT_EQ(info.dwMinorVersion, c.minor);
    EXPECT_EQ(info.dwBuildNumber, c.build);
  }
}

TEST(UnameFields, ProcessorTypeForMachine) {
  struct Case {
    const char* machine;
    std::uint32_t type;
  };
  const Case cases[] = {{"x86_64", 586}, {"i686", 586}, {"i586", 586}, {"i486", 486},
                        {"i386", 386},    {"aarch64", 0}, {"riscv64", 0}, {"", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.machine);
    EXPECT_EQ(platform::ProcessorTypeForMachine(c.machine), c.type);
  }
}

TEST(UserAccount, FullNameIsTheGecosTextUpToTheFirstComma) {
  EXPECT_EQ(platform::FullNameFromGecos("Ada Lovelace,Room 1,555-1234,,"), "Ada Lovelace");
  EXPECT_EQ(platform::FullNameFromGecos("Ada Lovelace"), "Ada Lovelace");
  EXPECT_EQ(platform::FullNameFromGecos(",,,"), "");
  EXPECT_EQ(platform::FullNameFromGecos(""), "");
}

}  // namespace
