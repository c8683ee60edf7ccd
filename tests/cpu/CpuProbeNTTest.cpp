// The probe on the NT platform: samples of the performance data, loads from
// the growth of the counters, the buffer, the failures and the state they leave.
#include <cstdint>
#include <ostream>
#include <vector>

#include "CpuProbeFixture.h"

namespace cputest {
namespace {

using platform::VER_PLATFORM_WIN32_NT;
using measure::QueryProcessorCount;
using measure::QueryProcessorLoad;
using measure::TakeProcessorSample;

// One second in the 100-nanosecond ticks that both the file times and the counters use.
constexpr std::int64_t kSecond = 10000000;
const char* const kObjectMissing = "Unable to locate the \"Processor\" performance object";
const char* const kCounterMissing = "Unable to locate the \"% of CPU usage\" performance counter";

class CpuProbeNTTest : public CpuProbeTest {
 protected:
  void SetUp() override { Start(VER_PLATFORM_WIN32_NT); }
  // The next performance-data query gets these bytes.
  void Serve(const Reply& reply) { server.reply = reply.bytes; }
  // Serves one processor reply at fileTime with one counter per instance, then takes a sample.
  void Sample(std::int64_t fileTime, std::vector<std::int64_t> counters) {
    Serve(ProcessorReply(fileTime, std::move(counters)));
    TakeProcessorSample();
  }
  // Calls QueryProcessorLoad once per reported processor, which fails on any index the count does
  // not cover.
  std::vector<double> Loads() {
    std::vector<double> loads;
    for (std::int32_t i = 0; i < QueryProcessorCount(); ++i) loads.push_back(QueryProcessorLoad(i));
    return loads;
  }

