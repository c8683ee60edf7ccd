#pragma once
// The processor lines of /proc/stat, in clock ticks.
#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

struct ProcStatCpu {
  std::uint32_t number = 0;  // N of the "cpuN" line
  std::uint64_t idle = 0;    // idle + iowait
  // user + nice + system + idle + iowait + irq + softirq + steal; guest and
  // guest_nice are already part of user and nice.
  std::uint64_t total = 0;
};

struct ProcStat {
  std::vector<ProcStatCpu> cpus;  // in the order of the file
};

// nullptr when text reads as /proc/stat with at least one "cpuN" line, else
// what is wrong with it. out's storage is reused, so steady parsing does not
// allocate.
const char* ParseProcStat(std::string_view text, ProcStat& out);

}  // namespace platform
