#pragma once
// The kernel's object tables that stand in for the free 16-bit heaps: the
// file handle table (/proc/sys/fs/file-nr) for GDI, the task table
// (/proc/loadavg against kernel/threads-max and kernel/pid_max) for USER.
#include <cstdint>
#include <string_view>

namespace platform {

// /proc/sys/fs/file-nr: "allocated unused max".
struct FileHandleTable {
  std::uint64_t allocated = 0;
  std::uint64_t unused = 0;
  std::uint64_t max = 0;
};

// Each parser returns false, leaving its output as it was, on text that does
// not have the expected shape.
bool ParseFileNr(std::string_view text, FileHandleTable& table);
// /proc/loadavg: the total after the slash of its fourth field "running/total".
bool ParseLoadAvgTasks(std::string_view text, std::uint64_t& tasks);
// A file holding one number, such as /proc/sys/kernel/threads-max.
bool ParseSingleCount(std::string_view text, std::uint64_t& value);

// Whole percent of capacity that used leaves free, truncated; 0 when the table
// is full (or over-full) or has no capacity.
std::uint16_t FreeSharePercent(std::uint64_t used, std::uint64_t capacity);

}  // namespace platform
