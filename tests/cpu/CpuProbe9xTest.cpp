// The probe on Windows 9x: the kernel statistics under HKEY_DYN_DATA, their
// start, reading and stop, and the unit's start.
#include <stdexcept>
#include <string>
#include <vector>

#include "CpuProbeFixture.h"

namespace cputest {
namespace {

using platform::RootKey;
using measure::EndProcessorStatistics;
using measure::QueryProcessorCount;
using measure::QueryProcessorLoad;
using measure::TakeProcessorSample;
using Calls = std::vector<std::string>;

// The DynData key whose query starts the kernel statistics.
constexpr const char* kStart = "PerfStats\\StartStat";
// The DynData key whose kUsage value is read on each sample.
constexpr const char* kData = "PerfStats\\StatData";
// The DynData key whose query stops the statistics.
constexpr const char* kStop = "PerfStats\\StopStat";
// The value name read under each of the three keys.
constexpr const char* kUsage = "KERNEL\\CPUUsage";

class CpuProbe9xTest : public CpuProbeTest {
 protected:
  // Each test starts on the 9x platform with all three keys holding a usage of 0, so a start and a
  // stop succeed unless a test removes a value.
  void SetUp() override {
    Start(platform::VER_PLATFORM_WIN32_WINDOWS);
    for (const char* key : {kStart, kData, kStop}) SetUsage(key, 0);
  }
  // Stored as four binary bytes with the percentage in the first one; 37 is expected to read back
  // as a load of 0.37.
  void SetUsage(const char* key, std::uint8_t percent) {
    registry.SetRaw(RootKey::DynData, key, kUsage, platform::ValueType::Binary, {percent, 0, 0, 0});
  }
  void RemoveKey(const char* key) { registry.DeleteValue(RootKey::DynData, key, kUsage); }

