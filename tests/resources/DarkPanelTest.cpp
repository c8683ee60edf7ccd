// The tray pictures on a dark panel: what the panel touches must stand out
// from black at every tray size, and the outline must leave the rest alone.
#include <gtest/gtest.h>

#include <string>

#include "framework/TrayPictures.h"
#include "resources/BarPictures.h"

namespace {

using resources::Emblem;

constexpr QRgb kBlack = 0xFF000000;

const char* Name(Emblem emblem) {
  switch (emblem) {
    case Emblem::Gear: return "gear";
    case Emblem::Floppy: return "floppy";
    case Emblem::MemoryChip: return "memory chip";
    case Emblem::Processor: break;
  }
  return "processor";
}

bool Painted(const QImage& picture, int x, int y) {
  return x >= 0 && y >= 0 && x < picture.width() && y < picture.height() && qAlpha(picture.pixel(x, y)) != 0;
}

// The lowest contrast against panel among the painted pixels the panel
// touches (a side on a transparent pixel or on the picture's edge).
double EdgeContrast(const QImage& picture, QRgb panel) {
  double lowest = 21;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      if (!Painted(picture, x, y)) continue;
      if (Painted(picture, x - 1, y) && Painted(picture, x + 1, y) && Painted(picture, x, y - 1) && Painted(picture, x, y + 1))
        continue;
      lowest = std::min(lowest, framework::ContrastRatio(picture.pixel(x, y), panel));
    }
  return lowest;
}

TEST(ContrastRatio, MeasuresAsTheGuidelinesDo) {
  EXPECT_DOUBLE_EQ(framework::ContrastRatio(kBlack, 0xFFFFFFFF), 21.0);
  EXPECT_DOUBLE_EQ(framework::ContrastRatio(0xFF123456, 0xFF123456), 1.0);
  EXPECT_NEAR(framework::ContrastRatio(0xFF808080, kBlack), 5.32, 0.01);
  EXPECT_NEAR(framework::ContrastRatio(0xFF000080, kBlack), 1.31, 0.01) << "the gauge's navy";
}

// What the outline is for: three of the four emblems, as designed, have
// edges a black panel swallows.
TEST(DarkPanel, TheDesignAloneVanishesOnBlackWhereItIsDark) {
  struct Case {
    Emblem emblem;
    bool standsOutOnBlack;
  };
  for (const Case& c : {Case{Emblem::Gear, true}, Case{Emblem::Floppy, false}, Case{Emblem::MemoryChip, false},
                        Case{Emblem::Processor, false}}) {
    const QImage picture = resources::DrawBarPicture(c.emblem, 0);
    EXPECT_EQ(EdgeContrast(picture, kBlack) >= framework::kDarkPanelContrast, c.standsOutOnBlack) << Name(c.emblem);
  }
}

struct SizeCase {
  Emblem emblem;
  int size;
};

class DarkPanelPicture : public testing::TestWithParam<SizeCase> {};

TEST_P(DarkPanelPicture, StandsOutFromBlackAndKeepsTheDesign) {
  const auto [emblem, size] = GetParam();
  for (int index = 0; index < resources::kBarPictureCount; ++index) {
    const std::string where = std::string(Name(emblem)) + " picture " + std::to_string(index) + " at " + std::to_string(size);
    const QImage designed = resources::DrawBarPicture(emblem, index, size);
    const QImage outlined = framework::OutlinedForDarkPanel(designed);
    ASSERT_EQ(outlined.size(), designed.size());
    EXPECT_GE(EdgeContrast(outlined, kBlack), framework::kDarkPanelContrast) << where;
    // Only the outline changes: one pixel wide, in place of the panel or of
    // a dark pixel on the edge; every other pixel is the design's.
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const QRgb before = designed.pixel(x, y), after = outlined.pixel(x, y);
        if (before == after) continue;
        const bool onEdge = x == 0 || y == 0 || x == size - 1 || y == size - 1;
        bool nextToDesign = false;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) nextToDesign = nextToDesign || Painted(designed, x + dx, y + dy);
        const bool dark = framework::ContrastRatio(before, kBlack) < framework::kDarkPanelContrast;
        ASSERT_TRUE(qAlpha(before) == 0 ? nextToDesign : onEdge && dark) << where << " changed at " << x << "," << y;
        ASSERT_GE(framework::ContrastRatio(after, kBlack), framework::kDarkPanelContrast) << where;
      }
  }
}

// The larger sizes grow from these by whole factors, outline included.
std::vector<SizeCase> EveryEmblemAtEveryDrawnSize() {
  std::vector<SizeCase> all;
  for (Emblem emblem : {Emblem::Gear, Emblem::Floppy, Emblem::MemoryChip, Emblem::Processor})
    for (int size : {16, 22, 24}) all.push_back({emblem, size});
  return all;
}

INSTANTIATE_TEST_SUITE_P(Indicators, DarkPanelPicture, testing::ValuesIn(EveryEmblemAtEveryDrawnSize()));

TEST(DarkPanel, TheIconHoldsTheOutlinedPicturesOnlyWhenAsked) {
  const QImage design = resources::DrawBarPicture(Emblem::Processor, 5);
  const framework::PictureAtSize drawn = [](int size) { return resources::DrawBarPicture(Emblem::Processor, 5, size); };
  for (int size : framework::kTrayPictureSizes) {
    const QImage source = framework::SlotSource(design, drawn, size);
    const QImage designed = framework::CrispPicture(source, size);
    auto shown = [&](bool darkPanel) {
      return framework::CrispTrayIcon(design, darkPanel, drawn).pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    EXPECT_EQ(shown(false), designed) << size;
    EXPECT_EQ(shown(true), framework::CrispPicture(framework::OutlinedForDarkPanel(source), size)) << size;
    EXPECT_NE(shown(true), designed) << size;
  }
}

}  // namespace
