// A processor that is offline for some reads of /proc/stat: when it is back,
// the load between a read before the gap and one after it is its own.
#include <gtest/gtest.h>

#include "platform/linux/ProcessorPerfCounters.h"

namespace hostile_test {
namespace {

using platform::ProcStat;
using platform::ProcStatCpu;
using platform::ProcessorPerfCounters;

// idle and total in ticks: a quarter idle.
ProcStatCpu Cpu(std::uint32_t number, std::uint64_t total) { return {number, total / 4, total}; }

TEST(ProcessorGap, CounterOfAProcessorBackAfterAGapCoversTheGapAtItsOwnShare) {
  ProcessorPerfCounters counters(100);
  ASSERT_EQ(counters.Advance(ProcStat{{Cpu(0, 100), Cpu(1, 100), Cpu(2, 100)}}), nullptr);
  const std::int64_t before = counters.Time();
  const std::uint64_t counter1 = counters.Processors()[1].counter;
  const std::uint64_t counter2 = counters.Processors()[2].counter;
  // Processor 1 offline for two reads: processor 2 moves into its place.
  ASSERT_EQ(counters.Advance(ProcStat{{Cpu(0, 200), Cpu(2, 200)}}), nullptr);
  ASSERT_EQ(counters.Advance(ProcStat{{Cpu(0, 300), Cpu(2, 300)}}), nullptr);
  ASSERT_EQ(counters.Advance(ProcStat{{Cpu(0, 400), Cpu(1, 400), Cpu(2, 400)}}), nullptr);
  const auto elapsed = static_cast<std::uint64_t>(counters.Time() - before);
  ASSERT_EQ(elapsed, 30000000u);  // 3 s
  EXPECT_EQ(counters.Processors()[1].counter - counter1, elapsed / 4);
  EXPECT_EQ(counters.Processors()[2].counter - counter2, elapsed / 4);
}

}  // namespace
}  // namespace hostile_test
