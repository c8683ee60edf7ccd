// The Linux performance data: the block made from /proc/stat, the registry
// protocol around it, and the probe's loads on it between two states.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "AllocationCount.h"
#include "CpuProbeFixture.h"
#include "ProcStatFixture.h"
#include "measure/PerfDataWalk.h"
#include "platform/Error.h"
#include "platform/linux/HostEnvironment.h"
#include "platform/linux/PerfDataRegistry.h"

namespace cputest {
namespace {

using platform::ERROR_ACCESS_DENIED;
using platform::ERROR_FILE_NOT_FOUND;
using platform::ERROR_MORE_DATA;
using platform::ERROR_SUCCESS;
using platform::RootKey;

// Written as the btime line of every stat; the load cases expect the same figures even when the
// second write's btime moves away from it.
constexpr std::uint64_t kBoot = 1700000000;  // 2023-11-14 22:13:20 UTC
// Ticks per second handed to the registry: one tick is 10 ms, or 100000 in the 100-ns units of the
// counters and the sample time.
constexpr long kTicks = 100;

// Fetches the whole block into a 1 MiB buffer; on success QueryValue shrinks size to the bytes
// written and the vector is cut to that, so size() is the exact block length
// SmallBufferGetsTheNeededSize relies on. A failed query is only recorded as a test failure, and
// the buffer is still resized and returned.
std::vector<std::uint8_t> Query(platform::IRegistry& registry) {
  std::vector<std::uint8_t> block(1 << 20);
  auto size = static_cast<std::uint32_t>(block.size());
  EXPECT_EQ(registry.QueryValue(RootKey::PerformanceData, "", "238", nullptr, block.data(), &size), ERROR_SUCCESS);
  block.resize(size);
  return block;
}

// Instance names, in order, decoded from their UTF-16 digits.
std::vector<std::string> InstanceNames(const std::vector<std::uint8_t>& block) {
  // The first object follows the 88-byte block header; only that object's instances are walked.
  const std::size_t object = 88;
  // The 32-bit value at object+4 is the distance from the object to its first instance.
  std::size_t instance = object + Get32(block, object + 4);
  std::vector<std::string> names;
  // The instance count is read from object+40; each pass moves instance past one instance and its
  // counter block.
  for (std::uint32_t i = 0; i < Get32(block, object + 40); ++i) {
    // The name's offset, at instance+16, counts from the start of the instance.
    const std::size_t name = instance + Get32(block, instance + 16);
    std::string text;
    // Takes the low byte of each UTF-16 unit and stops at a zero low byte, which reads the ASCII
    // digits of these names correctly.
    for (std::size_t at = name; block[at] != 0; at += 2) text += static_cast<char>(block[at]);
    names.push_back(text);
    // The instance's byte length, at its start, leads to its counter block, whose first 32-bit
    // value is that block's length and leads to the next instance.
    const std::size_t counterBlock = instance + Get32(block, instance);
    instance = counterBlock + Get32(block, counterBlock);
  }
  return names;
}

// Each test gets a fresh stat file, unwritten until the test writes it, and a registry reading it
// at 100 ticks per second.
class PerfDataRegistryTest : public ::testing::Test {
 protected:
  ProcStatFile stat;
  // Declared after stat, so stat is built first and Path() is ready when the registry is
  // constructed.
  platform::PerfDataRegistry registry{stat.Path(), kTicks};
};

TEST_F(PerfDataRegistryTest, BlockHasAnInstancePerProcessorWithItsIdleShareOfTheTimeSinceBoot) {
  // Times puts the busy ticks into user and system and the idle ones into idle and iowait, so
  // processor 0 has 900 idle ticks out of 1000.
  stat.Write(kBoot, {Times(100, 900), Times(403, 600), Times(2, 1000)});  // totals 1000, 1003, 1002
  const std::vector<std::uint8_t> block = Query(registry);
  const measure::PerfDataReply reply{block.data(), block.size()};
  const std::size_t object = measure::LocateProcessorObject(reply);
  ASSERT_EQ(measure::ProcessorInstances(reply, object, -1), 3);
  std::vector<std::int64_t> counters(3);
  measure::ReadLoadCounters(reply, object, measure::LocateLoadCounter(reply, object), counters);
  // 900/1000, 600/1003 and 1000/1002 of 10017 ms, in 100-ns units.
  EXPECT_EQ(counters, (std::vector<std::int64_t>{90153000, 59922233, 99970060}));
  // Instances are named by their processor numbers in decimal.
  EXPECT_EQ(InstanceNames(block), (std::vector<std::string>{"0", "1", "2"}));
  // The mean since boot, 10016.67 ms, kept to the millisecond and counted from
  // the origin of the time format, whatever the wall clock says.
  const platform::SystemTime t = SystemTimeAt(measure::ReadSampleTime(reply));
  EXPECT_EQ(std::vector<int>({t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds}),
            std::vector<int>({1601, 1, 1, 0, 0, 10, 17}));
}

// The block is fetched first at full size so needed is exact; the registry must then follow the
// size protocol of RegQueryValueEx.
TEST_F(PerfDataRegistryTest, SmallBufferGetsTheNeededSize) {
  stat.Write(kBoot, {Times(1, 1), Times(1, 1)});
  const std::uint32_t needed = static_cast<std::uint32_t>(Query(registry).size());
  std::vector<std::uint8_t> buffer(needed);
  platform::ValueType type = platform::ValueType::None;
  // One byte short: ERROR_MORE_DATA, with size rewritten to the full length.
  std::uint32_t size = needed - 1;
  EXPECT_EQ(registry.QueryValue(RootKey::PerformanceData, "", "238", &type, buffer.data(), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, needed);
  // With no data buffer the call only reports the size, and succeeds although size was 0.
  size = 0;
  EXPECT_EQ(registry.QueryValue(RootKey::PerformanceData, "", "238", nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, needed);
  // size now equals needed, so the exact-size buffer is accepted and the type comes back as
  // Binary.
  EXPECT_EQ(registry.QueryValue(RootKey::PerformanceData, "", "238", &type, buffer.data(), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, platform::ValueType::Binary);
}

// The root key opens for reading, but a subkey opened for writing, another value name, a non-empty
// subkey path and another root key are all not found.
TEST_F(PerfDataRegistryTest, OnlyTheProcessorValueOfTheRootKeyExistsAndNothingIsWritable) {
  std::uint32_t size = 0;
  EXPECT_EQ(registry.OpenKey(RootKey::PerformanceData, "", false), ERROR_SUCCESS);
  EXPECT_EQ(registry.OpenKey(RootKey::PerformanceData, "Processor", true), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(registry.QueryValue(RootKey::PerformanceData, "", "Global", nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(registry.QueryValue(RootKey::PerformanceData, "x", "238", nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(registry.QueryValue(RootKey::DynData, "", "238", nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  // Writing or deleting the one existing value is refused with access denied rather than not
  // found.
  const std::uint8_t byte = 0;
  EXPECT_EQ(registry.SetValue(RootKey::PerformanceData, "", "238", platform::ValueType::Binary, &byte, 1),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(registry.DeleteValue(RootKey::PerformanceData, "", "238"), ERROR_ACCESS_DENIED);
}

// The first query runs before any Write, so the file is missing and the thrown platform::Error
// must carry its path.
TEST_F(PerfDataRegistryTest, UnreadableOrForeignContentIsAnErrorNamingTheFile) {
  std::uint32_t size = 0;
  // The return value is dropped: only the exception is under test.
  auto query = [&] { registry.QueryValue(RootKey::PerformanceData, "", "238", nullptr, nullptr, &size); };
  try {
    query();
    ADD_FAILURE() << "no error for a missing file";
  } catch (const platform::Error& e) {
    EXPECT_NE(std::string(e.what()).find(stat.Path()), std::string::npos) << e.what();
  }
  // A word where a count belongs; the expected message pairs the path with the parser's own
  // wording, the same as in ProcStatParseBadTest.
  stat.Write("cpu0 1 2 three 4\n");
  try {
    query();
    ADD_FAILURE() << "no error for foreign content";
  } catch (const platform::Error& e) {
    EXPECT_EQ(std::string(e.what()),
              "Unexpected content in " + stat.Path() + ": a processor line holds something other than a count");
  }
}

// The registry gets its proc root from HostEnvironment's HOST_PROC and no tick count, so the
// expected counter uses the system's clock ticks per second.
TEST(PerfDataRegistryHostProc, ReadsTheStatOfHostProcInTheSystemsClockTicks) {
  ProcStatFile stat;
  // One processor, 7 busy and 93 idle ticks: its total is the mean, so the counter is all 93 idle
  // ticks in 100-ns units, 9300000 at 100 ticks per second.
  stat.Write(kBoot, {Times(7, 93)});
  const std::string hostProc = stat.Root() + "/";
  const platform::HostEnvironment environment = platform::HostEnvironmentFrom(
      [&](const char* name) { return std::string_view(name) == "HOST_PROC" ? hostProc.c_str() : nullptr; });
  platform::PerfDataRegistry registry(environment.procRoot);
  const std::vector<std::uint8_t> block = Query(registry);
  const measure::PerfDataReply reply{block.data(), block.size()};
  const std::size_t object = measure::LocateProcessorObject(reply);
  std::vector<std::int64_t> counters(1);
  measure::ReadLoadCounters(reply, object, measure::LocateLoadCounter(reply, object), counters);
  EXPECT_EQ(counters[0], 93 * 10000000 / sysconf(_SC_CLK_TCK));
}

// The probe over the Linux performance data.
class LinuxCpuLoadTest : public ::testing::Test {
 protected:
  // The fake system's version is set before InitializeCPUUnit, which is given the services
  // pointing at it and at the registry.
  void SetUp() override {
    system.version = platform::OsVersionInfo{6, 1, 0, platform::VER_PLATFORM_WIN32_NT};
    measure::InitializeCPUUnit(services);
  }
  // Pairs each initialization with a finalization, so every test starts the unit afresh.
  void TearDown() override { measure::FinalizeCPUUnit(); }
  // Writes the first stat and samples, rewrites it and samples again, then reads each processor's
  // load, which covers the interval between the two samples.
  std::vector<double> LoadsBetween(std::uint64_t boot1, const std::vector<CpuTimes>& first, std::uint64_t boot2,
                                   const std::vector<CpuTimes>& second) {
    stat.Write(boot1, first);
    measure::TakeProcessorSample();
    stat.Write(boot2, second);
    measure::TakeProcessorSample();
    std::vector<double> loads;
    for (std::int32_t i = 0; i < measure::QueryProcessorCount(); ++i) loads.push_back(measure::QueryProcessorLoad(i));
    return loads;
  }

  ProcStatFile stat;
  platform::PerfDataRegistry registry{stat.Path(), kTicks};
  platform::FakeSystem system;
  // Declared last, so the system and registry it points to are already built; all three live as
  // long as the fixture.
  platform::Services services{.system = &system, .registry = &registry};
};

// The first write always uses kBoot; boot2 is the btime of the second, and loads holds the
// expected figure per processor.
struct LoadCase {
  const char* name;
  std::uint64_t boot2;
  std::vector<CpuTimes> first, second;
  std::vector<double> loads;
};

// gtest prints a case by its name instead of its bytes.
void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

class LinuxCpuLoadCaseTest : public LinuxCpuLoadTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LinuxCpuLoadCaseTest, EachProcessorShowsItsOwnBusyShare) {
  const LoadCase& c = GetParam();
  const std::vector<double> loads = LoadsBetween(kBoot, c.first, c.boot2, c.second);
  ASSERT_EQ(loads.size(), c.loads.size());
  for (std::size_t i = 0; i < loads.size(); ++i) {
    // Beyond matching within 1e-6, every load must lie between 0 and 1.
    EXPECT_NEAR(loads[i], c.loads[i], 1e-6) << i;
    EXPECT_GE(loads[i], 0.0) << i;
    EXPECT_LE(loads[i], 1.0) << i;
  }
}

// Times(100, 900) gives 675 idle and 225 iowait; taking 10 from iowait and adding 60 to user moves
// idle back by 10 and busy up by 60, which the case expects to read as fully busy.
CpuTimes IowaitBack() {
  CpuTimes t = Times(100, 900);
  t.iowait -= 10;
  t.user += 60;
  return t;
}

// In OwnShares processor 0 gains 25 busy and 75 idle ticks, 0.25, and processor 1 gains 100 busy,
// 1.0; the clock cases gain 25 busy of 50 and 10 of 100 whatever btime says; in
// OneProcessorStandsStill the mean total moves from 505 to 1505 ticks, processor 0 keeps its 100
// of 1000 and processor 1 gains 50 busy of 2000.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinuxCpuLoadCaseTest,
    ::testing::Values(
        LoadCase{"OwnShares", kBoot, {Times(100, 900), Times(500, 500)}, {Times(125, 975), Times(600, 500)}, {0.25, 1.0}},
        // One processor accounted 52 ticks, the other 48: the mean moved by 50.
        LoadCase{"TotalsStrayFromTheirMean",
                 kBoot,
                 {Times(100, 900), Times(500, 500)},
                 {Times(100, 952), Times(548, 500)},
                 {0.0, 1.0}},
        LoadCase{"ClockSetForward", kBoot + 3600, {Times(100, 900)}, {Times(125, 925)}, {0.5}},
        LoadCase{"ClockSetBack", kBoot - 1, {Times(100, 900)}, {Times(110, 990)}, {0.1}},
        LoadCase{"IdleGoesBack", kBoot, {Times(100, 900)}, {IowaitBack()}, {1.0}},
        LoadCase{"NothingMoved", kBoot, {Times(100, 900), Times(1, 9)}, {Times(100, 900), Times(1, 9)}, {0.0, 0.0}},
        // Its share since boot stands in for the one that did not move.
        LoadCase{"OneProcessorStandsStill", kBoot, {Times(100, 900), Times(0, 10)}, {Times(100, 900), Times(50, 1960)},
                 {0.1, 0.025}}),
    [](const auto& test) { return std::string(test.param.name); });

// The probe's first reading, against no earlier sample, covers the time
// since boot: a machine idle since boot reads 0, not 1.
struct FirstReadingCase {
  // Used by PrintTo and the test name generator.
  const char* name;
  std::vector<CpuTimes> sinceBoot;
  std::vector<double> loads;
};

void PrintTo(const FirstReadingCase& c, std::ostream* out) { *out << c.name; }

class LinuxCpuFirstReadingTest : public LinuxCpuLoadTest, public ::testing::WithParamInterface<FirstReadingCase> {};

// Only one sample, so each load is the share since boot.
TEST_P(LinuxCpuFirstReadingTest, IsEachProcessorsBusyShareSinceBoot) {
  stat.Write(kBoot, GetParam().sinceBoot);
  measure::TakeProcessorSample();
  ASSERT_EQ(measure::QueryProcessorCount(), static_cast<std::int32_t>(GetParam().loads.size()));
  for (std::int32_t i = 0; i < measure::QueryProcessorCount(); ++i)
    EXPECT_NEAR(measure::QueryProcessorLoad(i), GetParam().loads[static_cast<std::size_t>(i)], 1e-6) << i;
}

// OwnShares reads 100 of 1000, 10 of 500 and 0 of 1003 busy ticks; JustBooted has all-zero times
// and still reads 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinuxCpuFirstReadingTest,
    ::testing::Values(
        FirstReadingCase{"IdleSinceBoot", {Times(0, 360000), Times(0, 360000)}, {0.0, 0.0}},
        FirstReadingCase{"BusySinceBoot", {Times(360000, 0)}, {1.0}},
        // Totals that differ (the second one was offline for a while): each its own share.
        FirstReadingCase{"OwnShares", {Times(100, 900), Times(10, 490), Times(0, 1003)}, {0.1, 0.02, 0.0}},
        FirstReadingCase{"JustBooted", {Times(0, 0)}, {0.0}}),
    [](const auto& test) { return std::string(test.param.name); });

// Between the writes processor i gains i % 101 busy and 100 - i % 101 idle ticks, 100 in all, so
// its load is (i % 101) / 100, reaching 1.0 at i = 100.
TEST_F(LinuxCpuLoadTest, HundredsOfProcessors) {
  constexpr int kCpus = 640;
  std::vector<CpuTimes> first, second;
  for (int i = 0; i < kCpus; ++i) {
    first.push_back(Times(static_cast<std::uint64_t>(i), 1000));
    second.push_back(Times(static_cast<std::uint64_t>(i + i % 101), 1000 + 100 - static_cast<std::uint64_t>(i % 101)));
  }
  const std::vector<double> loads = LoadsBetween(kBoot, first, kBoot, second);
  ASSERT_EQ(loads.size(), static_cast<std::size_t>(kCpus));
  for (int i = 0; i < kCpus; ++i) EXPECT_NEAR(loads[i], (i % 101) / 100.0, 1e-6) << i;
  // The registry is queried again after the probe's samples; the last of 640 instances carries the
  // three-digit name 639.
  const std::vector<std::string> names = InstanceNames(Query(registry));
  ASSERT_EQ(names.size(), static_cast<std::size_t>(kCpus));
  EXPECT_EQ(names[639], "639");
}

// 300 processors and an unchanging stat; two samples first so the probe's buffers reach their
// size, then twenty more samples with every load read are counted.
TEST_F(LinuxCpuLoadTest, SteadySamplingAllocatesNothing) {
  std::vector<CpuTimes> cpus(300, Times(10, 90));
  stat.Write(kBoot, cpus);
  measure::TakeProcessorSample();
  measure::TakeProcessorSample();  // the buffers have their sizes
  long allocations = 0;
  {
    CountAllocations count;
    for (int i = 0; i < 20; ++i) {
      measure::TakeProcessorSample();
      for (std::int32_t cpu = 0; cpu < measure::QueryProcessorCount(); ++cpu) measure::QueryProcessorLoad(cpu);
    }
    // Read inside the scope, while the counter is still alive.
    allocations = count.Count();
  }
  EXPECT_EQ(allocations, 0);
}

// The second sample finds one instance where the first found two, and must throw naming both
// counts instead of producing a load.
TEST_F(LinuxCpuLoadTest, ProcessorThatGoesOfflineIsAnErrorNotAWrongFigure) {
  stat.Write(kBoot, {Times(1, 9), Times(1, 9)});
  measure::TakeProcessorSample();
  stat.Write(kBoot, {Times(2, 18)});
  EXPECT_EQ(ErrorOf(measure::TakeProcessorSample),
            "The \"Processor\" performance object reports 1 processor instances, fewer than the 2 of the first sample");
}

}  // namespace
}  // namespace cputest
