#pragma once
// The walk over one reply of the performance-data query (value "238"): the
// PERF_DATA_BLOCK layout (platform/PerfDataLayout.h) with its objects, counter
// definitions and instances.
// Every length, offset and count is checked against the size of the reply;
// a reply that points outside it, or that cannot describe the processors,
// raises framework::Exception with an English message. Nothing here reads a
// byte past data + size, whatever the bytes say.
#include <cstddef>
#include <cstdint>
#include <span>

namespace measure {

// The bytes the query reported; little-endian structures.
struct PerfDataReply {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};

// Position of the first object with name index 238 among NumObjectTypes.
std::size_t LocateProcessorObject(PerfDataReply reply);

// The number of processor instances to read. knownCount -1 (first sample):
// the object's NumInstances, which must be at least 1 and fit the reply.
// Otherwise knownCount, and the object must report at least that many.
std::int32_t ProcessorInstances(PerfDataReply reply, std::size_t object, std::int32_t knownCount);

// CounterOffset of the object's first counter definition with name index 6.
std::uint32_t LocateLoadCounter(PerfDataReply reply, std::size_t object);

// The counter value of the first counters.size() instances, in order. On an
// error counters may be partly written.
void ReadLoadCounters(PerfDataReply reply, std::size_t object, std::uint32_t counterOffset,
                      std::span<std::int64_t> counters);

// The block's SystemTime as 100-nanosecond intervals since 1601.
std::int64_t ReadSampleTime(PerfDataReply reply);

}  // namespace measure
