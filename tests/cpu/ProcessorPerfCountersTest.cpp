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

ProcStat Stat(std::uint64_t bootTime, std::vector<ProcStatCpu> cpus) { return {std::move(cpus), bootTime}; }

TEST(ProcessorPerfCounters, FirstReadReportsTheIdleTimeAndTheMeanSinceBoot) {
  ProcessorPerfCounters counters(100);
  // Totals 1000, 1003 and 1002 ticks: a mean of 10016.67 ms.
  ASSERT_EQ(counters.Advance(Stat(1700000000, {{0, 900, 1000}, {1, 3, 1003}, {2, 0, 1002}})), nullptr);
  EXPECT_EQ(counters.Time(), kUnixEpochFileTime + (1700000000000 + 10017) * 10000);
  ASSERT_EQ(counters.Processors().size(), 3u);
  EXPECT_EQ(counters.Processors()[0].counter, 900u * 100000);
  EXPECT_EQ(counters.Processors()[1].counter, 3u * 100000);
  EXPECT_EQ(counters.Processors()[2].counter, 0u);
}

TEST(ProcessorPerfCounters, MissingBootTimeCountsFrom1970) {
  ProcessorPerfCounters counters(250);
  ASSERT_EQ(counters.Advance(Stat(0, {{0, 0, 250}})), nullptr);
  EXPECT_EQ(counters.Time(), kUnixEpochFileTime + 1000 * 10000);
}

TEST(ProcessorPerfCounters, TimesBeyondASystemTimeAreRefusedAndChangeNothing) {
  ProcessorPerfCounters counters(100);
  ASSERT_EQ(counters.Advance(Stat(1700000000, {{0, 1, 2}})), nullptr);
  const std::int64_t time = counters.Time();
  EXPECT_NE(counters.Advance(Stat(1700000000, {{0, 1, UINT64_MAX}})), nullptr);
  EXPECT_EQ(counters.Time(), time);
  ProcessorPerfCounters fresh(1);
  EXPECT_NE(fresh.Advance(Stat(UINT64_MAX, {{0, 1, 2}})), nullptr);
}

// Random walks through everything /proc/stat can do: per-processor totals
// that stray from their mean, fields that go back, a boot time that moves
// with the wall clock, processors that come and go or change places.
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
    std::uint64_t bootTime = 1700000000;
    std::vector<ProcessorPerfCounters::Processor> before;
    std::int64_t timeBefore = 0;
    for (int read = 0; read < 60; ++read) {
      ASSERT_EQ(counters.Advance(Stat(bootTime, cpus)), nullptr);
      const auto now = counters.Processors();
      if (read > 0) {
        ASSERT_GE(counters.Time(), timeBefore);
        const auto elapsed = static_cast<std::uint64_t>(counters.Time() - timeBefore);
        for (std::size_t i = 0; i < std::min(now.size(), before.size()); ++i)
          ASSERT_LE(now[i].counter - before[i].counter, elapsed) << walk << ' ' << read << ' ' << i;
      }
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
        case 0: bootTime += 3600; break;
        case 1: bootTime -= 1; break;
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
  ASSERT_EQ(counters.Advance(Stat(0, {{0, 0, 0}, {1, 0, 0}})), nullptr);
  ASSERT_EQ(counters.Advance(Stat(0, {{0, 25, 100}, {1, 0, 100}})), nullptr);  // 1 s
  const std::uint64_t counter = counters.Processors()[0].counter;
  ASSERT_EQ(counters.Advance(Stat(0, {{0, 25, 100}, {1, 0, 300}})), nullptr);  // 1 s more
  EXPECT_EQ(counters.Processors()[0].counter - counter, 2500000u);
}

TEST(ProcessorPerfCounters, ActivityWhileTheMeanStandsStillCountsInTheNextInterval) {
  ProcessorPerfCounters counters(1000);
  ASSERT_EQ(counters.Advance(Stat(0, {{0, 0, 3000}, {1, 0, 3000}, {2, 0, 3000}})), nullptr);
  const std::int64_t time = counters.Time();
  const std::uint64_t start = counters.Processors()[0].counter;
  // One idle tick of the first processor moves the mean by a third of a millisecond: no step.
  ASSERT_EQ(counters.Advance(Stat(0, {{0, 1, 3001}, {1, 0, 3000}, {2, 0, 3000}})), nullptr);
  EXPECT_EQ(counters.Time(), time);
  // Then a busy tick: the interval since the first read is half idle.
  ASSERT_EQ(counters.Advance(Stat(0, {{0, 1, 3002}, {1, 0, 3001}, {2, 0, 3001}})), nullptr);
  EXPECT_EQ(counters.Time(), time + 10000);
  EXPECT_EQ(counters.Processors()[0].counter - start, 5000u);
}

TEST(PerfDataBlock, TheWalkFindsWhatWasBuilt) {
  ProcessorPerfCounters counters(100);
  std::vector<ProcStatCpu> cpus;
  for (std::uint32_t i = 0; i < 1500; ++i) cpus.push_back({i * 7, i, 2 * i + 5});
  ASSERT_EQ(counters.Advance(Stat(1700000000, cpus)), nullptr);
  std::vector<std::uint8_t> block;
  BuildProcessorPerfData(counters.Time(), counters.Processors(), block);
  const perfdata::Reply reply{block.data(), block.size()};
  const std::size_t object = perfdata::LocateProcessorObject(reply);
  ASSERT_EQ(perfdata::ProcessorInstances(reply, object, -1), 1500);
  std::vector<std::int64_t> values(1500);
  perfdata::ReadLoadCounters(reply, object, perfdata::LocateLoadCounter(reply, object), values);
  for (std::uint32_t i = 0; i < 1500; ++i) ASSERT_EQ(values[i], static_cast<std::int64_t>(i) * 100000);
  EXPECT_EQ(perfdata::ReadSampleTime(reply), counters.Time());
  EXPECT_EQ(cputest::Get32(block, 20), block.size());  // TotalByteLength
}

}  // namespace
}  // namespace platform
