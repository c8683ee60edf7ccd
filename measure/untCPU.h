#pragma once
// Processor load probe: plain routines over unit-level state. On the NT
// platform each processor's load comes from the growth of its idle-time
// counter in the performance data between the last two samples; on Windows 9x
// from the kernel's own "KERNEL\CPUUsage" statistic of the one processor.
// Failures raise framework::Exception with an English message.
#include <cstdint>

#include "platform/Services.h"

namespace measure {

// Unit start: decides the platform from the system's version and keeps the
// registry of services for the samples (it must outlive FinalizeCPUUnit).
void InitializeCPUUnit(const platform::Services& services);
// Unit stop: ends the kernel statistics and releases the buffers.
void FinalizeCPUUnit();

void TakeProcessorSample();
std::int32_t QueryProcessorCount();
// 0 idle to 1 fully busy over the interval between the last two samples; not
// clamped.
double QueryProcessorLoad(std::int32_t index);
void EndProcessorStatistics();

}  // namespace measure
