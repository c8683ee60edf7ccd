/*
 * Checks the spin control attached to a numeric field: each case sets the field's text, steps once
 * or sends one key, and compares the text that results. The fixture builds both controls on one
 * parent with the range 50..5000, a step of 10 and thousands grouping. The expected texts show
 * that steps stop at either end, that grouped output uses a dot as the separator, and that grouped
 * input such as "1.000" is read back as a number before stepping.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "framework/ComCtrls.h"
#include "framework/StdCtrls.h"

namespace {

// The interval field's up-down: 50..5000 in steps of 10, grouped, no wrapping.
class UpDownOnField {
 protected:
  // Members are built in declaration order (parent, then edit, then upDown), so the field exists
  // before the up-down is given its address.
  UpDownOnField() : edit(&parent, "500", 88, 48, 49, 21), upDown(&parent, &edit, 137, 48, 15, 21) {
    upDown.SetRange(50, 5000);
    upDown.SetIncrement(10);
    upDown.SetThousands(true);
  }

  QWidget parent;
  framework::TEdit edit;
  framework::TUpDown upDown;
};

struct StepCase {
  const char* text;
  // Passed straight to Step; the cases use +1 for up and -1 for down.
  int direction;
  const char* expected;
};

class IntervalUpDown : public UpDownOnField, public testing::TestWithParam<StepCase> {};

TEST_P(IntervalUpDown, Steps) {
  edit.SetText(GetParam().text);
  // Stepping is clamped, not wrapped: "4990" plus 10 gives 5000, shown as "5.000", and "50" minus
  // 10 stays "50".
  upDown.Step(GetParam().direction);
  EXPECT_EQ(edit.Text(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, IntervalUpDown,
                         testing::Values(StepCase{"500", +1, "510"}, StepCase{"60", -1, "50"},
                                         StepCase{"50", -1, "50"}, StepCase{"4990", +1, "5.000"},
                                         StepCase{"5000", +1, "5.000"}, StepCase{"990", +1, "1.000"},
                                         StepCase{"1000", -1, "990"}, StepCase{"1.000", +1, "1.010"}));

// With the focus in the field, the keys step as the arrows do; other keys, and
// the arrow keys with Shift, Ctrl or Alt, are left to the field.
struct KeyCase {
  const char* text;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  const char* expected;
};

class UpDownKeys : public UpDownOnField, public testing::TestWithParam<KeyCase> {};

TEST_P(UpDownKeys, StepLikeTheArrows) {
  const KeyCase& c = GetParam();
  edit.SetText(c.text);
  // The caret is put after the first digit so a key the field keeps has a visible effect: Delete
  // on "500" removes the second character and leaves "50".
  edit.setCursorPosition(1);
  QTest::keyClick(&edit, c.key, c.modifiers);
  EXPECT_EQ(edit.Text(), c.expected);
}

// PageUp and PageDown move by the same 10 as the arrows. "4995" up would be 5005 and clamps to
// "5.000"; "55" down would be 45 and clamps to "50". The keypad flag still steps, while Shift
// leaves "500" untouched.
INSTANTIATE_TEST_SUITE_P(
    Table, UpDownKeys,
    testing::Values(KeyCase{"500", Qt::Key_Up, Qt::NoModifier, "510"},
                    KeyCase{"500", Qt::Key_Down, Qt::NoModifier, "490"},
                    KeyCase{"500", Qt::Key_PageUp, Qt::NoModifier, "510"},
                    KeyCase{"500", Qt::Key_PageDown, Qt::NoModifier, "490"},
                    KeyCase{"4995", Qt::Key_Up, Qt::NoModifier, "5.000"},
                    KeyCase{"5000", Qt::Key_PageUp, Qt::NoModifier, "5.000"},
                    KeyCase{"50", Qt::Key_Down, Qt::NoModifier, "50"},
                    KeyCase{"55", Qt::Key_PageDown, Qt::NoModifier, "50"},
                    KeyCase{"500", Qt::Key_Up, Qt::KeypadModifier, "510"},
                    KeyCase{"500", Qt::Key_Up, Qt::ShiftModifier, "500"},
                    KeyCase{"500", Qt::Key_Delete, Qt::NoModifier, "50"}));

}  // namespace
