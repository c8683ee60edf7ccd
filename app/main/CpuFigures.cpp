#include "app/main/CpuFigures.h"

#include <cmath>
#include <cstdint>

#include "app/main/PictureIndex.h"

namespace lumitrax {

namespace {

// Ties to even: the default rounding mode, which the program never changes.
long double RoundHalfEven(long double value) { return std::rint(value); }

}  // namespace

std::int32_t CpuPercent(double load, bool showFree) {
  if (std::isnan(load)) return 0;
  const long double percent = static_cast<long double>(load) * 100.0L;
  const long double rounded = RoundHalfEven(showFree ? 100.0L - percent : percent);
  if (rounded <= static_cast<long double>(INT32_MIN)) return INT32_MIN;
  if (rounded >= static_cast<long double>(INT32_MAX)) return INT32_MAX;
  return static_cast<std::int32_t>(rounded);
}

std::int32_t CpuLevel(double load) {
  if (std::isnan(load)) return 0;
  const long double level = RoundHalfEven(static_cast<long double>(load) * 10.0L);
  if (level <= 0.0L) return 0;
  if (level >= 10.0L) return 10;
  return static_cast<std::int32_t>(level);
}

std::uint8_t CpuPictureIndex(double load, bool showFree) {
  return PictureOfUsedLevel(CpuLevel(load), showFree);
}

}  // namespace lumitrax
