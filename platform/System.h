#pragma once
// Memory, version, processor, drive and name services of the snapshot.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// GlobalMemoryStatus, with 64-bit byte counts.
struct MemoryStatus {
  std::uint64_t TotalPhys = 0;
  std::uint64_t AvailPhys = 0;
  std::uint64_t TotalPageFile = 0;
  std::uint64_t AvailPageFile = 0;
};

// The fields of OSVERSIONINFOA that the system's code reads.
struct OsVersionInfo {
  std::uint32_t dwMajorVersion = 0;
  std::uint32_t dwMinorVersion = 0;
  std::uint32_t dwBuildNumber = 0;
  std::uint32_t dwPlatformId = 0;
};

inline constexpr std::uint32_t VER_PLATFORM_WIN32s = 0;
inline constexpr std::uint32_t VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr std::uint32_t VER_PLATFORM_WIN32_NT = 2;

class ISystem {
 public:
  virtual ~ISystem() = default;
  // Throws platform::Error when the figures cannot be read at all.
  virtual void GlobalMemoryStatus(MemoryStatus& status) = 0;
  // SYSTEM_INFO.dwProcessorType.
  virtual std::uint32_t ProcessorType() = 0;
  // false when the version cannot be had; the record is then left untouched.
  virtual bool GetVersionEx(OsVersionInfo& info) = 0;
  // Total bytes of drive C; empty when it cannot be determined.
  virtual std::optional<std::uint64_t> DriveCTotalBytes() = 0;
  virtual std::string WindowsDirectory() = 0;
  virtual std::string ExpandEnvironmentStrings(std::string_view source) = 0;
  virtual std::string ComputerName() = 0;
  virtual std::string UserName() = 0;
};

}  // namespace platform
