#pragma once
// The idle-time counters and the sample time that the performance data
// reports for the processors, advanced by one read of /proc/stat at a time.
//
// The time is the mean of the processors' accounted times, in whole
// milliseconds (as a SYSTEMTIME holds it): the time since boot, counted from
// the FILETIME origin, so that a reading against no earlier sample (time 0,
// counters 0) covers the time since boot. It never goes back. A processor's
// counter starts at its own idle share since boot of that time, and then
// grows by the time elapsed since the last read that held its place (a
// processor offline leaves reads out) times that processor's own idle share
// of its own accounted time over that span. So between any two reads that
// hold a place, and from boot to the first, the growth of its counter lies
// within 0 and the growth of the time, and the load 1 - growth / elapsed lies
// within 0 and 1 (and is the processor's own, also across a gap) however far
// the processors' own totals stray from their mean and whatever the wall
// clock does. A processor whose time has not moved keeps the share it had;
// while the mean has not moved either, nothing is taken up and the next
// interval covers it.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/linux/ProcStatParse.h"

namespace platform {

class ProcessorPerfCounters {
 public:
  struct Processor {
    std::uint32_t number = 0;
    std::uint64_t counter = 0;  // 100-ns units, modulo 2^64
    std::uint64_t lastIdle = 0;   // clock ticks at the last read taken up
    std::uint64_t lastTotal = 0;
    std::int64_t lastTime = 0;    // the time of the last read that held this place
    std::uint64_t shareIdle = 1;  // idle share shareIdle / shareTotal, at most 1
    std::uint64_t shareTotal = 1;
  };

  explicit ProcessorPerfCounters(long ticksPerSecond);

  // nullptr when taken up; else what is wrong (the state is then unchanged).
  const char* Advance(const ProcStat& stat);

  // FILETIME of the last read, a whole number of milliseconds since boot.
  std::int64_t Time() const { return time_; }
  // The processors of the last read, in its order.
  std::span<const Processor> Processors() const { return {processors_.data(), count_}; }

 private:
  void Start(Processor& p, const ProcStatCpu& cpu) const;

  std::uint64_t ticksPerSecond_;
  bool started_ = false;
  std::int64_t time_ = 0;
  // Every position ever seen, so that a processor that comes back continues
  // its counter.
  std::vector<Processor> processors_;
  std::size_t count_ = 0;
};

}  // namespace platform
