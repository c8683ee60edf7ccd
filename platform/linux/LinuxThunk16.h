#pragma once
// The 16-bit resource query on Linux: "user.exe" and its
// GetFreeSystemResources are always there; the free shares come from the
// kernel's object tables. Kind 1 (GDI) is the file handle table, kind 2
// (USER) the task table, kind 0 (system) the lower of the two. A system query
// reads both tables into the snapshot that IThunk16 describes.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Thunk16.h"
#include "platform/linux/ProcFile.h"

namespace platform {

class LinuxThunk16 final : public IThunk16 {
 public:
  // The files are named under procRoot now and opened on first use.
  explicit LinuxThunk16(const std::string& procRoot);

  std::uint32_t LoadLibrary16(const char* moduleName) override;
  void FreeLibrary16(std::uint32_t module) override;
  std::uint32_t GetProcAddress16(std::uint32_t module, const char* procName) override;
  // Throws platform::Error when a table cannot be read or has an unknown shape.
  std::uint16_t QT_Thunk(std::uint32_t procAddress, std::uint16_t argument) override;

  static constexpr std::uint32_t kUserModule = 0x1F17;
  static constexpr std::uint32_t kGetFreeSystemResources = 0x1F170C4A;

 private:
  std::uint16_t FreeFileHandlePercent();
  std::uint16_t FreeTaskPercent();
  std::uint64_t ReadCount(ProcFile& file);

  ProcFile fileNr_;
  ProcFile loadAvg_;
  ProcFile threadsMax_;
  ProcFile pidMax_;
  // The last system query's snapshot: its GDI and USER figures until a query
  // of that kind has taken them.
  std::optional<std::uint16_t> snapshotGdi_;
  std::optional<std::uint16_t> snapshotUser_;
};

}  // namespace platform
