#include <gtest/gtest.h>

#include <QTest>

#include "framework/ComCtrls.h"
#include "framework/StdCtrls.h"
#include "framework/Timer.h"
#include "settings/SettingsFixture.h"

namespace settings_test {
namespace {

struct IntervalCase {
  const char* typed;
  const char* shown;
  int interval;
};

class IntervalField : public SettingsFixture, public testing::WithParamInterface<IntervalCase> {};

// Every text ends as a clean number from 50 to 5000 in the field and the timer.
TEST_P(IntervalField, TextIsReducedLimitedAndApplied) {
  lumitrax::TfrmMain& form = Form();
  form.edtInterval->SetText(GetParam().typed);
  EXPECT_EQ(form.edtInterval->Text(), GetParam().shown);
  EXPECT_EQ(form.tmrMain->Interval(), GetParam().interval);
}

INSTANTIATE_TEST_SUITE_P(
    Table, IntervalField,
    testing::Values(IntervalCase{"250", "250", 250}, IntervalCase{"7", "50", 50}, IntervalCase{"12a", "50", 50},
                    IntervalCase{"1.000", "1000", 1000}, IntervalCase{"$1F4", "500", 500},
                    IntervalCase{"9000", "5000", 5000}, IntervalCase{"-300", "50", 50},
                    IntervalCase{"99999999999", "5000", 5000}, IntervalCase{"2 5 0 ms", "250", 250},
                    // No number at all reads as 0, which the limit turns into 50.
                    IntervalCase{"", "50", 50}, IntervalCase{"abc", "50", 50}, IntervalCase{"$", "50", 50}));

using IntervalKeys = SettingsFixture;

// Each keystroke is limited at once, so typing over the text starts from 50.
TEST_F(IntervalKeys, EveryKeystrokeIsLimited) {
  lumitrax::TfrmMain& form = Form();
  form.edtInterval->selectAll();
  QTest::keyClicks(form.edtInterval, "7");
  EXPECT_EQ(form.edtInterval->Text(), "50");
  QTest::keyClicks(form.edtInterval, "00");
  EXPECT_EQ(form.edtInterval->Text(), "5000");
  QTest::keyClick(form.edtInterval, Qt::Key_Backspace);
  EXPECT_EQ(form.edtInterval->Text(), "500");
  EXPECT_EQ(form.tmrMain->Interval(), 500);
}

using SettingsUpDown = SettingsFixture;

TEST_F(SettingsUpDown, GroupingIsWrittenBackPlainAndEndsStop) {
  lumitrax::TfrmMain& form = Form();
  form.edtInterval->SetText("990");
  form.udInterval->Step(+1);
  EXPECT_EQ(form.edtInterval->Text(), "1000");
  EXPECT_EQ(form.tmrMain->Interval(), 1000);
  form.edtInterval->SetText("5000");
  form.udInterval->Step(+1);
  EXPECT_EQ(form.edtInterval->Text(), "5000");
  form.edtInterval->SetText("50");
  form.udInterval->Step(-1);
  EXPECT_EQ(form.edtInterval->Text(), "50");
  EXPECT_EQ(form.tmrMain->Interval(), 50);
}

// The keys go through the same handler as typing: grouping written back plain.
TEST_F(SettingsUpDown, UpAndDownKeysInTheFieldStepTheTimer) {
  lumitrax::TfrmMain& form = Form();
  form.edtInterval->SetText("990");
  QTest::keyClick(form.edtInterval, Qt::Key_Up);
  EXPECT_EQ(form.edtInterval->Text(), "1000");
  EXPECT_EQ(form.tmrMain->Interval(), 1000);
  QTest::keyClick(form.edtInterval, Qt::Key_PageDown);
  QTest::keyClick(form.edtInterval, Qt::Key_Down);
  EXPECT_EQ(form.edtInterval->Text(), "980");
  EXPECT_EQ(form.tmrMain->Interval(), 980);
}

}  // namespace
}  // namespace settings_test
