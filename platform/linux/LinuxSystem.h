#pragma once
// The snapshot's system services on Linux: /proc/meminfo for the memory
// status, uname for processor and version, statvfs of "/" for drive C, the
// host and account names.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/System.h"
#include "platform/linux/ProcFile.h"

namespace platform {

class LinuxSystem final : public ISystem {
 public:
  // meminfo is named under procRoot now and opened on first use; the
  // figures that cannot change while running (processor, kernel release,
  // account) are taken here once. tempDir is $TMPDIR (empty when unset).
  LinuxSystem(const std::string& procRoot, std::string tempDir);

  // Throws platform::Error when meminfo cannot be read or lacks a figure.
  void GlobalMemoryStatus(MemoryStatus& status) override;
  std::uint32_t ProcessorType() override { return processorType_; }
  bool GetVersionEx(OsVersionInfo& info) override;
  std::optional<std::uint64_t> DriveCTotalBytes() override;
  std::string WindowsDirectory() override;
  // %NAME% is replaced by the variable's value, %TEMP% and %TMP% by the
  // temporary folder or /tmp; unknown names stay as written.
  std::string ExpandEnvironmentStrings(std::string_view source) override;
  std::string ComputerName() override;
  std::string UserName() override { return userName_; }

 private:
  ProcFile memInfo_;
  std::uint32_t processorType_ = 0;
  std::optional<OsVersionInfo> version_;
  std::string userName_;
  std::string tempDir_;
};

}  // namespace platform
