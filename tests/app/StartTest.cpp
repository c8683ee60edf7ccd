// The start as the form's components load: the autostart component's probe,
// the application behaviour component's run value and single-instance atom,
// and a second instance, which asks to end and leaves the settings alone.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/MainFormFixture.h"
#include "app/main/DisplaySettings.h"
#include "framework/Application.h"
#include "framework/StdCtrls.h"
#include "framework/Timer.h"
#include "tray/TrayIcon.h"

namespace app_test {
namespace {

using platform::RootKey;

struct ProbeCase {
  const char* name;
  bool valueExists;
};

void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.name; }

class AutostartAtStart : public MainFormFixture, public testing::WithParamInterface<ProbeCase> {};

// The window shows what the registry held at start, and the start itself
// neither writes nor removes the value.
TEST_P(AutostartAtStart, TheSettingsWindowShowsWhetherTheValueExists) {
  if (GetParam().valueExists) registry.SetString(RootKey::CurrentUser, kRunKey, "Quobal", Path(kProgramName));
  lumitrax::TfrmMain& form = Form();
  EXPECT_EQ(registry.Get(RootKey::CurrentUser, kRunKey, "Quobal").has_value(), GetParam().valueExists);
  OpenSettings([&] {
    EXPECT_EQ(form.chkAutoStart->Checked(), GetParam().valueExists);
    form.bntOK->click();
  });
  EXPECT_EQ(registry.Get(RootKey::CurrentUser, kRunKey, "Quobal").has_value(), GetParam().valueExists);
}

INSTANTIATE_TEST_SUITE_P(Cases, AutostartAtStart,
                         testing::Values(ProbeCase{"ValueUnderTheUsersRunKey", true}, ProbeCase{"NoValue", false}),
                         [](const auto& test) { return std::string(test.param.name); });

using FirstInstance = MainFormFixture;

TEST_F(FirstInstance, RemovesItsOwnRunValueAndHoldsTheInstanceAtomUntilItEnds) {
  registry.SetString(RootKey::LocalMachine, kRunKey, kProgramName, Path(kProgramName));
  Form();
  EXPECT_FALSE(registry.Get(RootKey::LocalMachine, kRunKey, kProgramName).has_value());
  EXPECT_TRUE(atoms.Exists(kProgramName));
  EXPECT_FALSE(framework::Application().Terminated());
  EndForms();
  EXPECT_FALSE(atoms.Exists(kProgramName));
}

class SecondInstance : public MainFormFixture {
 protected:
  void SetUp() override {
    UseFreshProcessForDeathTests();
    MainFormFixture::SetUp();
  }
};

// The first instance is logging to the same file: the second must neither
// empty it nor apply the settings, and ends as soon as its loop starts.
TEST_F(SecondInstance, AsksToEndAndSkipsTheSettingsLoad) {
  platform::FakeAtoms first(atomTable);
  first.GlobalAddAtom(kProgramName);
  WriteIni("[Icons]\nIconCPU=0\n[System]\nRefreshInterval=1000\nLogging=1\nLogFile=" + LogPath() + "\n");
  EXPECT_EXIT(
      {
        lumitrax::TfrmMain& form = Form();
        std::string problems;
        if (!framework::Application().Terminated()) problems += "the program was not asked to end; ";
        if (form.tmrMain->Interval() != 500 || !form.imgTrayCPU->Active()) problems += "the settings were applied; ";
        if (lumitrax::Logging || TryReadFile(LogPath())) problems += "the log was opened; ";
        for (const std::string& call : atoms.Calls())
          if (call.starts_with("Add")) problems += "the atom was added; ";
        if (framework::Application().Run() != 0) problems += "the message loop did not end at once; ";
        for (tray::TRxTrayIcon* icon : {form.imgTrayRes, form.imgTraySwap, form.imgTrayRAM, form.imgTrayCPU})
          if (icon->IsShown()) problems += "a tray icon is shown; ";
        EndForms();
        if (!first.Exists(kProgramName)) problems += "the first instance's atom is gone; ";
        EndChild(problems);
      },
      testing::ExitedWithCode(0), kChildPassed);
}

}  // namespace
}  // namespace app_test
