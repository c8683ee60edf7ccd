/*
 * Checks DrawBarPicture, which draws a 16 by 16 gauge with one of four emblems. Indices 0 to 10
 * are the free set and 11 to 21 the used set, the number within a set being how many of the ten
 * bar rows are lit, with the two sets using different colours from the bottom. Parameterised tests
 * run over every emblem and index for format, the sunken frame, the dithered rows and
 * transparency, skipping the box at bottom left where the emblem may paint. Standalone tests check
 * emblem colours, that emblems differ and cover the gauge corner, the empty and full bars,
 * out-of-range indices and DrawEmblem alone.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "resources/BarPictures.h"

namespace {

using resources::DrawBarPicture;
using resources::Emblem;
namespace palette = resources::palette;

// Every loop below runs over this array, so an emblem missing here is never checked.
constexpr Emblem kEmblems[] = {Emblem::Gear, Emblem::Floppy, Emblem::MemoryChip, Emblem::Processor};

// The emblem may paint anywhere in x 0..9, y 7..15; the gauge rules hold
// outside that box.
bool InEmblemBox(int x, int y) { return x <= 9 && y >= 7; }
// The gauge box, frame included: x 6..15, y 0..11.
bool InGauge(int x, int y) { return x >= 6 && y <= 11; }

// Eight hex digits with leading zeros, so a failure prints both colours in full ARGB.
std::string Hex(QRgb colour) { return QString::number(colour, 16).rightJustified(8, '0').toStdString(); }

struct Picture {
  Emblem emblem;
  int index;
};

std::string Describe(const Picture& p, int x, int y) {
  return "emblem " + std::to_string(static_cast<int>(p.emblem)) + " picture " + std::to_string(p.index) + " at (" +
         std::to_string(x) + "," + std::to_string(y) + ")";
}

class EveryPicture : public testing::TestWithParam<Picture> {
 protected:
  // Drawn once per test from its parameter while the fixture is built.
  QImage image_ = DrawBarPicture(GetParam().emblem, GetParam().index);
  QRgb At(int x, int y) const { return image_.pixel(x, y); }
};

// Every emblem paired with every index from 0 to kBarPictureCount - 1.
std::vector<Picture> AllPictures() {
  std::vector<Picture> all;
  for (const Emblem e : kEmblems) {
    for (int i = 0; i < resources::kBarPictureCount; ++i) all.push_back({e, i});
  }
  return all;
}

TEST_P(EveryPicture, Is16By16Argb32) {
  EXPECT_EQ(image_.size(), QSize(16, 16));
  EXPECT_EQ(image_.format(), QImage::Format_ARGB32);
}

TEST_P(EveryPicture, SunkenFrameAroundTheBar) {
  // Grey top row and left column, White right column and bottom row; the left column stops at y 6
  // and the bottom row starts at x 10, since the rest lies in the emblem box.
  for (int x = 6; x <= 14; ++x) EXPECT_EQ(Hex(At(x, 0)), Hex(palette::Grey)) << Describe(GetParam(), x, 0);
  for (int y = 0; y <= 6; ++y) EXPECT_EQ(Hex(At(6, y)), Hex(palette::Grey)) << Describe(GetParam(), 6, y);
  for (int y = 0; y <= 11; ++y) EXPECT_EQ(Hex(At(15, y)), Hex(palette::White)) << Describe(GetParam(), 15, y);
  for (int x = 10; x <= 15; ++x) EXPECT_EQ(Hex(At(x, 11)), Hex(palette::White)) << Describe(GetParam(), x, 11);
}

// Rows counted from the bottom: free set red 1-2, yellow 3-5, green 6-10;
// used set green 1-5, yellow 6-8, red 9-10. Bright where x + y is even.
TEST_P(EveryPicture, BarRisesFromTheBottomInDitheredRows) {
  // Example: index 14 is used with level 3, so rows 1 to 3 (y 10 to 8) are lit green and rows 4 to
  // 10 are Navy.
  const bool used = GetParam().index >= 11;
  const int level = used ? GetParam().index - 11 : GetParam().index;
  struct Tone {
    QRgb bright, dark;
  };
  const Tone red{palette::Red, palette::Maroon}, yellow{palette::Yellow, palette::Olive},
      green{palette::Lime, palette::Green};
  const Tone freeRows[] = {red, red, yellow, yellow, yellow, green, green, green, green, green};
  const Tone usedRows[] = {green, green, green, green, green, yellow, yellow, yellow, red, red};
  for (int row = 1; row <= 10; ++row) {
    // Row 1 is y 10 just above the bottom frame, row 10 is y 1 just below the top frame.
    const int y = 11 - row;
    const Tone tone = used ? usedRows[row - 1] : freeRows[row - 1];
    for (int x = 7; x <= 14; ++x) {
      if (InEmblemBox(x, y)) continue;
      // Example: x 7, y 10 gives 17, odd, so the dark tone; x 8, y 10 gives the bright one.
      const QRgb expected = row > level ? palette::Navy : (x + y) % 2 == 0 ? tone.bright : tone.dark;
      EXPECT_EQ(Hex(At(x, y)), Hex(expected)) << Describe(GetParam(), x, y);
    }
  }
}

TEST_P(EveryPicture, TransparentOutsideGaugeAndEmblem) {
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Only the space right of x 5 above y 12 and left of x 10 above y 7, and similar corners,
      // must be transparent.
      if (InGauge(x, y) || InEmblemBox(x, y)) continue;
      EXPECT_EQ(qAlpha(At(x, y)), 0) << Describe(GetParam(), x, y);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllEmblems, EveryPicture, testing::ValuesIn(AllPictures()));

std::set<QRgb> EmblemColours(Emblem emblem) {
  // The emblem's own part: left of the gauge.
  const QImage image = DrawBarPicture(emblem, 0);
  std::set<QRgb> colours;
  for (int y = 7; y < 16; ++y) {
    for (int x = 0; x < 6; ++x) {
      if (qAlpha(image.pixel(x, y)) != 0) colours.insert(image.pixel(x, y));
    }
  }
  return colours;
}

TEST(BarPictures, EmblemsInTheirColours) {
  const auto gear = EmblemColours(Emblem::Gear);
  EXPECT_TRUE(gear.count(palette::Yellow));
  EXPECT_FALSE(gear.count(palette::Black));
  const auto floppy = EmblemColours(Emblem::Floppy);
  EXPECT_TRUE(floppy.count(palette::Grey));
  EXPECT_FALSE(floppy.count(palette::Yellow));
  const auto chip = EmblemColours(Emblem::MemoryChip);
  EXPECT_TRUE(chip.count(palette::Grey) || chip.count(palette::Silver));
  EXPECT_TRUE(chip.count(palette::Black));
  const auto processor = EmblemColours(Emblem::Processor);
  EXPECT_TRUE(processor.count(palette::Black));
  EXPECT_TRUE(processor.count(palette::Yellow));
}

TEST(BarPictures, EmblemCoversTheGaugeCorner) {
  for (const Emblem e : kEmblems) {
    // At index 10 every row is lit; an opaque pixel in x 6..9, y 7..11 in none of the listed frame
    // and bar colours counts as the emblem covering the corner.
    const QImage image = DrawBarPicture(e, 10);
    int covered = 0;
    for (int y = 7; y <= 11; ++y) {
      for (int x = 6; x <= 9; ++x) {
        const QRgb p = image.pixel(x, y);
        const bool gaugeColour = p == palette::Grey || p == palette::White || p == palette::Lime ||
                                 p == palette::Green || p == palette::Yellow || p == palette::Olive;
        if (!gaugeColour && qAlpha(p) == 255) ++covered;
      }
    }
    EXPECT_GT(covered, 0) << static_cast<int>(e);
  }
}

TEST(BarPictures, EmblemsDiffer) {
  for (const Emblem a : kEmblems) {
    for (const Emblem b : kEmblems) {
      if (a != b) {
        // Every ordered pair of different emblems is compared at index 5, with half the bar lit.
        EXPECT_NE(DrawBarPicture(a, 5), DrawBarPicture(b, 5));
      }
    }
  }
}

TEST(BarPictures, FirstOfEachSetIsTheSameEmptyBar) {
  for (const Emblem e : kEmblems) {
    const QImage free0 = DrawBarPicture(e, 0);
    // Indices 0 and 11 are both level 0, so the two sets start with the same picture; the sampled
    // points in the bar are the unlit Navy.
    EXPECT_EQ(free0, DrawBarPicture(e, 11));
    EXPECT_EQ(free0.pixel(10, 10), palette::Navy);
    EXPECT_EQ(free0.pixel(11, 1), palette::Navy);
  }
}

TEST(BarPictures, FullBarsTopRow) {
  // Full free: plenty left, green on top; full used: red on top.
  const QImage fullFree = DrawBarPicture(Emblem::Gear, 10);
  // At level 10 row 10 is lit at y 1; x 7 + 1 is even, so the bright tone, and x 8 the dark one.
  const QImage fullUsed = DrawBarPicture(Emblem::Gear, 21);
  EXPECT_EQ(Hex(fullFree.pixel(7, 1)), Hex(palette::Lime));
  EXPECT_EQ(Hex(fullFree.pixel(8, 1)), Hex(palette::Green));
  EXPECT_EQ(Hex(fullUsed.pixel(7, 1)), Hex(palette::Red));
  EXPECT_EQ(Hex(fullUsed.pixel(8, 1)), Hex(palette::Maroon));
}

TEST(BarPictures, IndexOutsideTheSetGivesNullImage) {
  EXPECT_TRUE(DrawBarPicture(Emblem::Gear, -1).isNull());
  // -1 lies below the free set and 22 is one past the used set.
  EXPECT_TRUE(DrawBarPicture(Emblem::Gear, 22).isNull());
}

TEST(BarPictures, EmblemAloneIsCentredOnTransparent) {
  for (const Emblem e : kEmblems) {
    const QImage image = resources::DrawEmblem(e);
    ASSERT_EQ(image.size(), QSize(16, 16));
    QRect painted;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        // Uniting one-pixel rectangles gives the bounding box of all painted pixels.
        if (qAlpha(image.pixel(x, y)) != 0) painted |= QRect(x, y, 1, 1);
      }
    }
    ASSERT_FALSE(painted.isEmpty());
    // 15 - right is the right margin; left and right margins, and top and bottom ones, may differ
    // by one pixel at most.
    EXPECT_LE(std::abs(painted.left() - (15 - painted.right())), 1) << static_cast<int>(e);
    EXPECT_LE(std::abs(painted.top() - (15 - painted.bottom())), 1) << static_cast<int>(e);
    // Nothing of the gauge.
    for (int y = 0; y < 16; ++y) {
      // Navy, the unlit bar colour, must not appear anywhere.
      for (int x = 0; x < 16; ++x) EXPECT_NE(image.pixel(x, y), palette::Navy);
    }
  }
}

}  // namespace
