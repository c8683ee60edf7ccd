#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include "app/main/DisplaySettings.h"
#include "components/AutoRunner.h"
#include "framework/Application.h"
#include "framework/StdCtrls.h"
#include "framework/Timer.h"
#include "tray/TrayIcon.h"
#include "settings/SettingsFixture.h"

namespace settings_test {
namespace {

using lumitrax::ModalDepth;

// What the window's controls stand for, read from the program's state.
struct Settings {
  bool res, swap, ram, cpu, convert, showFree, autoRun;
  bool operator==(const Settings&) const = default;
};

Settings Current(lumitrax::TfrmMain& f) {
  return {f.imgTrayRes->Active(), f.imgTraySwap->Active(), f.imgTrayRAM->Active(), f.imgTrayCPU->Active(),
          lumitrax::ConvertValues, lumitrax::ShowFree, f.appAutoRunner->AutoRun()};
}

Settings Shown(lumitrax::TfrmMain& f) {
  return {f.chkResInfo->Checked(),       f.chkSwapInfo->Checked(), f.chkRAMInfo->Checked(),
          f.chkCPUInfo->Checked(),       f.chkConvertValues->Checked(), f.optFree->Checked(),
          f.chkAutoStart->Checked()};
}

struct FillCase {
  const char* ini;
  bool autostart;
  const char* shownInterval;
  int interval;
};

class Filling : public SettingsFixture, public testing::WithParamInterface<FillCase> {};

// The controls show the state, an interval outside the limits is brought into
// them and applied, and nothing else changes.
TEST_P(Filling, ShowsTheStateAndChangesNoSetting) {
  WriteIni(GetParam().ini);
  if (GetParam().autostart) SetAutostartValue();
  lumitrax::TfrmMain& form = Form();
  const Settings before = Current(form);
  ASSERT_EQ(before.autoRun, GetParam().autostart);
  OpenSettings([&] {
    EXPECT_EQ(ModalDepth, 1);
    EXPECT_TRUE(MenusWithdrawn());
    EXPECT_EQ(form.edtInterval->Text(), GetParam().shownInterval);
    EXPECT_EQ(form.tmrMain->Interval(), GetParam().interval);
    EXPECT_EQ(Shown(form), before);
    EXPECT_EQ(form.optUsed->Checked(), !before.showFree);
    EXPECT_EQ(Current(form), before);
    EXPECT_EQ(AutostartValueExists(), GetParam().autostart);
    form.ReleaseModal();
    form.Close();
  });
  EXPECT_THAT(boxes, testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, Filling,
    testing::Values(FillCase{"[System]\nRefreshInterval=10\n", false, "50", 50},
                    FillCase{"[System]\nRefreshInterval=0\n", false, "50", 50},
                    FillCase{"[Icons]\nIconCPU=0\nIconSwap=0\n[System]\nRefreshInterval=9000\nConvertValues=1\n"
                             "ShowFree=1\n",
                             true, "5000", 5000},
                    FillCase{"[Icons]\nIconCPU=0\nIconRAM=0\nIconSwap=0\nIconRes=0\n[System]\nRefreshInterval=750\n",
                             false, "750", 750}));

using SettingsWindow = SettingsFixture;

TEST_F(SettingsWindow, TurnedAwayWhileAModalWindowIsOpen) {
  lumitrax::TfrmMain& form = Form();
  ModalDepth = 1;  // the info window is open
  bool shown = false;
  QTimer guard;  // dies with the test: never fires once the handler has returned at once
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    shown = form.Visible();
    if (shown) form.Close();
  });
  guard.start(0);
  form.actOptionsExecute();
  EXPECT_FALSE(shown);
  EXPECT_EQ(ModalDepth, 1);
  EXPECT_TRUE(MenusAttached());
}

TEST_F(SettingsWindow, DoubleClickOnATrayIconWhileOpenDoesNothing) {
  lumitrax::TfrmMain& form = Form();
  OpenSettings([&] {
    form.imgTrayRes->DoubleClick();
    form.imgTrayCPU->DoubleClick();
    EXPECT_EQ(ModalDepth, 1);
    EXPECT_TRUE(form.Visible());
    form.bntOK->click();
  });
  EXPECT_EQ(ModalDepth, 0);
}

TEST_F(SettingsWindow, OkWithAnIndicatorOnSavesAndCloses) {
  WriteIni("[Icons]\nIconCPU=0\n");
  lumitrax::TfrmMain& form = Form();
  OpenSettings([&] {
    form.chkRAMInfo->SetChecked(false);
    form.edtInterval->SetText("1200");
    form.bntOK->click();
  });
  EXPECT_FALSE(form.Visible());
  EXPECT_EQ(ModalDepth, 0);
  EXPECT_TRUE(MenusAttached());
  const std::string ini = ReadIni();
  for (const char* line : {"IconCPU=0", "IconRAM=0", "IconSwap=1", "IconRes=1", "RefreshInterval=1200"})
    EXPECT_NE(ini.find(line), std::string::npos) << line << " in\n" << ini;
  EXPECT_THAT(boxes, testing::IsEmpty());
}

TEST_F(SettingsWindow, CancelledEndQuestionKeepsTheWindowOpen) {
  WriteIni("[System]\nShowSomeNiceMessages=1\n");
  const std::string before = ReadIni();
  lumitrax::TfrmMain& form = Form();
  boxAnswer = framework::IDCANCEL;
  OpenSettings([&] {
    for (framework::TCheckBox* box : {form.chkResInfo, form.chkSwapInfo, form.chkRAMInfo, form.chkCPUInfo})
      box->SetChecked(false);
    form.bntOK->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "Es sind keine Anzeigen ausgewählt. Dadurch wird die Lumitrax beendet. Soeben veränderte "
              "Einstellungen werden nicht gespeichert.");
    EXPECT_EQ(boxes[0].caption, "Lumitrax beenden");
    EXPECT_EQ(boxes[0].flags, framework::MB_OKCANCEL | framework::MB_ICONQUESTION | framework::MB_TOPMOST);
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(ModalDepth, 1);
    EXPECT_TRUE(MenusWithdrawn());
    EXPECT_FALSE(framework::Application().Terminated());
    EXPECT_EQ(ReadIni(), before);

    form.chkRAMInfo->SetChecked(true);
    form.bntOK->click();
  });
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(ModalDepth, 0);
  EXPECT_TRUE(MenusAttached());
  EXPECT_NE(ReadIni().find("IconRAM=1"), std::string::npos);
  EXPECT_NE(ReadIni().find("IconCPU=0"), std::string::npos);
}

