#include "resources/AppIcon.h"

#include "resources/BarPictures.h"

namespace resources {

namespace {
constexpr int kDesignSize = 16;
// Seven tenths in use: green with a yellow top, no alarm red.
constexpr int kDesignPicture = kUsedSetStart + 7;
}  // namespace

QImage DrawAppIcon(int size) {
  if (size < kDesignSize) return {};
  const QImage design = DrawBarPicture(Emblem::Gear, kDesignPicture);
  const int scale = size / kDesignSize;
  const int offset = (size - kDesignSize * scale) / 2;
  QImage icon(size, size, QImage::Format_ARGB32);
  icon.fill(palette::Transparent);
  for (int y = 0; y < kDesignSize * scale; ++y) {
    for (int x = 0; x < kDesignSize * scale; ++x) icon.setPixel(offset + x, offset + y, design.pixel(x / scale, y / scale));
  }
  return icon;
}

}  // namespace resources
