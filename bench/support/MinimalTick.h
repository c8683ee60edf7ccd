#pragma once
// The floor of one tick: the same procfs files read as plainly as C++ allows
// (opened once, pread at offset 0 into one buffer, numbers picked out with the
// C library), the same four tooltips and four log lines made with snprintf
// (used figures, sizes in KB as the default settings show them), and the log
// lines written with one write per tick.
#include <cstdint>
#include <string>
#include <string_view>

namespace bench {

class MinimalTick {
 public:
  static constexpr int kMaxProcessors = 16;

  // An empty logPath writes no log.
  MinimalTick(const std::string& procRoot, const std::string& logPath);
  ~MinimalTick();
  MinimalTick(const MinimalTick&) = delete;
  MinimalTick& operator=(const MinimalTick&) = delete;

  void Run();

  // The texts of the last tick, in tick order: swap, resources, RAM, processor.
  const char* Tooltip(int indicator) const { return tooltips_[indicator]; }
  std::string_view LogLines() const { return {log_, logLength_}; }
  // The used share (0..100) each indicator's picture shows: swap, system
  // resources, RAM, the first processor.
  int UsedPercent(int indicator) const { return usedPercent_[indicator]; }

 private:
  enum File { kMemInfo, kStat, kLoadAvg, kFileNr, kThreadsMax, kPidMax, kFiles };

  const char* Read(File file);
  void ReadProcessors();

  int fds_[kFiles] = {};
  int logFd_ = -1;
  char buffer_[16384];
  int processors_ = 0;
  std::uint64_t lastIdle_[kMaxProcessors] = {};
  std::uint64_t lastTotal_[kMaxProcessors] = {};
  int busyPercent_[kMaxProcessors] = {};
  char tooltips_[4][256] = {};
  int usedPercent_[4] = {};
  char log_[2048] = {};
  std::size_t logLength_ = 0;
};

}  // namespace bench
