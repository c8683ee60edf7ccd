#pragma once
// The figures of the processor indicator: the percentage shown for a load and
// the picture of the first processor's load. Rounding is to the nearest
// integer with ties to even, on the exact product of the double the probe
// delivers (formed in extended precision).
#include <cstdint>

namespace lumitrax {

// Free mode 100 - load * 100, used mode load * 100. Not clamped: a load the
// probe reports below 0 or above 1 shows as such (say -2 or 103); NaN shows 0
// and the result saturates at the limits of the 32-bit integer.
std::int32_t CpuPercent(double load, bool showFree);

// load * 10 rounded, clamped to 0..10 so that any load (NaN counts as idle)
// gives a picture of the set.
std::int32_t CpuLevel(double load);

// Free mode 10 - level, used mode level + 11: always 0..21.
std::uint8_t CpuPictureIndex(double load, bool showFree);

}  // namespace lumitrax
