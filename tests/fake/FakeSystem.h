#pragma once
// ISystem for tests: figures the test sets, an injectable memory status
// failure and call counts.
#include <optional>
#include <string>

#include "platform/System.h"

namespace platform {

class FakeSystem final : public ISystem {
 public:
  MemoryStatus memory;
  // When set, GlobalMemoryStatus throws platform::Error with this message.
  std::optional<std::string> memoryFailure;
  std::uint32_t processorType = 586;
  // Empty: GetVersionEx fails and leaves the record untouched.
  std::optional<OsVersionInfo> version = OsVersionInfo{4, 10, 1998, VER_PLATFORM_WIN32_WINDOWS};
  std::optional<std::uint64_t> driveCBytes = 3221225472ull;
  std::string windowsDirectory = "C:\\WINDOWS";
  // The expansion of "%TEMP%"; other sources come back as they are.
  std::string tempPath = "C:\\WINDOWS\\TEMP";
  std::string computerName = "PC";
  std::string userName = "user";

  int memoryCalls = 0;
  std::string lastExpandSource;

  void GlobalMemoryStatus(MemoryStatus& status) override;
  std::uint32_t ProcessorType() override { return processorType; }
  bool GetVersionEx(OsVersionInfo& info) override;
  std::optional<std::uint64_t> DriveCTotalBytes() override { return driveCBytes; }
  std::string WindowsDirectory() override { return windowsDirectory; }
  std::string ExpandEnvironmentStrings(std::string_view source) override;
  std::string ComputerName() override { return computerName; }
  std::string UserName() override { return userName; }
};

}  // namespace platform
