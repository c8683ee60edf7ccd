/*
 * Drives the processor probe's performance-data query through the fake registry. The constructor
 * installs a query handler for the performance-data root, and each query for "238" builds a fresh
 * reply with NextReply. Every reply advances the sample time by one second and each idle counter
 * by the idle share of that second, so the probe derives the loads the test put in `loads`.
 * `failure`, when set, is returned in place of data, and `queries` counts the attempts.
 */
#include "support/ProcessorLoads.h"

#include <cmath>
#include <cstring>

#include "platform/SystemTime.h"

namespace {

// FILETIME 2024-05-01 12:00:00 UTC; one second of 100-nanosecond intervals.
constexpr std::int64_t kFirstSampleTime = 133590384000000000;
constexpr std::int64_t kSecond = 10000000;

// The parts of the performance-data layout that the probe reads: the block
// header, one object with one counter definition (the load counter), and per
// instance its definition and a counter block holding the idle counter.
constexpr std::size_t kBlockHeader = 88;
constexpr std::size_t kObjectHeader = 64;
constexpr std::size_t kCounterDefinition = 40;
constexpr std::size_t kInstanceDefinition = 8;
constexpr std::size_t kCounterBlock = 16;
constexpr std::size_t kCounterValueOffset = 8;

// Writes `width` bytes of value in little-endian order, starting at offset `at`.
void Put(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

ProcessorLoads::ProcessorLoads(platform::FakeRegistry& registry) : fileTime_(kFirstSampleTime) {
  registry.OnQuery(platform::RootKey::PerformanceData, "",
                   [this](std::string_view name, platform::ValueType*, std::uint8_t* data, std::uint32_t* size) {
                     // Other names are answered as not found and are not counted in queries.
                     if (name != "238") return platform::ERROR_FILE_NOT_FOUND;
                     ++queries;
                     if (failure) return *failure;
                     const std::vector<std::uint8_t> reply = NextReply();
                     const auto length = static_cast<std::uint32_t>(reply.size());
                     // A buffer too small for the reply gets the needed length back with
                     // ERROR_MORE_DATA, as the registry does, and the caller can ask again with a
                     // larger buffer.
                     if (*size < length) {
                       *size = length;
                       return platform::ERROR_MORE_DATA;
                     }
                     std::memcpy(data, reply.data(), length);
                     *size = length;
                     return platform::ERROR_SUCCESS;
                   });
}

std::vector<std::uint8_t> ProcessorLoads::NextReply() {
  // Processors added to loads start with an idle counter of 0; shrinking loads drops the trailing
  // counters.
  idleCounters_.resize(loads.size(), 0);
  for (std::size_t i = 0; i < loads.size(); ++i)
    idleCounters_[i] += std::llround((1.0 - loads[i]) * static_cast<double>(kSecond));
  fileTime_ += kSecond;
  platform::SystemTime time;
  platform::FileTimeToSystemTime(fileTime_, time);

  const std::size_t instances = loads.size();
  const std::size_t definitionLength = kObjectHeader + kCounterDefinition;
  // For one processor, the reply is 88 + 64 + 40 + 1 × (8 + 16) = 216 bytes.
  const std::size_t objectLength = definitionLength + instances * (kInstanceDefinition + kCounterBlock);
  // The vector starts zero-filled, so every field not Put below is 0.
  std::vector<std::uint8_t> r(kBlockHeader + objectLength, 0);
  Put(r, 24, kBlockHeader, 4);
  Put(r, 28, 1, 4);
  const std::uint16_t fields[8] = {time.wYear, time.wMonth,  time.wDayOfWeek, time.wDay,
                                   time.wHour, time.wMinute, time.wSecond,    time.wMilliseconds};
  for (std::size_t i = 0; i < 8; ++i) Put(r, 36 + 2 * i, fields[i], 2);

  const std::size_t object = kBlockHeader;
  Put(r, object + 0, objectLength, 4);
  Put(r, object + 4, definitionLength, 4);
  Put(r, object + 8, kObjectHeader, 4);
  Put(r, object + 12, 238, 4);  // "Processor"
  Put(r, object + 32, 1, 4);
  Put(r, object + 40, instances, 4);
  const std::size_t counter = object + kObjectHeader;
  Put(r, counter + 0, kCounterDefinition, 4);
  Put(r, counter + 4, 6, 4);  // "% of CPU usage"
  Put(r, counter + 36, kCounterValueOffset, 4);
  // Instances follow one another directly, each being its definition followed by its counter block
  // holding the idle value at kCounterValueOffset.
  std::size_t instance = object + definitionLength;
  for (std::int64_t idle : idleCounters_) {
    Put(r, instance, kInstanceDefinition, 4);
    const std::size_t block = instance + kInstanceDefinition;
    Put(r, block, kCounterBlock, 4);
    Put(r, block + kCounterValueOffset, static_cast<std::uint64_t>(idle), 8);
    instance = block + kCounterBlock;
  }
  return r;
}
