#include "resources/BarPictures.h"

#include <array>
#include <string_view>
#include <utility>

#include <QRect>

#include "framework/ImageList.h"

namespace resources {
namespace {

constexpr int kSize = 16;

// Where the gauge sits in a picture of one size. The design (16 px) keeps its
// gauge in the upper right; the larger slots get a gauge of the full height
// whose tenths are whole rows each, so no level looks taller than another.
struct GaugeLayout {
  int size;
  int left;    // first column of the frame
  int bottom;  // last row of the frame
  int frame;   // thickness of the frame lines
  int step;    // rows per tenth
};

constexpr std::array<GaugeLayout, 3> kLayouts{{
    {16, 6, 11, 1, 1},
    {22, 6, 21, 1, 2},  // 1 + 10 x 2 + 1 rows
    {24, 6, 23, 2, 2},  // 2 + 10 x 2 + 2 rows
}};

const GaugeLayout* LayoutFor(int size) {
  for (const GaugeLayout& layout : kLayouts)
    if (layout.size == size) return &layout;
  return nullptr;
}

// The emblem's art keeps its own pixels at every drawn size, in the lower left
// corner, where it covers the gauge's lower left corner.
constexpr int kEmblemLeft = 0;
constexpr int kArtRows = 9;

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

void Fill(QImage& image, int left, int top, int right, int bottom, QRgb colour) {
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) image.setPixel(x, y, colour);
}

void PaintGauge(QImage& image, const GaugeLayout& g, bool usedSet, int level) {
  const int right = g.size - 1;
  // Sunken frame: shadow along the top and the left, light along the bottom
  // and the right, the light taking the corners.
  Fill(image, g.left, 0, right, g.frame - 1, palette::Grey);
  Fill(image, g.left, 0, g.left + g.frame - 1, g.bottom, palette::Grey);
  Fill(image, right - g.frame + 1, 0, right, g.bottom, palette::White);
  Fill(image, g.left, g.bottom - g.frame + 1, right, g.bottom, palette::White);

  const int barBottom = g.bottom - g.frame;
  for (int y = g.frame; y <= barBottom; ++y) {
    const int row = (barBottom - y) / g.step + 1;  // the tenth, counted from the bottom
    const auto [bright, dark] = RowColours(usedSet, row);
    for (int x = g.left + g.frame; x <= right - g.frame; ++x) {
      const QRgb filled = (x + y) % 2 == 0 ? bright : dark;
      image.setPixel(x, y, row <= level ? filled : palette::Navy);
    }
  }
}

}  // namespace

QImage DrawBarPicture(Emblem emblem, int index) { return DrawBarPicture(emblem, index, kSize); }

QImage DrawBarPicture(Emblem emblem, int index, int size) {
  const GaugeLayout* layout = LayoutFor(size);
  if (!layout || index < 0 || index >= kBarPictureCount) return {};
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(palette::Transparent);
  const bool usedSet = index >= kUsedSetStart;
  PaintGauge(image, *layout, usedSet, usedSet ? index - kUsedSetStart : index);
  PaintArt(image, ArtOf(emblem), kEmblemLeft, size - kArtRows);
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
  for (int index = 0; index < kBarPictureCount; ++index)
    list.Add(DrawBarPicture(emblem, index), [emblem, index](int size) { return DrawBarPicture(emblem, index, size); });
}

}  // namespace resources
