#include "platform/linux/ProcessorPerfCounters.h"

#include <algorithm>

namespace platform {

namespace {

__extension__ typedef unsigned __int128 Wide;

constexpr std::uint64_t kUnitsPerMillisecond = 10000;
// FILETIME of 30828-01-01, the first instant a SYSTEMTIME cannot hold.
constexpr std::uint64_t kFileTimeLimit = 9223149888000000000ULL;

}  // namespace

ProcessorPerfCounters::ProcessorPerfCounters(long ticksPerSecond)
    : ticksPerSecond_(ticksPerSecond > 0 ? static_cast<std::uint64_t>(ticksPerSecond) : 100) {}

void ProcessorPerfCounters::Start(Processor& p, const ProcStatCpu& cpu) const {
  p.number = cpu.number;
  p.lastIdle = cpu.idle;
  p.lastTotal = cpu.total;
  // The share since boot stands in until the processor's time moves.
  p.shareIdle = cpu.total > 0 ? std::min(cpu.idle, cpu.total) : 1;
  p.shareTotal = cpu.total > 0 ? cpu.total : 1;
}

const char* ProcessorPerfCounters::Advance(const ProcStat& stat) {
  Wide totals = 0;
  for (const ProcStatCpu& cpu : stat.cpus) totals += cpu.total;
  const Wide cpus = stat.cpus.size();
  if (cpus == 0) return "there is no processor";
  // The mean in milliseconds, halves rounded up.
  const Wide meanMs = (totals * 2000 + cpus * ticksPerSecond_) / (2 * cpus * ticksPerSecond_);
  const Wide fileTime = meanMs * kUnitsPerMillisecond;
  if (fileTime >= kFileTimeLimit) return "the times lie beyond the year 30827";
  std::int64_t time = static_cast<std::int64_t>(fileTime);
  if (started_ && time < time_) time = time_;

  const std::size_t known = started_ ? processors_.size() : 0;
  if (!started_) processors_.clear();
  for (std::size_t i = 0; i < stat.cpus.size(); ++i) {
    const ProcStatCpu& cpu = stat.cpus[i];
    if (i >= known) {
      Processor& p = processors_.emplace_back();
      Start(p, cpu);
      // Its idle share since boot of the time since boot: a first reading
      // covers the time since boot.
      p.counter = static_cast<std::uint64_t>((Wide(time) * p.shareIdle + p.shareTotal / 2) / p.shareTotal);
      p.lastTime = time;
      continue;
    }
    Processor& p = processors_[i];
    // Since this place was last read: a place that was missing from the reads
    // in between (a processor offline) catches up over all of them.
    const auto elapsed = static_cast<std::uint64_t>(time - p.lastTime);
    if (p.number != cpu.number) {
      Start(p, cpu);  // another processor took this place: its counter goes on
    } else if (elapsed == 0) {
      continue;
    } else if (cpu.total > p.lastTotal) {
      p.shareTotal = cpu.total - p.lastTotal;
      p.shareIdle = cpu.idle > p.lastIdle ? std::min(cpu.idle - p.lastIdle, p.shareTotal) : 0;
    }
    p.counter += static_cast<std::uint64_t>((Wide{elapsed} * p.shareIdle + p.shareTotal / 2) / p.shareTotal);
    p.lastIdle = cpu.idle;
    p.lastTotal = cpu.total;
    p.lastTime = time;
  }
  started_ = true;
  time_ = time;
  count_ = stat.cpus.size();
  return nullptr;
}

}  // namespace platform
