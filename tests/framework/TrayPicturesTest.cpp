#include <gtest/gtest.h>

#include <QImage>

#include "framework/DBusMenu.h"
#include "framework/StatusNotifierItem.h"
#include "framework/TrayPictures.h"

namespace {

// A design in which every pixel differs from its neighbours, so that any
// smoothing, shift or fractional stretch shows.
QImage Design() {
  QImage design(16, 16, QImage::Format_ARGB32);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) design.setPixel(x, y, qRgba(x * 16, y * 16, (x * 7 + y * 13) % 256, 255 - x - y));
  return design;
}

struct SizeCase {
  int size;
  int factor;
  int offset;
};

class CrispPictureTest : public testing::TestWithParam<SizeCase> {};

TEST_P(CrispPictureTest, IsTheDesignGrownByAWholeFactorAndCentred) {
  const auto [size, factor, offset] = GetParam();
  const QImage design = Design();
  const QImage picture = framework::CrispPicture(design, size);
  ASSERT_EQ(picture.size(), QSize(size, size));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int dx = x - offset, dy = y - offset;
      const bool inside = dx >= 0 && dy >= 0 && dx < 16 * factor && dy < 16 * factor;
      const QRgb want = inside ? design.pixel(dx / factor, dy / factor) : qRgba(0, 0, 0, 0);
      ASSERT_EQ(picture.pixel(x, y), want) << "size " << size << " at " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(TraySizes, CrispPictureTest,
                         testing::Values(SizeCase{16, 1, 0}, SizeCase{22, 1, 3}, SizeCase{24, 1, 4}, SizeCase{32, 2, 0},
                                         SizeCase{48, 3, 0}, SizeCase{64, 4, 0}));

TEST(CrispTrayIcon, HoldsEveryTraySizeAndGoesOutAsBigEndianArgb) {
  QImage design = Design();
  design.setPixel(0, 0, qRgb(0x11, 0x22, 0x33));
  const framework::SniPixmapList pixmaps = framework::SniPixmaps(framework::CrispTrayIcon(design));
  ASSERT_EQ(pixmaps.size(), 6);
  for (int i = 0; i < 6; ++i) {
    const int size = framework::kTrayPictureSizes[static_cast<std::size_t>(i)];
    EXPECT_EQ(pixmaps[i].width, size);
    EXPECT_EQ(pixmaps[i].height, size);
    EXPECT_EQ(pixmaps[i].data.size(), size * size * 4);
  }
  EXPECT_EQ(pixmaps[0].data.left(4), QByteArray("\xFF\x11\x22\x33", 4)) << "alpha, red, green, blue";
}

struct LabelCase {
  const char* caption;
  const char* label;
};

class DBusMenuLabelTest : public testing::TestWithParam<LabelCase> {};

TEST_P(DBusMenuLabelTest, WritesTheMnemonicAsTheProtocolDoes) {
  EXPECT_EQ(framework::DBusMenuLabel(QString::fromUtf8(GetParam().caption)), QString::fromUtf8(GetParam().label));
}

INSTANTIATE_TEST_SUITE_P(Captions, DBusMenuLabelTest,
                         testing::Values(LabelCase{"&Einstellungen", "_Einstellungen"},
                                         LabelCase{"&Info über ...", "_Info über ..."},
                                         LabelCase{"Einstellungen sch&reiben", "Einstellungen sch_reiben"},
                                         LabelCase{"A && B", "A & B"}, LabelCase{"log_file", "log__file"},
                                         LabelCase{"am Ende&", "am Ende&"}, LabelCase{"", ""}));

}  // namespace
