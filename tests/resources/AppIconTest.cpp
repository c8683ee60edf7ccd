// The application icon: every theme size, each design pixel a whole square
// block of one colour (no blur), the design centred.
#include <gtest/gtest.h>

#include "resources/AppIcon.h"
#include "resources/BarPictures.h"

namespace {

class AppIconSize : public testing::TestWithParam<int> {};

TEST_P(AppIconSize, IsTheDesignScaledByWholePixelsAndCentred) {
  const int size = GetParam();
  const QImage icon = resources::DrawAppIcon(size);
  ASSERT_EQ(icon.size(), QSize(size, size));
  const QImage design = resources::DrawBarPicture(resources::Emblem::Gear, resources::kUsedSetStart + 7);
  const int scale = size / 16;
  const int offset = (size - 16 * scale) / 2;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int dx = x - offset;
      const int dy = y - offset;
      const bool inside = dx >= 0 && dy >= 0 && dx < 16 * scale && dy < 16 * scale;
      const QRgb expected = inside ? design.pixel(dx / scale, dy / scale) : 0u;
      ASSERT_EQ(icon.pixel(x, y), expected) << "pixel " << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ThemeSizes, AppIconSize, testing::ValuesIn(resources::kAppIconSizes));

TEST(AppIcon, HasNoPictureBelowTheDesignSize) { EXPECT_TRUE(resources::DrawAppIcon(15).isNull()); }

TEST(AppIcon, ShowsAGaugeAndAnEmblem) {
  const QImage icon = resources::DrawAppIcon(16);
  EXPECT_EQ(icon.pixel(14, 10), resources::palette::Lime);  // lit bar, lowest row
  EXPECT_EQ(icon.pixel(14, 4), resources::palette::Yellow);  // its seventh row
  EXPECT_EQ(icon.pixel(10, 1), resources::palette::Navy);    // unlit top of the bar
  EXPECT_EQ(icon.pixel(1, 11), resources::palette::Yellow);  // the gear
}

}  // namespace
