#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include <QImage>
#include <QString>
#include <QStringList>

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

// How hosts pick from the offered pixmaps, as their sources and screenshots
// show: the largest (XFCE 4.18 and waybar, scaled to the slot; both take the
// picture by name first), the nearest not above the slot (MATE), the smallest
// not below it (Qt's icons in Plasma and LXQt, GNOME's extension).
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

struct SlotCase {
  int slot;
  int picture;
};

class SlotPictureTest : public testing::TestWithParam<SlotCase> {};

// The largest picture that fits unscaled: the one drawn for the slot, or the
// next smaller one, centred.
TEST_P(SlotPictureTest, IsTheLargestHeldSizeThatFits) {
  EXPECT_EQ(framework::SlotPictureSize(GetParam().slot), GetParam().picture) << "slot " << GetParam().slot;
}

INSTANTIATE_TEST_SUITE_P(Slots, SlotPictureTest,
                         testing::Values(SlotCase{12, 16}, SlotCase{16, 16}, SlotCase{20, 16}, SlotCase{22, 22}, SlotCase{23, 22},
                                         SlotCase{24, 24}, SlotCase{30, 24}, SlotCase{32, 32}, SlotCase{42, 32},
                                         SlotCase{44, 44}, SlotCase{46, 44}, SlotCase{48, 48}, SlotCase{62, 48},
                                         SlotCase{64, 64}, SlotCase{128, 64}));

// The theme's index as GTK reads it: folder name -> (size, scale, type).
struct IndexedFolder {
  int size = 0;
  int scale = 1;
  QString type;
};
std::map<QString, IndexedFolder> ReadIndex(const QByteArray& text) {
  std::map<QString, IndexedFolder> folders;
  QStringList listed;
  QString section;
  for (const QByteArray& raw : text.split('\n')) {
    const QString line = QString::fromLatin1(raw).trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      section = line.mid(1, line.size() - 2);
      continue;
    }
    const QString key = line.section(QLatin1Char('='), 0, 0), value = line.section(QLatin1Char('='), 1);
    if (section == QLatin1String("Icon Theme") && key == QLatin1String("Directories")) listed = value.split(QLatin1Char(','));
    if (!listed.contains(section)) continue;
    if (key == QLatin1String("Size")) folders[section].size = value.toInt();
    if (key == QLatin1String("Scale")) folders[section].scale = value.toInt();
    if (key == QLatin1String("Type")) folders[section].type = value;
  }
  EXPECT_EQ(static_cast<qsizetype>(folders.size()), listed.size()) << "every listed folder has its section";
  return folders;
}

// XFCE looks the name up at its slot size times its scale (GTK's rule: a
// fixed-size folder of exactly that size wins and its picture is shown
// unscaled) and scales down only what is larger than the slot. Every even
// slot from 16 to 64 (XFCE's are even), and 22 and 24 at scale 2, get the
// largest picture that fits, unscaled.
TEST(TrayTheme, EverySlotXfceAsksForHasAFolderOfItsSizeWithAPictureThatFits) {
  const auto index = ReadIndex(framework::TrayThemeIndex());
  const auto folders = framework::TrayThemeFolders();
  std::vector<int> asked;
  for (int slot = 16; slot <= 64; slot += 2) asked.push_back(slot);
  asked.insert(asked.end(), {22 * 2, 24 * 2});
  for (int request : asked) {
    const auto exact = std::find_if(folders.begin(), folders.end(), [&](const framework::TrayThemeFolder& f) {
      return f.scale == 1 && f.size == request;
    });
    ASSERT_NE(exact, folders.end()) << "no folder for " << request;
    const IndexedFolder& indexed = index.at(exact->Name());
    EXPECT_EQ(indexed.type, "Fixed") << exact->Name().toStdString() << ": GTK would scale its picture";
    EXPECT_EQ(indexed.size * indexed.scale, request) << exact->Name().toStdString();
    EXPECT_EQ(exact->picture, framework::SlotPictureSize(request)) << request;
  }
}

// GNOME's extension, MATE and swaybar read the system's hicolor index, whose
// folders are of the standard sizes, and scale what they find to their slot:
// each standard folder holds a picture of exactly its size.
TEST(TrayTheme, StandardFoldersHoldPicturesOfTheirOwnSize) {
  std::map<QString, int> standard{{"16x16/apps", 16}, {"22x22/apps", 22}, {"24x24/apps", 24}, {"32x32/apps", 32},
                                  {"48x48/apps", 48}, {"64x64/apps", 64}, {"22x22@2/apps", 44}};
  for (const framework::TrayThemeFolder& folder : framework::TrayThemeFolders()) {
    const auto found = standard.find(folder.Name());
    if (found == standard.end()) continue;
    EXPECT_EQ(folder.picture, found->second) << folder.Name().toStdString();
    standard.erase(found);
  }
  for (const auto& [name, size] : standard) ADD_FAILURE() << name.toStdString() << " missing";
}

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
