#pragma once
// Performance data for the processor probe on the NT platform, as loads.
#include <cstdint>
#include <optional>
#include <vector>

#include "fake/FakeRegistry.h"

// Answers the performance-data query with one processor object whose idle
// counters grow, from one sample to the next one second later, so that every
// processor shows the load the test set. The number of processors is fixed by
// the probe's first sample.
class ProcessorLoads {
 public:
  explicit ProcessorLoads(platform::FakeRegistry& registry);
  ProcessorLoads(const ProcessorLoads&) = delete;
  ProcessorLoads& operator=(const ProcessorLoads&) = delete;

  std::vector<double> loads{0.37};
  // Answered instead of the data while set.
  std::optional<long> failure;
  int queries = 0;

 private:
  std::vector<std::uint8_t> NextReply();

  std::int64_t fileTime_;
  std::vector<std::int64_t> idleCounters_;
};
