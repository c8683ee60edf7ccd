// The counters and time the Linux performance data reports: between any two
// reads each counter grows by no less than 0 and no more than the time, so the
// probe's load stays within 0 and 1, whatever /proc/stat says.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "PerfDataReplies.h"
#include "framework/Exception.h"
#include "measure/PerfDataWalk.h"
#include "platform/linux/PerfDataBlock.h"
#include "platform/linux/ProcessorPerfCounters.h"

namespace platform {
namespace {

ProcStat Stat(std::vector<ProcStatCpu> cpus) { return {std::move(cpus)}; }

// The time is the time since boot, and each counter the processor's own idle
// share of it: a reading against time 0 and counter 0 is the share since boot.
TEST(ProcessorPerfCounters, FirstReadReportsEachIdleShareOfTheMeanSinceBoot) {
  ProcessorPerfCounters counters(100);
  // Totals 1000, 1003, 1002 and 500 ticks (the last one was offline for a
  // while): a mean of 8762.5 ms, the half rounded up.
  ASSERT_EQ(counters.Advance(Stat({{0, 900, 1000}, {1, 3, 1003}, {2, 0, 1002}, {3, 500, 500}})), nullptr);
  EXPECT_EQ(counters.Time(), 8763 * 10000);
  ASSERT_EQ(counters.Processors().size(), 4u);
  const std::uint64_t time = static_cast<std::uint64_t>(counters.Time());
  EXPECT_EQ(counters.Processors()[0].counter, time * 9 / 10);
  EXPECT_EQ(counters.Processors()[1].counter, (time * 3 + 501) / 1003);
  EXPECT_EQ(counters.Processors()[2].counter, 0u);
  EXPECT_EQ(counters.Processors()[3].counter, time);  // idle since boot, though its total is below the mean
}

TEST(ProcessorPerfCounters, TimesBeyondASystemTimeAreRefusedAndChangeNothing) {
  ProcessorPerfCounters counters(100);
  ASSERT_EQ(counters.Advance(Stat({{0, 1, 2}})), nullptr);
  const std::int64_t time = counters.Time();
  EXPECT_NE(counters.Advance(Stat({{0, 1, UINT64_MAX}})), nullptr);
  EXPECT_EQ(counters.Time(), time);
  ProcessorPerfCounters fresh(1);
  EXPECT_NE(fresh.Advance(Stat({{0, 1, UINT64_MAX / 2}, {1, 1, UINT64_MAX / 2}})), nullptr);
  EXPECT_TRUE(fresh.Processors().empty());
}

// Random walks through everything /proc/stat can do: per-processor totals
// that stray from their mean, fields that go back, processors that come and
// go or change places. From boot (time 0, counters 0) on as well.
TEST(ProcessorPerfCounters, CounterGrowthNeverExceedsTheTimeGrowth) {
  std::mt19937_64 random(7);
  for (int walk = 0; walk < 200; ++walk) {
    ProcessorPerfCounters counters(static_cast<long>(1 + random() % 1000));
    std::vector<ProcStatCpu> cpus(1 + random() % 6);
    for (std::size_t i = 0; i < cpus.size(); ++i) {
      cpus[i].number = static_cast<std::uint32_t>(i);
      cpus[i].total = random() % 100000;
      cpus[i].idle = cpus[i].total ? random() % cpus[i].total : 0;
    }
    std::vector<ProcessorPerfCounters::Processor> before;
    std::int64_t timeBefore = 0;
    for (int read = 0; read < 60; ++read) {
      ASSERT_EQ(counters.Advance(Stat(cpus)), nullptr);
      const auto now = counters.Processors();
      ASSERT_GE(counters.Time(), timeBefore);
      const auto elapsed = static_cast<std::uint64_t>(counters.Time() - timeBefore);
      for (std::size_t i = 0; i < std::min(now.size(), before.size()); ++i)
        ASSERT_LE(now[i].counter - before[i].counter, elapsed) << walk << ' ' << read << ' ' << i;
      for (const auto& p : now) ASSERT_LE(p.counter, static_cast<std::uint64_t>(counters.Time())) << walk << ' ' << read;
      before.assign(now.begin(), now.end());
      timeBefore = counters.Time();

      for (ProcStatCpu& cpu : cpus) {
        const std::uint64_t step = random() % 60;
        const std::uint64_t idle = random() % (step + 1);
        cpu.total += step;
        cpu.idle += idle;
        if (random() % 20 == 0 && cpu.idle > 3) cpu.idle -= 3, cpu.total -= 3;  // iowait going back
      }
      switch (random() % 16) {
        case 2: cpus.pop_back(); break;
        case 3: cpus.push_back({static_cast<std::uint32_t>(cpus.size() + 10), 5, 10}); break;
        case 4: std::swap(cpus.front(), cpus.back()); break;
        default: break;
      }
      if (cpus.empty()) cpus.push_back({0, 0, 0});
    }
  }
}

TEST(ProcessorPerfCounters, ProcessorWhoseTimeStandsStillKeepsItsShare) {
  ProcessorPerfCounters counters(100);
  ASSERT_EQ(counters.Advance(Stat({{0, 0, 0}, {1, 0, 0}})), nullptr);
  ASSERT_EQ(counters.Advance(Stat({{0, 25, 100}, {1, 0, 100}})), nullptr);  // 1 s
  const std::uint64_t counter = counters.Processors()[0].counter;
  ASSERT_EQ(counters.Advance(Stat({{0, 25, 100}, {1, 0, 300}})), nullptr);  // 1 s more
  EXPECT_EQ(counters.Processors()[0].counter - counter, 2500000u);
}

TEST(ProcessorPerfCounters, ActivityWhileTheMeanStandsStillCountsInTheNextInterval) {
  ProcessorPerfCounters counters(1000);
  ASSERT_EQ(counters.Advance(Stat({{0, 0, 3000}, {1, 0, 3000}, {2, 0, 3000}})), nullptr);
  const std::int64_t time = counters.Time();
  const std::uint64_t start = counters.Processors()[0].counter;
  // One idle tick of the first processor moves the mean by a third of a millisecond: no step.
  ASSERT_EQ(counters.Advance(Stat({{0, 1, 3001}, {1, 0, 3000}, {2, 0, 3000}})), nullptr);
  EXPECT_EQ(counters.Time(), time);
  // Then a busy tick: the interval since the first read is half idle.
  ASSERT_EQ(counters.Advance(Stat({{0, 1, 3002}, {1, 0, 3001}, {2, 0, 3001}})), nullptr);
  EXPECT_EQ(counters.Time(), time + 10000);
  EXPECT_EQ(counters.Processors()[0].counter - start, 5000u);
}

TEST(PerfDataBlock, TheWalkFindsWhatWasBuilt) {
  ProcessorPerfCounters counters(100);
  std::vector<ProcStatCpu> cpus;
  for (std::uint32_t i = 0; i < 1500; ++i) cpus.push_back({i * 7, i, 2 * i + 5});
  ASSERT_EQ(counters.Advance(Stat(cpus)), nullptr);
  std::vector<std::uint8_t> block;
  BuildProcessorPerfData(counters.Time(), counters.Processors(), block);
  const measure::PerfDataReply reply{block.data(), block.size()};
  const std::size_t object = measure::LocateProcessorObject(reply);
  ASSERT_EQ(measure::ProcessorInstances(reply, object, -1), 1500);
  std::vector<std::int64_t> values(1500);
  measure::ReadLoadCounters(reply, object, measure::LocateLoadCounter(reply, object), values);
  for (std::uint32_t i = 0; i < 1500; ++i)
    ASSERT_EQ(values[i], static_cast<std::int64_t>(counters.Processors()[i].counter));
  EXPECT_EQ(measure::ReadSampleTime(reply), counters.Time());
  EXPECT_EQ(cputest::Get32(block, 20), block.size());  // TotalByteLength
}

}  // namespace
}  // namespace platform
