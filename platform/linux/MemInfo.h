#pragma once
// /proc/meminfo as the memory status: MemTotal, MemAvailable, SwapTotal and
// SwapFree stand for the physical memory and page file figures.
#include <string_view>

#include "platform/System.h"

namespace platform {

// Fills status with the four figures in bytes. false, leaving status as it
// was, when one of them is missing or is not a kB count that fits 64 bits.
bool ParseMemInfo(std::string_view text, MemoryStatus& status);

}  // namespace platform
