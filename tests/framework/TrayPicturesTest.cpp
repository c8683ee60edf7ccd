#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <QImage>

#include "tray/DBusMenu.h"
#include "tray/StatusNotifierItem.h"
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
                                         SizeCase{44, 2, 6}, SizeCase{48, 3, 0}, SizeCase{64, 4, 0}));

QImage Filled(int size, QRgb colour) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

// A drawing for 22 and 24 px only, each in a colour of its own.
QImage Drawn(int size) {
  if (size == 22) return Filled(22, qRgb(1, 2, 3));
  if (size == 24) return Filled(24, qRgb(4, 5, 6));
  return {};
}

// Which picture a slot grows from: a whole multiple of the design where one
// fills it, else the drawing for the slot or for a whole part of it.
TEST(SlotSource, PrefersTheDesignsMultiplesThenTheDrawingThatDividesTheSlot) {
  const QImage design = Design();
  struct Case {
    int size;
    QImage expected;
  };
  for (const Case& c : {Case{16, design}, Case{22, Drawn(22)}, Case{24, Drawn(24)}, Case{32, design},
                        Case{44, Drawn(22)}, Case{48, design}, Case{64, design}, Case{66, Drawn(22)},
                        Case{20, design}}) {
    EXPECT_EQ(framework::SlotSource(design, Drawn, c.size), c.expected) << c.size;
    EXPECT_EQ(framework::SlotSource(design, {}, c.size), design) << c.size << " without drawings";
  }
}

TEST(CrispTrayIcon, GoesOutAsBigEndianArgbAtTheOfferedSizes) {
  QImage design = Design();
  design.setPixel(0, 0, qRgb(0x11, 0x22, 0x33));
  const tray::SniPixmapList pixmaps = tray::SniPixmaps(framework::CrispTrayIcon(design));
  const auto offered = framework::OfferedTraySizes(false);
  ASSERT_EQ(pixmaps.size(), static_cast<qsizetype>(offered.size()));
  for (std::size_t i = 0; i < offered.size(); ++i) {
    const auto& pixmap = pixmaps[static_cast<qsizetype>(i)];
    EXPECT_EQ(pixmap.width, offered[i]);
    EXPECT_EQ(pixmap.height, offered[i]);
    EXPECT_EQ(pixmap.data.size(), offered[i] * offered[i] * 4);
  }
  EXPECT_EQ(pixmaps[0].data.left(4), QByteArray("\xFF\x11\x22\x33", 4)) << "alpha, red, green, blue";
}

// How hosts pick from the offered sizes, as their sources and screenshots
// show: the largest (XFCE 4.18 and waybar, scaled to the slot), the nearest
// not above the slot (MATE, Plasma's own rule), the smallest not below it
// (Qt's icons in Plasma and LXQt, GNOME's extension).
enum class Rule { Largest, NearestNotAbove, SmallestNotBelow };

int Picked(Rule rule, const std::vector<int>& offered, int slot) {
  switch (rule) {
    case Rule::Largest:
      return offered.back();
    case Rule::NearestNotAbove: {
      int best = offered.front();
      for (int size : offered)
        if (size <= slot) best = size;
      return best;
    }
    case Rule::SmallestNotBelow:
      break;
  }
  for (int size : offered)
    if (size >= slot) return size;
  return offered.back();
}

struct HostCase {
  const char* host;
  bool wayland;
  Rule rule;
  int slot;
};

class HostPick : public testing::TestWithParam<HostCase> {};

// Every host gets its slot's own picture, or one a whole multiple of it that
// the host scales down by that factor (which keeps every block's colour).
TEST_P(HostPick, GetsTheSlotsSizeOrAWholeMultiple) {
  const HostCase& c = GetParam();
  const auto span = framework::OfferedTraySizes(c.wayland);
  const std::vector<int> offered(span.begin(), span.end());
  ASSERT_TRUE(std::is_sorted(offered.begin(), offered.end()));
  for (int size : offered)
    EXPECT_NE(std::find(framework::kTrayPictureSizes.begin(), framework::kTrayPictureSizes.end(), size),
              framework::kTrayPictureSizes.end())
        << size << " is no size the icon holds";
  const int picked = Picked(c.rule, offered, c.slot);
  EXPECT_EQ(picked % c.slot, 0) << c.host << " in a " << c.slot << " px slot picks " << picked;
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, HostPick,
    testing::Values(HostCase{"XFCE 4.18", false, Rule::Largest, 22},
                    HostCase{"waybar", true, Rule::Largest, 16},
                    HostCase{"MATE", false, Rule::NearestNotAbove, 24},
                    HostCase{"MATE 22", false, Rule::NearestNotAbove, 22},
                    HostCase{"Plasma X11", false, Rule::NearestNotAbove, 22},
                    HostCase{"Plasma X11 at scale 2", false, Rule::NearestNotAbove, 44},
                    HostCase{"Plasma X11, Qt's pick", false, Rule::SmallestNotBelow, 22},
                    HostCase{"Plasma X11, Qt's pick at scale 2", false, Rule::SmallestNotBelow, 44},
                    HostCase{"Plasma Wayland", true, Rule::NearestNotAbove, 22},
                    HostCase{"Plasma Wayland at scale 2", true, Rule::NearestNotAbove, 44},
                    HostCase{"Plasma Wayland, Qt's pick at scale 2", true, Rule::SmallestNotBelow, 44},
                    HostCase{"LXQt", false, Rule::SmallestNotBelow, 24},
                    HostCase{"GNOME X11", false, Rule::SmallestNotBelow, 16},
                    HostCase{"GNOME X11 at scale 2", false, Rule::SmallestNotBelow, 32},
                    HostCase{"GNOME Wayland", true, Rule::SmallestNotBelow, 16},
                    HostCase{"GNOME Wayland at scale 2", true, Rule::SmallestNotBelow, 32}));

struct LabelCase {
  const char* caption;
  const char* label;
};

class DBusMenuLabelTest : public testing::TestWithParam<LabelCase> {};

TEST_P(DBusMenuLabelTest, WritesTheMnemonicAsTheProtocolDoes) {
  EXPECT_EQ(tray::DBusMenuLabel(QString::fromUtf8(GetParam().caption)), QString::fromUtf8(GetParam().label));
}

INSTANTIATE_TEST_SUITE_P(Captions, DBusMenuLabelTest,
                         testing::Values(LabelCase{"&Einstellungen", "_Einstellungen"},
                                         LabelCase{"&Info über ...", "_Info über ..."},
                                         LabelCase{"Einstellungen sch&reiben", "Einstellungen sch_reiben"},
                                         LabelCase{"A && B", "A & B"}, LabelCase{"log_file", "log__file"},
                                         LabelCase{"am Ende&", "am Ende&"}, LabelCase{"", ""}));

}  // namespace
