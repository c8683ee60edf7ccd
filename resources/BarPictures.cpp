#include "resources/BarPictures.h"

#include <array>
#include <string_view>
#include <utility>

#include <QRect>

#include "framework/ImageList.h"

namespace resources {
namespace {

constexpr int kSize = 16;

// The gauge's bar area, inside its frame.
constexpr int kBarLeft = 7;
constexpr int kBarRight = 14;
constexpr int kBarBottom = 10;
constexpr int kBarTop = 1;

// Where the emblem's art starts; it covers the gauge's lower left corner.
constexpr int kEmblemLeft = 0;
constexpr int kEmblemTop = 7;

// Emblem art, one letter a pixel (k black, d grey, s silver, w white,
// y yellow, o olive); "." leaves the pixel beneath.
using Art = std::array<std::string_view, 9>;

constexpr Art kGear = {
    "...y.y...",
    "..yyyyy..",
    ".yyyyyyy.",
    "yyyo.oyyy",
    ".yy...yyo",
    "yyyo.oyyo",
    ".yyyyyyo.",
    "..oyyyo..",
    "...o.o...",
};

constexpr Art kFloppy = {
    "kkkkkkkk.",
    "kdwwwwwdk",
    "kdwwwwwdk",
    "kdwwwwwdk",
    "kdddddddk",
    "kddssksdk",
    "kddssksdk",
    "kddssssdk",
    "kkkkkkkkk",
};

constexpr Art kMemoryChip = {
    "..........",
    "..........",
    "....k.k.k.",
    "...ssssssk",
    "..sdddddk.",
    ".skddddk..",
    "sddddddk..",
    "kkkkkkk...",
    "k.k.k.k...",
};

constexpr Art kProcessor = {
    "..y.y.y..",
    ".kkkkkkk.",
    "ykkkkkkky",
    ".kkdddkk.",
    "ykkdddkky",
    ".kkdddkk.",
    "ykkkkkkky",
    ".kkkkkkk.",
    "..y.y.y..",
};

const Art& ArtOf(Emblem emblem) {
  switch (emblem) {
    case Emblem::Gear:
      return kGear;
    case Emblem::Floppy:
      return kFloppy;
    case Emblem::MemoryChip:
      return kMemoryChip;
    case Emblem::Processor:
      break;
  }
  return kProcessor;
}

// Letters of the art: the palette's colours.
QRgb ColourOf(char letter) {
  switch (letter) {
    case 'k':
      return palette::Black;
    case 'd':
      return palette::Grey;
    case 's':
      return palette::Silver;
    case 'w':
      return palette::White;
    case 'y':
      return palette::Yellow;
    case 'o':
      return palette::Olive;
    default:
      return palette::Transparent;
  }
}

// The smallest rectangle that holds every painted pixel of the art.
QRect ArtBounds(const Art& art) {
  QRect bounds;
  for (std::size_t row = 0; row < art.size(); ++row) {
    for (std::size_t column = 0; column < art[row].size(); ++column) {
      if (art[row][column] != '.') bounds |= QRect(static_cast<int>(column), static_cast<int>(row), 1, 1);
    }
  }
  return bounds;
}

void PaintArt(QImage& image, const Art& art, int left, int top) {
  for (std::size_t row = 0; row < art.size(); ++row) {
    const std::string_view line = art[row];
    for (std::size_t column = 0; column < line.size(); ++column) {
      if (line[column] == '.') continue;
      image.setPixel(left + static_cast<int>(column), top + static_cast<int>(row), ColourOf(line[column]));
    }
  }
}

// The colour pair (bright, dark) of a filled bar row, counted 1..10 from the
// bottom: red tops the bar when little is free or much is used.
std::pair<QRgb, QRgb> RowColours(bool usedSet, int row) {
  if (!usedSet) {
    if (row <= 2) return {palette::Red, palette::Maroon};
    if (row <= 5) return {palette::Yellow, palette::Olive};
    return {palette::Lime, palette::Green};
  }
  if (row <= 5) return {palette::Lime, palette::Green};
  if (row <= 8) return {palette::Yellow, palette::Olive};
  return {palette::Red, palette::Maroon};
}

void PaintGauge(QImage& image, bool usedSet, int level) {
  // Sunken frame: shadow along the top and the left, light along the bottom
  // and the right, the light taking the corners.
  for (int x = kBarLeft - 1; x <= kBarRight; ++x) image.setPixel(x, 0, palette::Grey);
  for (int y = 0; y <= kBarBottom; ++y) image.setPixel(kBarLeft - 1, y, palette::Grey);
  for (int y = 0; y <= kBarBottom + 1; ++y) image.setPixel(kBarRight + 1, y, palette::White);
  for (int x = kBarLeft - 1; x <= kBarRight + 1; ++x) image.setPixel(x, kBarBottom + 1, palette::White);

  for (int y = kBarTop; y <= kBarBottom; ++y) {
    const int row = kBarBottom + 1 - y;
    const auto [bright, dark] = RowColours(usedSet, row);
    for (int x = kBarLeft; x <= kBarRight; ++x) {
      const QRgb filled = (x + y) % 2 == 0 ? bright : dark;
      image.setPixel(x, y, row <= level ? filled : palette::Navy);
    }
  }
}

}  // namespace

QImage DrawBarPicture(Emblem emblem, int index) {
  if (index < 0 || index >= kBarPictureCount) return {};
  QImage image(kSize, kSize, QImage::Format_ARGB32);
  image.fill(palette::Transparent);
  const bool usedSet = index >= kUsedSetStart;
  PaintGauge(image, usedSet, usedSet ? index - kUsedSetStart : index);
  PaintArt(image, ArtOf(emblem), kEmblemLeft, kEmblemTop);
  return image;
}

QImage DrawEmblem(Emblem emblem) {
  QImage image(kSize, kSize, QImage::Format_ARGB32);
  image.fill(palette::Transparent);
  const Art& art = ArtOf(emblem);
  const QRect bounds = ArtBounds(art);
  PaintArt(image, art, (kSize - bounds.width()) / 2 - bounds.left(), (kSize - bounds.height()) / 2 - bounds.top());
  return image;
}

void FillIndicatorImageList(framework::TImageList& list, Emblem emblem) {
  for (int index = 0; index < kBarPictureCount; ++index) list.Add(DrawBarPicture(emblem, index));
}

}  // namespace resources
