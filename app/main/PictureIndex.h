#pragma once
// Which of an indicator's pictures shows a level 0..10: the free set holds
// pictures 0..10 (the freer, the higher), the used set starts at
// kUsedSetStart (the fuller, the higher).
#include <cstdint>

#include "resources/BarPictures.h"

namespace lumitrax {

// For a figure that measures the used share (swap, processor load).
constexpr std::uint8_t PictureOfUsedLevel(std::int32_t usedLevel, bool showFree) {
  return static_cast<std::uint8_t>(showFree ? 10 - usedLevel : usedLevel + resources::kUsedSetStart);
}

// For a figure that measures the free share (system resources, memory).
constexpr std::uint8_t PictureOfFreeLevel(std::int32_t freeLevel, bool showFree) {
  return PictureOfUsedLevel(10 - freeLevel, showFree);
}

}  // namespace lumitrax
