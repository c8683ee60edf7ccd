// The settings window's ways to end the program. Asking the application to end
// cannot be undone within a process, so each case runs in a child process of
// its own and reports what it found through its exit status and stderr.
#include <gtest/gtest.h>

#include <string>

#include "app/main/DisplaySettings.h"
#include "framework/Application.h"
#include "framework/StdCtrls.h"
#include "settings/SettingsFixture.h"

namespace settings_test {
namespace {

class SettingsEnd : public SettingsFixture {
 protected:
  void SetUp() override {
    UseFreshProcessForDeathTests();
    SettingsFixture::SetUp();
  }

  void UncheckAllIndicators() {
    lumitrax::TfrmMain& form = Form();
    for (framework::TCheckBox* box : {form.chkResInfo, form.chkSwapInfo, form.chkRAMInfo, form.chkCPUInfo})
      box->SetChecked(false);
  }

  std::string EndedWithoutSaving(const std::string& iniBefore) {
    std::string problems;
    if (!framework::Application().Terminated()) problems += "the program was not asked to end; ";
    if (ReadIni() != iniBefore) problems += "the settings file changed; ";
    if (lumitrax::ModalDepth != 1) problems += "ModalDepth changed; ";
    return problems;
  }
};

TEST_F(SettingsEnd, OkWithNoIndicatorEndsAtOnceWhenMessagesAreOff) {
  WriteIni("[System]\nShowSomeNiceMessages=0\n");
  const std::string before = ReadIni();
  EXPECT_EXIT(
      {
        OpenSettings([&] {
          UncheckAllIndicators();
          Form().bntOK->click();
        });
        EndChild(EndedWithoutSaving(before) + (boxes.empty() ? "" : "a message box was shown; "));
      },
      testing::ExitedWithCode(0), kChildPassed);
}

TEST_F(SettingsEnd, OkWithNoIndicatorEndsWhenTheQuestionIsConfirmed) {
  WriteIni("[System]\nShowSomeNiceMessages=1\n");
  const std::string before = ReadIni();
  boxAnswer = framework::IDOK;
  EXPECT_EXIT(
      {
        OpenSettings([&] {
          UncheckAllIndicators();
          Form().bntOK->click();
        });
        EndChild(EndedWithoutSaving(before) + (boxes.size() == 1 ? "" : "not one question; "));
      },
      testing::ExitedWithCode(0), kChildPassed);
}

// "&Beenden" saves without looking at the indicators, and the interval brought
// into its limits when the window opened is what it saves.
TEST_F(SettingsEnd, QuitSavesTheWindowsStateAndEnds) {
  WriteIni("[System]\nRefreshInterval=10\n");
  EXPECT_EXIT(
      {
        OpenSettings([&] {
          UncheckAllIndicators();
          Form().btnQuit->click();
        });
        std::string problems;
        if (!framework::Application().Terminated()) problems += "the program was not asked to end; ";
        const std::string ini = ReadIni();
        for (const char* line : {"IconCPU=0", "IconRAM=0", "IconSwap=0", "IconRes=0", "RefreshInterval=50"})
          if (ini.find(line) == std::string::npos) problems += std::string(line) + " not saved; ";
        EndChild(problems);
      },
      testing::ExitedWithCode(0), kChildPassed);
}

}  // namespace
}  // namespace settings_test