  // Answers the fake registry's performance-data queries and records in offered the buffer size of
  // each attempt.
  PerfDataServer server{registry};
};

// Only the first count samples: one query and one offered size, even though the count is asked
// twice.
TEST_F(CpuProbeNTTest, FirstCountTakesASampleAndReportsTheInstances) {
  Serve(ProcessorReply(kSomeFileTime, {1, 2, 3}));
  EXPECT_EQ(QueryProcessorCount(), 3);
  EXPECT_EQ(QueryProcessorCount(), 3);
  ASSERT_EQ(server.offered.size(), 1u);  // the second count takes no sample
  EXPECT_EQ(registry.Calls(), std::vector<std::string>{"Query HKPD  238"});
}

struct LoadCase {
  // Generated case name.
  const char* name;
  // Ticks between the two samples' file times.
  std::int64_t elapsed;
  // How far each counter grows between the samples.
  std::int64_t growth;
  // The load both processors must report.
  double load;
};

void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

class CpuProbeLoadTest : public CpuProbeNTTest, public ::testing::WithParamInterface<LoadCase> {};

// The load is 1 minus growth over elapsed. For QuarterIdle that is 1 - 0.25 = 0.75. The second
// counter starts 7 higher but grows by the same amount, so it shows the same load. With zero
// elapsed time the load is 0 rather than a division by zero. Growth of 1.5 seconds gives -0.5, and
// a shrink of half a second gives 1.5, neither clamped.
TEST_P(CpuProbeLoadTest, LoadIsOneLessCounterGrowthOverElapsedTime) {
  const LoadCase& c = GetParam();
  const std::int64_t start = 500 * kSecond;
  Sample(kSomeFileTime, {start, start + 7});
  Sample(kSomeFileTime + c.elapsed, {start + c.growth, start + 7 + c.growth});
  EXPECT_EQ(Loads(), (std::vector<double>{c.load, c.load}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CpuProbeLoadTest,
    ::testing::Values(LoadCase{"QuarterIdle", kSecond, kSecond / 4, 0.75},
                      LoadCase{"AllIdle", kSecond, kSecond, 0.0}, LoadCase{"Busy", kSecond, 0, 1.0},
                      LoadCase{"SameTimeGivesZero", 0, kSecond / 4, 0.0},
                      LoadCase{"GrowthBeyondTimeIsNotClamped", kSecond, kSecond * 3 / 2, -0.5},
                      LoadCase{"ShrinkingCounterIsNotClamped", kSecond, -kSecond / 2, 1.5}),
    [](const auto& test) { return std::string(test.param.name); });

// First step: 1/4 and 1/2 second of growth in one second give 0.75 and 0.5. The next sample is
// measured against the second one only. Over two seconds, the first counter grows two seconds
// (load 0) and the second does not grow (load 1.0).
TEST_F(CpuProbeNTTest, EachProcessorHasItsOwnLoadAndEachSampleShiftsThePair) {
  Sample(kSomeFileTime, {0, 0});
  Sample(kSomeFileTime + kSecond, {kSecond / 4, kSecond / 2});
  EXPECT_EQ(Loads(), (std::vector<double>{0.75, 0.5}));
  Sample(kSomeFileTime + 3 * kSecond, {kSecond / 4 + 2 * kSecond, kSecond / 2});
  EXPECT_EQ(Loads(), (std::vector<double>{0.0, 1.0}));
}

// Without a prior sample, the load counts from zero time and zero counters: half of kSomeFileTime
// over kSomeFileTime gives 0.5.
TEST_F(CpuProbeNTTest, LoadBeforeAnySampleTakesOneAndMeasuresFromZero) {
  Serve(ProcessorReply(kSomeFileTime, {kSomeFileTime / 2}));
  EXPECT_EQ(QueryProcessorLoad(0), 0.5);  // prior counters and time are zero
  EXPECT_EQ(server.offered.size(), 1u);
}

// Three instances allow only indices 0 to 2; both int32 extremes are refused too.
TEST_F(CpuProbeNTTest, IndexOutsideTheCountIsRefused) {
  Sample(kSomeFileTime, {1, 2, 3});
  for (std::int32_t index : {-1, 3, INT32_MIN, INT32_MAX})
    EXPECT_EQ(ErrorOf([&] { QueryProcessorLoad(index); }), "CPU index out of bounds") << index;
}

// A reply of 15000 bytes is offered 8192, then 12288, then 16384, growing by 4096 until it fits.
// The next sample starts at 16384 and succeeds with that single offer.
TEST_F(CpuProbeNTTest, BufferGrowsByStepsUntilTheReplyFitsAndNeverShrinks) {
  Reply big = ProcessorReply(kSomeFileTime, {1});
  big.bytes.resize(15000);  // room after the object is not looked at
  Serve(big);
  TakeProcessorSample();
  EXPECT_EQ(server.offered, (std::vector<std::uint32_t>{8192, 12288, 16384}));
  Sample(kSomeFileTime + kSecond, {2});
  EXPECT_EQ(server.offered.back(), 16384u);
  EXPECT_EQ(server.offered.size(), 4u);
}

// A memory object before the processor must be skipped. The processor's counter list also holds
// other counters before the usage counter. Both loads come from a first sample, so they are
// measured from zero: half a second idle over the whole file time, and a counter of 0 giving 1.0.
TEST_F(CpuProbeNTTest, ProcessorObjectIsFoundAmongOthers) {
  PerfObject memory;
  memory.nameIndex = 4;
  memory.loadCounters = {99, 99, 99, 99, 99};
  PerfObject processor;
  processor.counterIndices = {2, 3, 6};
  processor.loadCounters = {kSecond / 2, 0};
  Serve(BuildReply(SystemTimeAt(kSomeFileTime + kSecond), {memory, processor}));
  EXPECT_EQ(QueryProcessorCount(), 2);
  EXPECT_DOUBLE_EQ(QueryProcessorLoad(0), 1.0 - static_cast<double>(kSecond / 2) / (kSomeFileTime + kSecond));
  EXPECT_EQ(QueryProcessorLoad(1), 1.0);
}

struct MissingCase {
  // Generated case name.
  const char* name;
  // The objects of the reply, with no processor object or no usage counter.
  std::vector<PerfObject> objects;
  // The expected error message.
  const char* message;
};

void PrintTo(const MissingCase& c, std::ostream* out) { *out << c.name; }

class CpuProbeMissingTest : public CpuProbeNTTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(CpuProbeMissingTest, RaisesItsMessage) {
  Serve(BuildReply(SystemTimeAt(kSomeFileTime), GetParam().objects));
  EXPECT_EQ(ErrorOf(TakeProcessorSample), GetParam().message);
}

// By these cases, the probe needs an object with name index 238 and, inside it, a counter with
// index 6. Objects 230 and 4 alone raise the object error; object 238 without counter 6 raises the
// counter error.
INSTANTIATE_TEST_SUITE_P(
    Cases, CpuProbeMissingTest,
    ::testing::Values(MissingCase{"NoObjects", {}, kObjectMissing},
                      MissingCase{"OtherObjectsOnly", {PerfObject{230, {6}, {1}, {}}, PerfObject{4, {6}, {1}, {}}},
                                  kObjectMissing},
                      MissingCase{"NoCounters", {PerfObject{238, {}, {1}, {}}}, kCounterMissing},
                      MissingCase{"OtherCountersOnly", {PerfObject{238, {5, 7}, {1}, {}}}, kCounterMissing}),
    [](const auto& test) { return std::string(test.param.name); });

// The first object claims zero length, and the header claims UINT32_MAX objects. The walk must
// still end and report the processor object missing instead of revisiting the same bytes.
TEST_F(CpuProbeNTTest, ObjectWithZeroLengthIsNotExaminedForever) {
  PerfObject other;
  other.nameIndex = 230;
  Reply reply = BuildReply(SystemTimeAt(kSomeFileTime), {other, PerfObject{238, {6}, {1}, {}}});
  Put32(reply.bytes, reply.objects[0], 0);  // TotalByteLength
  Put32(reply.bytes, 28, UINT32_MAX);       // NumObjectTypes
  Serve(reply);
  EXPECT_EQ(ErrorOf(TakeProcessorSample), kObjectMissing);
}

// The failed first sample has already read two instances from the object, so the count stays 2 and
// loads read 0.0 without another query.
TEST_F(CpuProbeNTTest, CountSetByAFailedFirstSampleStays) {
  Serve(BuildReply(SystemTimeAt(kSomeFileTime), {PerfObject{238, {5}, {1, 2}, {}}}));
  EXPECT_EQ(ErrorOf(TakeProcessorSample), kCounterMissing);
  EXPECT_EQ(QueryProcessorCount(), 2);
  EXPECT_EQ(QueryProcessorLoad(1), 0.0);
  EXPECT_EQ(server.offered.size(), 1u);
}

// Error code 2 appears in the message, and the earlier pair of samples still gives 0.75.
TEST_F(CpuProbeNTTest, FailedQueryIsAnErrorAndKeepsTheSamples) {
  Sample(kSomeFileTime, {0});
  Sample(kSomeFileTime + kSecond, {kSecond / 4});
  server.failure = platform::ERROR_FILE_NOT_FOUND;
  EXPECT_EQ(ErrorOf(TakeProcessorSample), "Unable to query the performance data (error 2)");
  EXPECT_EQ(QueryProcessorLoad(0), 0.75);
}

// Replies that point outside themselves, or cannot describe the processors.
struct DamageCase {
  // Generated case name.
  const char* name;
  // Edits the bytes of a good reply.
  std::function<void(Reply&)> damage;
  // The expected error message.
  const char* message;
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

class CpuProbeDamagedReplyTest : public CpuProbeNTTest, public ::testing::WithParamInterface<DamageCase> {};

// Two good samples come first, so the loads 0.75 and 0.5 must survive the damaged third reply
// unchanged.
TEST_P(CpuProbeDamagedReplyTest, IsAnErrorAndKeepsTheSamples) {
  Sample(kSomeFileTime, {0, 0});
  Sample(kSomeFileTime + kSecond, {kSecond / 4, kSecond / 2});
  // The buffer still holds a whole reply after the damaged one's end.
  Reply reply = ProcessorReply(kSomeFileTime + 2 * kSecond, {kSecond, kSecond});
  GetParam().damage(reply);
  Serve(reply);
  EXPECT_EQ(ErrorOf(TakeProcessorSample), GetParam().message);
  EXPECT_EQ(Loads(), (std::vector<double>{0.75, 0.5}));
}

// Builds the damage message naming the part, its start byte and the reply size.
std::string Outside(const char* what, std::size_t at, std::size_t size) {
  return "The performance data is damaged: the " + std::string(what) + " at byte " + std::to_string(at) +
         " lies outside the reply of " + std::to_string(size) + " bytes";
}

// The whole reply of two processors: 88 + 64 + 40 + 2 * (32 + 16) bytes.
constexpr std::size_t kSize = 288;
// Offset of the processor object, right after the data block header.
constexpr std::size_t kObject = 88;
// 104 = 64 + 40: the object header plus one counter definition, after which the first instance
// begins.
constexpr std::size_t kFirstInstance = kObject + 104;

// At 30 bytes even the header starting at byte 0 does not fit.
const std::string kCutHeader = Outside("data block header", 0, 30);
// The object starts at 88 but cannot fit in 120 bytes.
const std::string kCutObject = Outside("performance object", kObject, 120);
// The offset written at byte 24 is added to the reply start, placing the object far past the 288
// bytes.
const std::string kFarObject = Outside("performance object", kObject + 0x7FFFFFF0ull, kSize);
// Definitions sit at the object plus UINT32_MAX.
const std::string kFarDefinition = Outside("counter definition", kObject + 0xFFFFFFFFull, kSize);
// Cut exactly where the second instance would begin.
const std::string kCutInstance = Outside("processor instance", kFirstInstance + 48, kFirstInstance + 48);
const std::string kFarInstance = Outside("processor instance", kObject + 5000, kSize);
// The counter offset is added to the counter block at instance + 32.
const std::string kFarValue = Outside("counter value", kFirstInstance + 32 + 4000000000ull, kSize);
// An instance length of 300 moves its counter block to instance + 300, and the value is read 8
// bytes into it.
const std::string kFarValueByInstance = Outside("counter value", kFirstInstance + 300 + 8, kSize);
// The next instance starts after the counter block, at instance + 32 + 1000.
const std::string kFarNextInstance = Outside("processor instance", kFirstInstance + 32 + 1000, kSize);
// The last value needs 8 bytes from kSize - 8, but the reply ends one byte short.
const std::string kCutValue = Outside("counter value", kSize - 8, kSize - 1);

INSTANTIATE_TEST_SUITE_P(
    Cases, CpuProbeDamagedReplyTest,
    ::testing::Values(
        DamageCase{"CutInTheHeader", [](Reply& r) { r.bytes.resize(30); }, kCutHeader.c_str()},
        DamageCase{"CutInTheObject", [](Reply& r) { r.bytes.resize(120); }, kCutObject.c_str()},
        DamageCase{"FirstObjectFarAway", [](Reply& r) { Put32(r.bytes, 24, kObject + 0x7FFFFFF0u); },
                   kFarObject.c_str()},
        DamageCase{"NextObjectFarAway",
                   [](Reply& r) {
                     // Renames the processor object to 230, so the walk must move on to a second
                     // object.
                     Put32(r.bytes, kObject + 12, 230);
                     // Claims two objects, so the walk steps past the first.
                     Put32(r.bytes, 28, 2);
                     // The first object's length sends that step far beyond the reply.
                     Put32(r.bytes, kObject, 0x7FFFFFF0u);
                   },
                   kFarObject.c_str()},
        DamageCase{"DefinitionsFarAway", [](Reply& r) { Put32(r.bytes, kObject + 8, UINT32_MAX); },
                   kFarDefinition.c_str()},
        DamageCase{"InstancesFarAway", [](Reply& r) { Put32(r.bytes, kObject + 4, 5000); }, kFarInstance.c_str()},
        DamageCase{"CounterOffsetFarAway", [](Reply& r) { Put32(r.bytes, kObject + 64 + 36, 4000000000u); },
                   kFarValue.c_str()},
        DamageCase{"InstanceLengthFarAway", [](Reply& r) { Put32(r.bytes, kFirstInstance, 300); },
                   kFarValueByInstance.c_str()},
        DamageCase{"CounterBlockLengthFarAway", [](Reply& r) { Put32(r.bytes, kFirstInstance + 32, 1000); },
                   kFarNextInstance.c_str()},
        DamageCase{"CutBeforeTheSecondInstance", [](Reply& r) { r.bytes.resize(kFirstInstance + 48); },
                   kCutInstance.c_str()},
        DamageCase{"CutInTheLastValue", [](Reply& r) { r.bytes.resize(kSize - 1); }, kCutValue.c_str()},
        DamageCase{"FewerInstancesThanFirstSeen", [](Reply& r) { Put32(r.bytes, kObject + 40, 1); },
                   "The \"Processor\" performance object reports 1 processor instances, fewer than the 2 of the "
                   "first sample"},
        DamageCase{"NoInstances", [](Reply& r) { Put32(r.bytes, kObject + 40, 0); },
                   "The \"Processor\" performance object reports no processor instances (0)"},
        DamageCase{"NegativeInstances", [](Reply& r) { Put32(r.bytes, kObject + 40, UINT32_MAX); },
                   "The \"Processor\" performance object reports no processor instances (-1)"},
        DamageCase{"InvalidSystemTime", [](Reply& r) { Put16(r.bytes, 38, 13); },
                   "The performance data carries an invalid system time"}),
    [](const auto& test) { return std::string(test.param.name); });

// The offsets above hold only while a two-processor reply keeps this size and these positions.
TEST_F(CpuProbeNTTest, DamageCasesAssumeThisLayout) {
  const Reply reply = ProcessorReply(kSomeFileTime, {0, 0});
  EXPECT_EQ(reply.bytes.size(), kSize);
  EXPECT_EQ(reply.objects, std::vector<std::size_t>{kObject});
  EXPECT_EQ(reply.instances, (std::vector<std::size_t>{kFirstInstance, kFirstInstance + 48}));
}

// A claimed count of one billion cannot fit in the reply and is refused. The count stays unknown,
// so a count query samples again and fails with the same message.
TEST_F(CpuProbeNTTest, FirstSampleRefusesMoreInstancesThanTheReplyCanHold) {
  Reply reply = ProcessorReply(kSomeFileTime, {1});
  Put32(reply.bytes, kObject + 40, 1000000000);
  Serve(reply);
  EXPECT_EQ(ErrorOf(TakeProcessorSample),
            "The \"Processor\" performance object reports 1000000000 processor instances, more than its reply of " +
                std::to_string(reply.bytes.size()) + " bytes can hold");
  EXPECT_EQ(ErrorOf([] { QueryProcessorCount(); }), ErrorOf(TakeProcessorSample));  // count still unknown
}

// The count stays at the first sample's 2, so only the first two instances are read and the extra
// ones are ignored.
TEST_F(CpuProbeNTTest, LaterReplyWithMoreInstancesIsReadForTheFirstCount) {
  Sample(kSomeFileTime, {0, 0});
  Sample(kSomeFileTime + kSecond, {kSecond / 4, kSecond / 2, 7, 7});
  EXPECT_EQ(Loads(), (std::vector<double>{0.75, 0.5}));
}

}  // namespace
}  // namespace cputest
