#include <gtest/gtest.h>

#include <QWidget>

#include "framework/ComCtrls.h"
#include "framework/StdCtrls.h"

namespace {

// The interval field's up-down: 50..5000 in steps of 10, grouped, no wrapping.
struct StepCase {
  const char* text;
  int direction;
  const char* expected;
};

class IntervalUpDown : public testing::TestWithParam<StepCase> {
 protected:
  IntervalUpDown() : edit(&parent, "500", 88, 48, 49, 21), upDown(&parent, &edit, 137, 48, 15, 21) {
    upDown.SetRange(50, 5000);
    upDown.SetIncrement(10);
    upDown.SetThousands(true);
  }

  QWidget parent;
  framework::TEdit edit;
  framework::TUpDown upDown;
};

TEST_P(IntervalUpDown, Steps) {
  edit.SetText(GetParam().text);
  upDown.Step(GetParam().direction);
  EXPECT_EQ(edit.Text(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, IntervalUpDown,
                         testing::Values(StepCase{"500", +1, "510"}, StepCase{"60", -1, "50"},
                                         StepCase{"50", -1, "50"}, StepCase{"4990", +1, "5.000"},
                                         StepCase{"5000", +1, "5.000"}, StepCase{"990", +1, "1.000"},
                                         StepCase{"1000", -1, "990"}, StepCase{"1.000", +1, "1.010"}));

}  // namespace
