// The performance-data walk over any reply: the bytes are the reply, in a heap
// buffer of exactly their size, so that AddressSanitizer sees any read past
// its end. A damaged reply may raise framework::Exception, nothing else.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzCheck.h"
#include "framework/Exception.h"
#include "measure/PerfDataWalk.h"

namespace {

// The probe's order: the first sample learns the processor count.
void Sample(measure::PerfDataReply reply, std::int32_t knownCount) {
  const std::size_t object = measure::LocateProcessorObject(reply);
  FUZZ_CHECK(object < reply.size);
  const std::int32_t count = measure::ProcessorInstances(reply, object, knownCount);
  FUZZ_CHECK(count >= 1);
  if (knownCount >= 0) FUZZ_CHECK(count == knownCount);
  const std::uint32_t counterOffset = measure::LocateLoadCounter(reply, object);
  std::vector<std::int64_t> counters(static_cast<std::size_t>(count));
  measure::ReadLoadCounters(reply, object, counterOffset, counters);
  (void)measure::ReadSampleTime(reply);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto bytes = std::make_unique<std::uint8_t[]>(size);
  if (size > 0) std::memcpy(bytes.get(), data, size);
  const measure::PerfDataReply reply{bytes.get(), size};
  // A later sample may meet a reply with other counts than the first.
  for (const std::int32_t knownCount : {-1, 1, 64}) {
    try {
      Sample(reply, knownCount);
    } catch (const framework::Exception&) {
    }
  }
  return 0;
}
