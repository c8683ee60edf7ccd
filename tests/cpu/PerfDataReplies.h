#pragma once
// Performance-data replies for the probe's tests: PERF_DATA_BLOCKs with any
// objects, counter definitions and instances, the positions of their parts for
// patching, and a FakeRegistry handler that serves them like RegQueryValueEx.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/SystemTime.h"
#include "fake/FakeRegistry.h"

namespace cputest {

inline constexpr std::size_t kBlockHeaderLength = 88;

struct PerfObject {
  std::uint32_t nameIndex = 238;
  // One 64-bit slot per definition in each counter block, in this order.
  std::vector<std::uint32_t> counterIndices = {6};
  // Per instance, the value in the slot of counter index 6 (other slots hold -1).
  std::vector<std::int64_t> loadCounters;
  // NumInstances when it should differ from the instances present.
  std::optional<std::int32_t> numInstances;
};

struct Reply {
  std::vector<std::uint8_t> bytes;
  std::vector<std::size_t> objects;  // position of each object
  // Of the first object: its counter definitions, instances and counter blocks.
  std::vector<std::size_t> definitions;
  std::vector<std::size_t> instances;
  std::vector<std::size_t> counterBlocks;
};

// FILETIME 2024-05-01 12:00:00.000 UTC.
inline constexpr std::int64_t kSomeFileTime = 133590384000000000;

platform::SystemTime SystemTimeAt(std::int64_t fileTime);
Reply BuildReply(const platform::SystemTime& time, const std::vector<PerfObject>& objects);
// One processor object with these counters, at fileTime.
Reply ProcessorReply(std::int64_t fileTime, std::vector<std::int64_t> counters);

void Put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value);
void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value);
std::uint32_t Get32(const std::vector<std::uint8_t>& bytes, std::size_t at);

// Answers the value "238" of HKEY_PERFORMANCE_DATA with `reply`.
class PerfDataServer {
 public:
  explicit PerfDataServer(platform::FakeRegistry& registry);
  PerfDataServer(const PerfDataServer&) = delete;
  PerfDataServer& operator=(const PerfDataServer&) = delete;

  std::vector<std::uint8_t> reply;
  // Returned instead of an answer while set.
  std::optional<long> failure;
  // The buffer size offered by each query.
  std::vector<std::uint32_t> offered;
};

}  // namespace cputest
