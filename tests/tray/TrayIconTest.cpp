/*
 * Checks the tray icon's logic that needs no bus: how a hint becomes the shown tooltip, when the
 * icon counts as shown, when a tooltip is forwarded to the trays, and what a double click runs.
 * Each test makes its icon, actions and menus under one TComponent owner.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QImage>

#include "framework/Actions.h"
#include "framework/Menus.h"
#include "tray/TrayIcon.h"

namespace {

// A plain 16 by 16 picture, enough to give the icon a picture.
QIcon Picture() {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::red);
  return QIcon(QPixmap::fromImage(image));
}

struct ToolTipCase {
  std::string hint;
  QString shown;
};

class TrayToolTipTest : public testing::TestWithParam<ToolTipCase> {};

TEST_P(TrayToolTipTest, ShowsThePartBeforeTheBarUpTo63Characters) {
  EXPECT_EQ(tray::TrayToolTip(GetParam().hint), GetParam().shown);
}

// Both cuts are checked: 64 a's lose one, 70 a's before a bar lose the bar's part and 7 more, and
// an empty hint stays empty.
INSTANTIATE_TEST_SUITE_P(
    Hints, TrayToolTipTest,
    testing::Values(ToolTipCase{"RAM: 25 % frei", "RAM: 25 % frei"},
                    ToolTipCase{"vorn|hinten", "vorn"},
                    ToolTipCase{std::string(63, 'a'), QString(63, 'a')},
                    ToolTipCase{std::string(64, 'a'), QString(63, 'a')},
                    ToolTipCase{std::string(70, 'a') + "|b", QString(63, 'a')},
                    ToolTipCase{"", ""}));

TEST(TrayIcon, IsShownOnlyWhileActiveAndWithAPicture) {
  framework::TComponent owner(nullptr);
  tray::TRxTrayIcon& icon = *owner.Make<tray::TRxTrayIcon>();
  EXPECT_TRUE(icon.Active());
  EXPECT_FALSE(icon.IsShown()) << "an icon without a picture is never shown";
  icon.SetIcon(Picture());
  EXPECT_TRUE(icon.IsShown());
  icon.SetActive(false);
  EXPECT_FALSE(icon.IsShown());
  icon.SetActive(true);
  EXPECT_TRUE(icon.IsShown()) << "switched on again, it comes back with its old picture";
}

// Records what the icon hands on to the trays.
class ForwardRecordingIcon : public tray::TRxTrayIcon {
 public:
  using TRxTrayIcon::TRxTrayIcon;
  std::vector<std::string> forwarded;

 protected:
  // Records each forwarded tooltip, then calls the base so the icon still hands it on as usual.
  void ForwardToolTip(const QString& toolTip) override {
    forwarded.push_back(toolTip.toStdString());
    TRxTrayIcon::ForwardToolTip(toolTip);
  }
};

TEST(TrayIcon, ForwardsAHintOnlyWhenItChanges) {
  framework::TComponent owner(nullptr);
  ForwardRecordingIcon& icon = *owner.Make<ForwardRecordingIcon>();
  icon.SetHint("eins");
  icon.SetHint("eins");
  EXPECT_EQ(icon.ShownToolTip(), "eins");
  icon.SetHint("zwei|drei");
  icon.SetHint("zwei|drei");
  EXPECT_EQ(icon.Hint(), "zwei|drei");
  EXPECT_EQ(icon.ShownToolTip(), "zwei");
  // Four SetHint calls give two forwards: a repeated hint forwards nothing, and "zwei|drei"
  // forwards only its shown part.
  EXPECT_EQ(icon.forwarded, (std::vector<std::string>{"eins", "zwei"}));
}

// The double-click runs the menu's enabled default item, else the icon's own handler.
TEST(TrayIcon, DoubleClickPrefersTheMenusDefaultItem) {
  framework::TComponent owner(nullptr);
  std::vector<std::string> ran;
  auto* options = owner.Make<framework::TAction>("&Einstellungen", [&] { ran.push_back("default item"); });
  auto* other = owner.Make<framework::TAction>("&Beenden", [&] { ran.push_back("other item"); });
  auto* menu = owner.Make<framework::TPopupMenu>();
  framework::TMenuItem& defaultItem = menu->Add(options, /*isDefault=*/true);
  menu->Add(other);
  tray::TRxTrayIcon& icon = *owner.Make<tray::TRxTrayIcon>();
  icon.SetOnDblClick([&] { ran.push_back("own handler"); });

  // With no menu the icon's own handler runs; once the menu is set its default item wins, and when
  // that item is disabled the own handler runs again.
  icon.DoubleClick();
  icon.SetPopupMenu(menu);
  icon.DoubleClick();
  defaultItem.Native()->setEnabled(false);
  icon.DoubleClick();
  EXPECT_EQ(ran, (std::vector<std::string>{"own handler", "default item", "own handler"}));
}

}  // namespace
