// The two modal windows and the tray: ModalDepth, the menus withdrawn while a
// window is open and given back when the last one closes, and the tray's
// double-click and right-click, which do nothing meanwhile.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include <QMenu>
#include <QTimer>

#include "support/MainFormFixture.h"
#include "framework/Actions.h"
#include "framework/Menus.h"
#include "framework/StdCtrls.h"
#include "framework/Timer.h"
#include "tray/TrayIcon.h"

namespace app_test {
namespace {

using lumitrax::ModalDepth;

// Walks the tray popup menu's items and returns the one bound to the given action, or nullptr if
// no item carries it.
const framework::TMenuItem* TrayMenuItem(lumitrax::TfrmMain& form, const framework::TAction* action) {
  for (const auto& item : form.mnuPopMain->Items())
    if (item->Action() == action) return item.get();
  return nullptr;
}

using TrayAndModal = MainFormFixture;

TEST_F(TrayAndModal, InfoFromTheTrayMenuGivesTheMenusBackWhenClosed) {
  lumitrax::TfrmMain& form = Form();
  lumitrax::TfrmInfo& info = Info();
  const framework::TMenuItem* item = TrayMenuItem(form, form.actInfo);
  // Stops here on a missing item so that the modal run never clicks through a null pointer.
  ASSERT_NE(item, nullptr);
  // The first lambda opens the info window from the tray item; the second runs while that window
  // is open and closes it through its OK image.
  RunModal(
      info, [&] { item->Click(); },
      [&] {
        EXPECT_EQ(ModalDepth, 1);
        EXPECT_TRUE(MenusWithdrawn());
        // Opened from the tray, the info window leaves the settings window hidden.
        EXPECT_FALSE(form.Visible());
        info.imgOKClick();
      });
  EXPECT_EQ(ModalDepth, 0);
  EXPECT_TRUE(MenusAttached());
}

TEST_F(TrayAndModal, InfoOverTheSettingsKeepsTheMenusWithdrawnUntilOk) {
  lumitrax::TfrmMain& form = Form();
  lumitrax::TfrmInfo& info = Info();
  OpenSettings([&] {
    RunModal(
        info, [&] { form.btnInfo->click(); },
        [&] {
          EXPECT_EQ(ModalDepth, 2);
          EXPECT_TRUE(MenusWithdrawn());
          info.imgOKClick();
        });
    // Closing info only takes one level off: the settings window is still open, so the menus stay
    // withdrawn until its OK.
    EXPECT_EQ(ModalDepth, 1);
    EXPECT_TRUE(MenusWithdrawn());
    EXPECT_TRUE(form.Visible());
    form.bntOK->click();
  });
  EXPECT_EQ(ModalDepth, 0);
  EXPECT_TRUE(MenusAttached());
  EXPECT_TRUE(TryReadFile(IniPath()).has_value()) << "OK saves the settings";
}

TEST_F(TrayAndModal, WhileIdleADoubleClickOpensTheSettingsAndARightClickShowsTheMenu) {
  lumitrax::TfrmMain& form = Form();
  // While no window is open, a right-click on any tray icon shows the popup menu; it is hidden
  // again before the double-click check.
  form.imgTrayRAM->ContextClick(QPoint(20, 20));
  EXPECT_TRUE(form.mnuPopMain->Native()->isVisible());
  form.mnuPopMain->Native()->hide();

  RunModal(
      form, [&] { form.imgTrayCPU->DoubleClick(); },
      [&] {
        EXPECT_EQ(ModalDepth, 1);
        form.bntOK->click();
      });
  EXPECT_EQ(ModalDepth, 0);
  EXPECT_TRUE(MenusAttached());
}

// Which windows a case opens; the case's depth is the ModalDepth expected while they are open.
enum class Open { Settings, InfoFromTray, InfoOverSettings };

struct OpenCase {
  const char* name;
  Open open;
  int depth;
};

void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class TrayWhileModal : public MainFormFixture, public testing::WithParamInterface<OpenCase> {
 protected:
  // Opens the case's windows, runs `inside` in the innermost one, and closes
  // them through their own controls.
  void WithWindowsOpen(const std::function<void()>& inside) {
    lumitrax::TfrmMain& form = Form();
    lumitrax::TfrmInfo& info = Info();
    // Closes the info window after the body, so every case ends by closing its windows through
    // their own controls.
    const auto insideInfo = [&] {
      inside();
      info.imgOKClick();
    };
    switch (GetParam().open) {
      case Open::Settings:
        OpenSettings([&] {
          inside();
          form.bntOK->click();
        });
        break;
      case Open::InfoFromTray:
        RunModal(info, [&] { form.actInfo->Execute(); }, insideInfo);
        break;
      case Open::InfoOverSettings:
        // Info's modal run is nested inside the settings window's, which gives depth 2.
        OpenSettings([&] {
          RunModal(info, [&] { form.btnInfo->click(); }, insideInfo);
          form.bntOK->click();
        });
        break;
    }
  }
};

TEST_P(TrayWhileModal, DoubleClickAndRightClickDoNothing) {
  lumitrax::TfrmMain& form = Form();
  WithWindowsOpen([&] {
    EXPECT_EQ(ModalDepth, GetParam().depth);
    EXPECT_TRUE(MenusWithdrawn());
    const bool settingsShown = form.Visible();
    // State that a new filling of the settings window would show.
    form.tmrMain->SetInterval(770);
    form.imgTrayCPU->SetActive(false);
    // The settings window's controls exist once it was opened; the info
    // window opened from the tray finds them not made yet.
    const bool controlsMade = form.edtInterval != nullptr;
    const std::string shownInterval = controlsMade ? form.edtInterval->Text() : "";
    const bool shownCpu = controlsMade && form.chkCPUInfo->Checked();
    // A settings window opened again would run a loop of its own: closed here.
    bool anotherLoop = false;
    // A zero-delay single-shot timer can only fire if a loop runs events during the clicks, that
    // is, if a nested settings loop starts; it then records this and closes the form so the test
    // cannot hang.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
      anotherLoop = true;
      form.Close();
    });
    guard.start(0);

    for (tray::TRxTrayIcon* icon : {form.imgTrayRes, form.imgTraySwap, form.imgTrayRAM, form.imgTrayCPU}) {
      icon->DoubleClick();
      icon->ContextClick(QPoint(20, 20));
    }
    // Stopped before the outer loop resumes, so the guard cannot fire later and be mistaken for a
    // nested loop.
    guard.stop();

    EXPECT_FALSE(anotherLoop);
    EXPECT_FALSE(form.mnuPopMain->Native()->isVisible());
    EXPECT_EQ(ModalDepth, GetParam().depth);
    EXPECT_EQ(form.Visible(), settingsShown);
    if (controlsMade) {
      EXPECT_EQ(form.edtInterval->Text(), shownInterval);
      EXPECT_EQ(form.chkCPUInfo->Checked(), shownCpu);
    } else {
      // Without an earlier settings window, the controls must still not exist after the clicks.
      EXPECT_EQ(form.edtInterval, nullptr) << "a turned-away double-click made the settings window";
    }
  });
  // Once every window has closed through its own control, the depth is back at zero and the menus
  // are attached again.
  EXPECT_EQ(ModalDepth, 0);
  EXPECT_TRUE(MenusAttached());
}

INSTANTIATE_TEST_SUITE_P(Cases, TrayWhileModal,
                         testing::Values(OpenCase{"SettingsWindow", Open::Settings, 1},
                                         OpenCase{"InfoFromTheTray", Open::InfoFromTray, 1},
                                         OpenCase{"InfoOverTheSettings", Open::InfoOverSettings, 2}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace app_test
