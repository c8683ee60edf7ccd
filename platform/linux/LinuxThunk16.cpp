/*
 * Emulates 16-bit module loading and a single thunked procedure. LoadLibrary16 and
 * GetProcAddress16 hand out fixed handles that QT_Thunk checks, and QT_Thunk turns the kernel's
 * file handle and task tables into free percentages. A kind-0 query stores both figures, the next
 * kind-1 or kind-2 query takes its stored figure once, and later ones read fresh. A table that
 * cannot be read or parsed throws Error.
 */
#include "platform/linux/LinuxThunk16.h"

#include <strings.h>

#include <algorithm>
#include <string>

#include "platform/Error.h"
#include "platform/linux/KernelTables.h"

namespace platform {

namespace {

constexpr std::uint32_t kFileNotFound = 2;  // a 16-bit load error, below 32

constexpr std::uint16_t kSystemResources = 0;
constexpr std::uint16_t kGdiResources = 1;
constexpr std::uint16_t kUserResources = 2;

// Never returns, so callers can go on after a failed parse without a return path.
[[noreturn]] void Garbled(const ProcFile& file) {
  throw Error("Cannot parse " + file.Path() + ": unexpected content");
}

// Requires a held value; resetting it means each snapshot figure is served at most once.
std::uint16_t Take(std::optional<std::uint16_t>& figure) {
  const std::uint16_t value = *figure;
  figure.reset();
  return value;
}

}  // namespace

LinuxThunk16::LinuxThunk16(const std::string& procRoot)
    : fileNr_(procRoot + "/sys/fs/file-nr"),
      loadAvg_(procRoot + "/loadavg"),
      threadsMax_(procRoot + "/sys/kernel/threads-max"),
      pidMax_(procRoot + "/sys/kernel/pid_max") {}

std::uint32_t LinuxThunk16::LoadLibrary16(const char* moduleName) {
  // Matched in any case; a null name fails.
  return moduleName && ::strcasecmp(moduleName, "user.exe") == 0 ? kUserModule : kFileNotFound;
}

void LinuxThunk16::FreeLibrary16(std::uint32_t) {}

std::uint32_t LinuxThunk16::GetProcAddress16(std::uint32_t module, const char* procName) {
  // Only the exact handle from LoadLibrary16 with this name, matched in any case, gives an
  // address; anything else gives 0.
  const bool found = module == kUserModule && procName && ::strcasecmp(procName, "GetFreeSystemResources") == 0;
  return found ? kGetFreeSystemResources : 0;
}

std::uint16_t LinuxThunk16::QT_Thunk(std::uint32_t procAddress, std::uint16_t argument) {
  if (procAddress != kGetFreeSystemResources)
    throw Error("QT_Thunk: no 16-bit procedure at address " + std::to_string(procAddress));
  switch (argument) {
    // With GDI 70 and USER 95, 70 is returned and both figures are stored.
    case kSystemResources: {
      const std::uint16_t gdi = FreeFileHandlePercent();
      const std::uint16_t user = FreeTaskPercent();
      snapshotGdi_ = gdi;
      snapshotUser_ = user;
      return std::min(gdi, user);
    }
    case kGdiResources:
      // Once taken, the next kind-1 query reads the table again.
      return snapshotGdi_ ? Take(snapshotGdi_) : FreeFileHandlePercent();
    case kUserResources:
      return snapshotUser_ ? Take(snapshotUser_) : FreeTaskPercent();
    default:
      // Unknown kinds read nothing and report 0.
      return 0;
  }
}

std::uint16_t LinuxThunk16::FreeFileHandlePercent() {
  FileHandleTable table;
  if (!ParseFileNr(fileNr_.Read(), table)) Garbled(fileNr_);
  // The in-use count is allocated minus unused, clamped at 0: 5000 allocated, 1000 unused and max
  // 100000 give 4000, so 96.
  const std::uint64_t inUse = table.allocated > table.unused ? table.allocated - table.unused : 0;
  return FreeSharePercent(inUse, table.max);
}

std::uint16_t LinuxThunk16::FreeTaskPercent() {
  std::uint64_t tasks = 0;
  if (!ParseLoadAvgTasks(loadAvg_.Read(), tasks)) Garbled(loadAvg_);
  // Capacity is the smaller of the two limits; both files are read on every call.
  const std::uint64_t capacity = std::min(ReadCount(threadsMax_), ReadCount(pidMax_));
  return FreeSharePercent(tasks, capacity);
}

std::uint64_t LinuxThunk16::ReadCount(ProcFile& file) {
  std::uint64_t value = 0;
  if (!ParseSingleCount(file.Read(), value)) Garbled(file);
  return value;
}

}  // namespace platform
