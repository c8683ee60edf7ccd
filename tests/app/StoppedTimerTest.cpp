// A stored interval that stops the timer: the icons still come once, so that
// the settings window, which sets a working interval, can be reached.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/MainFormFixture.h"
#include "framework/StdCtrls.h"
#include "framework/Timer.h"
#include "tray/TrayIcon.h"

namespace app_test {
namespace {

struct IntervalCase {
  const char* stored;
  bool refreshedAtStart;
};

void PrintTo(const IntervalCase& c, std::ostream* os) { *os << "RefreshInterval=" << c.stored; }

class StoredInterval : public MainFormFixture, public testing::WithParamInterface<IntervalCase> {};

TEST_P(StoredInterval, IconsGetAPictureAtStartOnlyWhenTheTimerStandsStill) {
  WriteIni(std::string("[System]\nRefreshInterval=") + GetParam().stored + "\n");
  lumitrax::TfrmMain& form = Form();
  for (tray::TRxTrayIcon* icon : {form.imgTraySwap, form.imgTrayRes, form.imgTrayRAM, form.imgTrayCPU}) {
    EXPECT_EQ(icon->IsShown(), GetParam().refreshedAtStart);
    EXPECT_EQ(icon->Hint().empty(), !GetParam().refreshedAtStart);
  }
  EXPECT_EQ(timerRanAtStart, !GetParam().refreshedAtStart);
}

INSTANTIATE_TEST_SUITE_P(Table, StoredInterval,
                         testing::Values(IntervalCase{"0", true}, IntervalCase{"-20", true},
                                         IntervalCase{"10", false}, IntervalCase{"500", false}));

// Reached through its icons, the window gives the timer its lowest interval.
TEST_F(StoredInterval, TheSettingsWindowThenStartsTheTimerAt50) {
  WriteIni("[System]\nRefreshInterval=0\n");
  lumitrax::TfrmMain& form = Form();
  form.tmrMain->SetEnabled(true);  // the fixture holds it back; the program does not
  ASSERT_TRUE(form.imgTrayRes->IsShown());
  EXPECT_FALSE(form.tmrMain->IsRunning());
  OpenSettings([&] {
    EXPECT_EQ(form.edtInterval->Text(), "50");
    EXPECT_TRUE(form.tmrMain->IsRunning());
    form.bntOK->click();
  });
  EXPECT_EQ(form.tmrMain->Interval(), 50);
}

}  // namespace
}  // namespace app_test
