// The indicators' pictures at every tray size: 16 px is the design itself,
// 22 and 24 px fill their slot with a gauge of the full height whose tenths
// are whole rows each, and every other size is one of these grown by a whole
// factor. No size is smoothed.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "framework/ImageList.h"
#include "framework/TrayPictures.h"
#include "resources/BarPictures.h"

namespace {

using resources::DrawBarPicture;
using resources::Emblem;
namespace palette = resources::palette;

constexpr Emblem kEmblems[] = {Emblem::Gear, Emblem::Floppy, Emblem::MemoryChip, Emblem::Processor};

std::string Where(Emblem emblem, int index, int size) {
  return "emblem " + std::to_string(static_cast<int>(emblem)) + " picture " + std::to_string(index) + " at " +
         std::to_string(size) + " px";
}

QImage Shown(const QIcon& icon, int size) {
  return icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
}

// What each size shows: the picture drawn for `from` px, grown by `factor`.
struct SizeCase {
  int size;
  int from;
  int factor;
};

class IconAtSize : public testing::TestWithParam<SizeCase> {};

TEST_P(IconAtSize, ShowsItsPictureGrownByAWholeFactor) {
  const auto [size, from, factor] = GetParam();
  for (const Emblem emblem : kEmblems) {
    framework::TComponent owner(nullptr);
    framework::TImageList& list = *owner.Make<framework::TImageList>();
    resources::FillIndicatorImageList(list, emblem);
    for (int index = 0; index < resources::kBarPictureCount; ++index) {
      const QImage source = DrawBarPicture(emblem, index, from);
      ASSERT_EQ(source.size(), QSize(from, from));
      const QImage shown = Shown(list.GetIcon(index), size);
      ASSERT_EQ(shown.size(), QSize(size, size)) << Where(emblem, index, size);
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
          ASSERT_EQ(shown.pixel(x, y), source.pixel(x / factor, y / factor))
              << Where(emblem, index, size) << " at " << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(TraySizes, IconAtSize,
                         testing::Values(SizeCase{16, 16, 1}, SizeCase{22, 22, 1}, SizeCase{24, 24, 1},
                                         SizeCase{32, 16, 2}, SizeCase{44, 22, 2}, SizeCase{48, 16, 3},
                                         SizeCase{64, 16, 4}));

TEST(IconAtSize, EveryTraySizeIsCovered) {
  std::set<int> covered;
  for (const SizeCase& c : {SizeCase{16, 16, 1}, SizeCase{22, 22, 1}, SizeCase{24, 24, 1}, SizeCase{32, 16, 2},
                            SizeCase{44, 22, 2}, SizeCase{48, 16, 3}, SizeCase{64, 16, 4}})
    covered.insert(c.size);
  EXPECT_EQ(covered, std::set<int>(framework::kTrayPictureSizes.begin(), framework::kTrayPictureSizes.end()));
}

// A slot picture: the gauge's frame and step size at that size.
struct SlotCase {
  int size;
  int frame;
  int step;
};

class FilledSlot : public testing::TestWithParam<SlotCase> {};

bool InPalette(QRgb pixel) {
  static const std::set<QRgb> colours{palette::Black, palette::Maroon, palette::Green, palette::Olive,
                                      palette::Navy,  palette::Purple, palette::Teal,  palette::Silver,
                                      palette::Grey,  palette::Red,    palette::Lime,  palette::Yellow,
                                      palette::Blue,  palette::Fuchsia, palette::Aqua, palette::White};
  return qAlpha(pixel) == 0 || colours.count(pixel) == 1;
}

// The gauge reaches from the top row to the bottom row, in its sunken frame.
TEST_P(FilledSlot, GaugeTakesTheFullHeight) {
  const auto [size, frame, step] = GetParam();
  for (const Emblem emblem : kEmblems) {
    const QImage picture = DrawBarPicture(emblem, 21, size);
    ASSERT_EQ(picture.size(), QSize(size, size));
    for (int y = 0; y < size; ++y)
      for (int x = size - frame; x < size; ++x)
        EXPECT_EQ(picture.pixel(x, y), palette::White) << Where(emblem, 21, size) << " right frame " << x << "," << y;
    for (int x = 10; x < size - frame; ++x) {
      for (int y = 0; y < frame; ++y) EXPECT_EQ(picture.pixel(x, y), palette::Grey) << "top frame " << x << "," << y;
      for (int y = size - frame; y < size; ++y)
        EXPECT_EQ(picture.pixel(x, y), palette::White) << "bottom frame " << x << "," << y;
    }
    EXPECT_EQ(10 * step + 2 * frame, size);
  }
}

// Each tenth is `step` whole rows in its dithered colours; the bar rises from
// the bottom, as in the design.
TEST_P(FilledSlot, EveryTenthIsTheSameNumberOfWholeRows) {
  const auto [size, frame, step] = GetParam();
  for (int index = 0; index < resources::kBarPictureCount; ++index) {
    const int level = index >= resources::kUsedSetStart ? index - resources::kUsedSetStart : index;
    const QImage picture = DrawBarPicture(Emblem::Gear, index, size);
    const QImage small = DrawBarPicture(Emblem::Gear, index);
    const int barBottom = size - 1 - frame;
    for (int y = frame; y <= barBottom; ++y) {
      const int tenth = (barBottom - y) / step + 1;
      // The design's row of that tenth, at the column of the same dither phase.
      const int designY = 11 - tenth;
      for (int x = 10; x < size - frame; ++x) {
        const int designX = 13 + (x + y + designY + 13) % 2;
        const QRgb expected = small.pixel(designX, designY);
        ASSERT_EQ(picture.pixel(x, y), expected) << Where(Emblem::Gear, index, size) << " at " << x << "," << y;
        ASSERT_EQ(expected == palette::Navy, tenth > level);
      }
    }
  }
}

// The emblem keeps its own pixels (a whole-pixel size), in the lower left
// corner; the rest of the left side stays transparent.
TEST_P(FilledSlot, EmblemAtItsOwnPixelsInTheLowerLeft) {
  const int size = GetParam().size;
  for (const Emblem emblem : kEmblems) {
    const QImage design = DrawBarPicture(emblem, 7);
    const QImage picture = DrawBarPicture(emblem, 7, size);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < 6; ++x) {
        const int designY = y - (size - 16);
        const QRgb expected = designY >= 7 ? design.pixel(x, designY) : palette::Transparent;
        ASSERT_EQ(picture.pixel(x, y), expected) << Where(emblem, 7, size) << " at " << x << "," << y;
      }
  }
}

TEST_P(FilledSlot, OnlyThePalettesColours) {
  const int size = GetParam().size;
  for (const Emblem emblem : kEmblems)
    for (int index = 0; index < resources::kBarPictureCount; ++index) {
      const QImage picture = DrawBarPicture(emblem, index, size);
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
          ASSERT_TRUE(InPalette(picture.pixel(x, y))) << Where(emblem, index, size) << " at " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Slots, FilledSlot, testing::Values(SlotCase{22, 1, 2}, SlotCase{24, 2, 2}));

TEST(SlotPictures, DrawnOnlyForTheirSizesAndIndices) {
  for (int size : {0, 15, 17, 32, 44, 48, 64}) EXPECT_TRUE(DrawBarPicture(Emblem::Gear, 3, size).isNull()) << size;
  EXPECT_TRUE(DrawBarPicture(Emblem::Gear, 22, 22).isNull());
  EXPECT_TRUE(DrawBarPicture(Emblem::Gear, -1, 24).isNull());
  EXPECT_EQ(DrawBarPicture(Emblem::Gear, 3, 16), DrawBarPicture(Emblem::Gear, 3));
}

}  // namespace
