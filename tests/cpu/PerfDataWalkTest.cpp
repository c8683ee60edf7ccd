// The walk on damaged bytes: every outcome is either the processors' counters
// or a framework::Exception, never a read outside the reply. Each reply is an
// exact-size heap copy, so the sanitizer build catches any stray read.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "PerfDataReplies.h"
#include "framework/Exception.h"
#include "measure/PerfDataWalk.h"

namespace cputest {
namespace {

// What WalkAll reads: one counter per processor instance and the sample time.
struct Walked {
  std::vector<std::int64_t> counters;
  std::int64_t time = 0;
};

// Runs the walk in its order of use: find the processor object, count its instances against
// knownCount, size the counters to that, read each load counter, then the time.
Walked WalkAll(const std::vector<std::uint8_t>& bytes, std::int32_t knownCount = -1) {
  const measure::PerfDataReply reply{bytes.data(), bytes.size()};
  const std::size_t object = measure::LocateProcessorObject(reply);
  Walked walked;
  walked.counters.resize(static_cast<std::size_t>(measure::ProcessorInstances(reply, object, knownCount)));
  measure::ReadLoadCounters(reply, object, measure::LocateLoadCounter(reply, object), walked.counters);
  walked.time = measure::ReadSampleTime(reply);
  return walked;
}

// The processor object comes second, after an object of another name index, and its load counter
// is the second of two, so the walk must skip both; the values include a negative and INT64_MAX.
Reply SomeReply() {
  PerfObject other;
  other.nameIndex = 230;
  other.loadCounters = {5, 6};
  PerfObject processor;
  processor.counterIndices = {4, 6};
  processor.loadCounters = {10, -20, INT64_MAX};
  // 12345670000 hundred-ns is 1234.567 s, whole milliseconds, so the time survives the millisecond
  // SYSTEMTIME exactly.
  return BuildReply(SystemTimeAt(kSomeFileTime + 12345670000), {other, processor});
}

TEST(PerfDataWalk, ReadsEveryInstanceAndTheTime) {
  const Walked walked = WalkAll(SomeReply().bytes);
  EXPECT_EQ(walked.counters, (std::vector<std::int64_t>{10, -20, INT64_MAX}));
  EXPECT_EQ(walked.time, kSomeFileTime + 12345670000);
}

// Every prefix, from empty to one byte short, with 3 known instances, must throw.
TEST(PerfDataWalk, EveryShorterReplyIsAnError) {
  const std::vector<std::uint8_t> whole = SomeReply().bytes;
  for (std::size_t size = 0; size < whole.size(); ++size) {
    const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_THROW(WalkAll(cut, 3), framework::Exception) << size;
  }
}

TEST(PerfDataWalk, RandomDamageGivesCountersOrAnError) {
  const Reply base = SomeReply();
  std::mt19937 random(20240501);
  int errors = 0;
  for (int round = 0; round < 20000; ++round) {
    std::vector<std::uint8_t> bytes = base.bytes;
    const int damages = 1 + static_cast<int>(random() % 4);
    for (int d = 0; d < damages && bytes.size() >= 4; ++d) {
      // Drawn from 0 to size - 4 and rounded down to a multiple of 4, so Put32 stays inside bytes.
      const std::size_t at = (random() % (bytes.size() - 3)) & ~std::size_t{3};
      switch (random() % 4) {
        case 0: Put32(bytes, at, static_cast<std::uint32_t>(random())); break;
        case 1: Put32(bytes, at, UINT32_MAX - static_cast<std::uint32_t>(random() % 64)); break;
        case 2: Put32(bytes, at, static_cast<std::uint32_t>(random() % 512)); break;
        // Truncation; the loop stops once fewer than 4 bytes remain.
        default: bytes.resize(at); break;
      }
    }
    try {
      const Walked walked = WalkAll(bytes);
      // Each counter needs an 8-byte slot, so a walk that succeeds cannot report more counters
      // than bytes / 8.
      EXPECT_LE(walked.counters.size(), bytes.size() / 8);
    } catch (const framework::Exception&) {
      ++errors;
    }
  }
  // Some damage must be caught, or the rounds prove nothing.
  EXPECT_GT(errors, 0);
}

}  // namespace
}  // namespace cputest