  // A start opens and queries StartStat, then opens and queries StatData; later samples only
  // repeat the last query.
  const Calls kStartCalls = {"Open HKDD PerfStats\\StartStat", "Query HKDD PerfStats\\StartStat KERNEL\\CPUUsage",
                             "Open HKDD PerfStats\\StatData", "Query HKDD PerfStats\\StatData KERNEL\\CPUUsage"};
  const Calls kStopCalls = {"Open HKDD PerfStats\\StopStat", "Query HKDD PerfStats\\StopStat KERNEL\\CPUUsage"};
};

// A FakeRegistry without the key at all.
class CpuProbe9xMissingKeyTest : public CpuProbeTest {
 protected:
  void SetUp() override { Start(platform::VER_PLATFORM_WIN32_WINDOWS); }
};

// The second sample issues one query with no Open, so the StatData key stays open between samples;
// 100 reads as a load of 1.0.
TEST_F(CpuProbe9xTest, FirstSampleStartsTheStatisticsThenReadsTheUsage) {
  SetUsage(kData, 37);
  TakeProcessorSample();
  EXPECT_EQ(registry.Calls(), kStartCalls);
  EXPECT_EQ(QueryProcessorLoad(0), 0.37);
  registry.ClearCalls();
  SetUsage(kData, 100);
  TakeProcessorSample();
  EXPECT_EQ(registry.Calls(), Calls{"Query HKDD PerfStats\\StatData KERNEL\\CPUUsage"});
  EXPECT_EQ(QueryProcessorLoad(0), 1.0);
}

TEST_F(CpuProbe9xTest, LoadBeforeAnySampleStartsTheStatistics) {
  SetUsage(kData, 37);
  EXPECT_EQ(QueryProcessorLoad(0), 0.37);
  EXPECT_EQ(registry.Calls(), kStartCalls);
}

// Index checks come before any start, so refused indices leave the registry untouched.
TEST_F(CpuProbe9xTest, CountIsOneAndOtherIndicesAreRefusedWithoutStarting) {
  EXPECT_EQ(QueryProcessorCount(), 1);
  for (std::int32_t index : {1, -1, 2})
    EXPECT_EQ(ErrorOf([&] { QueryProcessorLoad(index); }), "CPU index out of bounds");
  EXPECT_TRUE(registry.Calls().empty());
}

// Without the value the second read fails silently and the load of 0.37 from the first read
// stands.
TEST_F(CpuProbe9xTest, FailedReadKeepsTheLastUsage) {
  SetUsage(kData, 37);
  TakeProcessorSample();
  RemoveKey(kData);
  TakeProcessorSample();
  EXPECT_EQ(QueryProcessorLoad(0), 0.37);
}

// The first failure comes from StartStat and the second from StatData. Once both keys exist, the
// whole start sequence runs again from StartStat rather than resuming at StatData.
TEST_F(CpuProbe9xMissingKeyTest, StartFailureIsRetriedWholeByTheNextSample) {
  EXPECT_EQ(ErrorOf(TakeProcessorSample), "Unable to start performance monitoring");
  registry.AddKey(RootKey::DynData, kStart);
  EXPECT_EQ(ErrorOf(TakeProcessorSample), "Unable to read performance data");
  registry.AddKey(RootKey::DynData, kData);
  registry.ClearCalls();
  TakeProcessorSample();
  EXPECT_EQ(registry.Calls(),
            (Calls{"Open HKDD PerfStats\\StartStat", "Query HKDD PerfStats\\StartStat KERNEL\\CPUUsage",
                   "Open HKDD PerfStats\\StatData", "Query HKDD PerfStats\\StatData KERNEL\\CPUUsage"}));
}

// A failed open of StopStat raises nothing and still clears the started state, so the next sample
// begins with a fresh start.
TEST_F(CpuProbe9xMissingKeyTest, EndWithoutAStopKeyIsSilentAndAllowsARestart) {
  registry.AddKey(RootKey::DynData, kStart);
  registry.AddKey(RootKey::DynData, kData);
  TakeProcessorSample();
  registry.ClearCalls();
  EndProcessorStatistics();
  EXPECT_EQ(registry.Calls(), Calls{"Open HKDD PerfStats\\StopStat"});
  registry.ClearCalls();
  TakeProcessorSample();
  EXPECT_EQ(registry.Calls().front(), "Open HKDD PerfStats\\StartStat");
}

// End issues the stop only once per start, and a sample after it runs the full start again.
TEST_F(CpuProbe9xTest, EndStopsOnceAndOnlyAfterAStart) {
  EndProcessorStatistics();
  EXPECT_TRUE(registry.Calls().empty());
  TakeProcessorSample();
  registry.ClearCalls();
  EndProcessorStatistics();
  EXPECT_EQ(registry.Calls(), kStopCalls);
  registry.ClearCalls();
  EndProcessorStatistics();
  EXPECT_TRUE(registry.Calls().empty());
  TakeProcessorSample();  // a sample after the stop starts them again
  EXPECT_EQ(registry.Calls(), kStartCalls);
}

TEST_F(CpuProbe9xTest, UnitStopEndsTheStatistics) {
  TakeProcessorSample();
  registry.ClearCalls();
  measure::FinalizeCPUUnit();
  EXPECT_EQ(registry.Calls(), kStopCalls);
}

TEST_F(CpuProbeTest, UnitStartWithoutAVersionFails) {
  system.version.reset();
  EXPECT_EQ(ErrorOf([&] { measure::InitializeCPUUnit(services); }), "Can't get the Windows version");
}

TEST_F(CpuProbeTest, UnitStartWithoutItsServicesIsRefused) {
  EXPECT_THROW(measure::InitializeCPUUnit({.system = nullptr, .registry = &registry}), std::invalid_argument);
  EXPECT_THROW(measure::InitializeCPUUnit({.system = &system, .registry = nullptr}), std::invalid_argument);
}

// Platform ids 0, 1 and 3 report one processor with no registry call. The NT id queries the
// performance data for "238", and an empty fake makes that fail.
TEST_F(CpuProbeTest, OnlyPlatformTwoTakesThePerformanceDataPath) {
  for (std::uint32_t id : {0u, 1u, 3u}) {
    Start(id);
    EXPECT_EQ(QueryProcessorCount(), 1) << id;
    EXPECT_TRUE(registry.Calls().empty()) << id;
  }
  Start(platform::VER_PLATFORM_WIN32_NT);
  EXPECT_NE(ErrorOf([] { QueryProcessorCount(); }), "");  // no performance data in this registry
  EXPECT_EQ(registry.Calls(), Calls{"Query HKPD  238"});
}

// On NT neither End nor the unit stop touches the registry.
TEST_F(CpuProbeTest, NTEndDoesNothing) {
  Start(platform::VER_PLATFORM_WIN32_NT);
  EndProcessorStatistics();
  measure::FinalizeCPUUnit();
  EXPECT_TRUE(registry.Calls().empty());
}

}  // namespace
}  // namespace cputest
