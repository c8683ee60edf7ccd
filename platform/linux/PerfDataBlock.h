#pragma once
// The performance data of the processors in the published PERF_DATA_BLOCK
// layout (platform/PerfDataLayout.h): one "Processor" object (name index 238) with one 64-bit counter
// definition (name index 6, the idle time in 100-ns units) and one instance,
// named by its number, per processor.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/linux/ProcessorPerfCounters.h"

namespace platform {

// Replaces the content of block, keeping its storage. fileTime must be one a
// SYSTEMTIME can hold (0 up to the year 30827).
void BuildProcessorPerfData(std::int64_t fileTime, std::span<const ProcessorPerfCounters::Processor> processors,
                            std::vector<std::uint8_t>& block);

}  // namespace platform