// Keys go to the focused control first, as a user's keys do.
void Press(QWidget* control, Qt::Key key) {
  control->setFocus();
  QTest::keyClick(control, key);
}

TEST_F(SettingsWindow, EnterActsAsOkExceptOnAnotherButtonAndEscapeDoesNothing) {
  lumitrax::TfrmMain& form = Form();
  OpenSettings([&] {
    Press(form.chkResInfo, Qt::Key_Escape);
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(ModalDepth, 1);

    Press(form.btnInfo, Qt::Key_Return);
    EXPECT_EQ(infoShown, 1);
    EXPECT_TRUE(form.Visible());
    form.ReleaseModal();  // the info window has closed

    Press(form.edtInterval, Qt::Key_Return);
  });
  EXPECT_FALSE(form.Visible());
  EXPECT_EQ(ModalDepth, 0);
  EXPECT_FALSE(ReadIni().empty());
}

TEST_F(SettingsWindow, EveryChangeTakesEffectAtOnce) {
  lumitrax::TfrmMain& form = Form();
  OpenSettings([&] {
    form.chkSwapInfo->SetChecked(false);
    EXPECT_FALSE(form.imgTraySwap->Active());
    EXPECT_TRUE(form.imgTrayRes->Active());

    form.chkAutoStart->SetChecked(true);
    EXPECT_TRUE(AutostartValueExists());
    form.chkAutoStart->SetChecked(false);
    EXPECT_FALSE(AutostartValueExists());

    form.chkConvertValues->SetChecked(true);
    EXPECT_TRUE(lumitrax::ConvertValues);
    form.optFree->SetChecked(true);
    EXPECT_TRUE(lumitrax::ShowFree);
    form.optUsed->SetChecked(true);
    EXPECT_FALSE(lumitrax::ShowFree);
    EXPECT_FALSE(form.optFree->Checked());
    form.bntOK->click();
  });
}

// Whatever face stands in for "MS Sans Serif", no text loses its end.
TEST_F(SettingsWindow, EveryTextFitsItsControl) {
  lumitrax::TfrmMain& f = Form();
  for (QWidget* control : std::initializer_list<QWidget*>{f.Label2, f.Label4, f.Label5, f.Label1, f.chkResInfo,
                                                          f.chkSwapInfo, f.chkRAMInfo, f.chkCPUInfo, f.chkAutoStart,
                                                          f.chkConvertValues, f.optFree, f.optUsed})
    EXPECT_LE(control->sizeHint().width(), control->width()) << control->property("text").toString().toStdString();
  EXPECT_LE(f.Label3->heightForWidth(f.Label3->width()), f.Label3->height());
  EXPECT_LE(f.Label3->geometry().bottom(), f.edtInterval->geometry().top());
}

TEST_F(SettingsWindow, FocusStartsOnTheIconsGroupAndTabFollowsTheTable) {
  lumitrax::TfrmMain& form = Form();
  OpenSettings([&] {
    EXPECT_EQ(form.Window()->focusWidget(), form.grpIcons);
    std::vector<QWidget*> chain;
    for (QWidget* w = form.grpIcons->nextInFocusChain(); w != form.grpIcons; w = w->nextInFocusChain())
      if (w->focusPolicy() & Qt::TabFocus) chain.push_back(w);
    const std::vector<QWidget*> expected{form.chkResInfo,  form.chkSwapInfo,      form.chkRAMInfo, form.chkCPUInfo,
                                         form.edtInterval, form.chkAutoStart,     form.chkConvertValues,
                                         form.optFree,     form.optUsed,          form.btnInfo,    form.btnQuit,
                                         form.bntOK};
    EXPECT_EQ(chain, expected);
    form.bntOK->click();
  });
}

}  // namespace
}  // namespace settings_test
