/*
 * Tests the OK picture's press and release with one table of mouse steps used twice: once calling
 * the form's btnOKup handlers directly, once sending the same steps as mouse events to the shown
 * window. After each step the table says whether the pressed look must show, meaning btnOKup is
 * hidden and btnOKdown uncovered; btnOKup's Tag is 1 while a press is held. A release closes only
 * within 0..78 by 0..26, borders included. Two further tests check that the mouse returns to the
 * other controls after a release, and that a press cut off by closing leaves nothing pressed for
 * the next showing.
 */
#include <vector>

#include "InfoWindowFixture.h"

namespace {

// One step on the OK picture, in its own coordinates (78 x 26), and whether
// the pressed look shows after it.
struct Step {
  // Press, move and release of the left button at x,y in the picture's coordinates.
  enum Kind { Down, Move, Up } kind;
  int x;
  int y;
  bool pressedLook;
};

struct OkCase {
  const char* name;
  std::vector<Step> steps;
  bool closes;
};

// Lets gtest print a case by its name when it reports a parameter.
std::ostream& operator<<(std::ostream& out, const OkCase& c) { return out << c.name; }

// The limits are inclusive: releases at 78 and 26 close, at 79, 27 and -1 they do not; moving out
// drops the pressed look and moving back in restores it.
const std::vector<OkCase> kOkCases = {
    {"PressAndReleaseInside", {{Step::Down, 39, 13, true}, {Step::Up, 39, 13, false}}, true},
    {"ReleaseOnTopLeftCorner", {{Step::Down, 10, 10, true}, {Step::Up, 0, 0, false}}, true},
    {"ReleaseOnRightBorder", {{Step::Down, 39, 13, true}, {Step::Up, 78, 13, false}}, true},
    {"ReleaseOnBottomBorder", {{Step::Down, 39, 13, true}, {Step::Up, 39, 26, false}}, true},
    {"ReleaseOnBottomRightCorner", {{Step::Down, 39, 13, true}, {Step::Up, 78, 26, false}}, true},
    {"ReleaseRightOfBorder", {{Step::Down, 39, 13, true}, {Step::Up, 79, 13, false}}, false},
    {"ReleaseBelowBorder", {{Step::Down, 39, 13, true}, {Step::Up, 39, 27, false}}, false},
    {"ReleaseLeftOutside", {{Step::Down, 39, 13, true}, {Step::Up, -1, 13, false}}, false},
    {"ReleaseAboveOutside", {{Step::Down, 39, 13, true}, {Step::Up, 39, -1, false}}, false},
    {"LeaveAndReleaseOutside",
     {{Step::Down, 39, 13, true}, {Step::Move, 120, 13, false}, {Step::Up, 120, 40, false}},
     false},
    {"LeaveReturnAndRelease",
     {{Step::Down, 39, 13, true},
      {Step::Move, 120, 13, false},
      {Step::Move, 60, 20, true},
      {Step::Up, 60, 20, false}},
     true},
    {"MovesOnTheBorderStayPressed",
     {{Step::Down, 39, 13, true},
      {Step::Move, 78, 26, true},
      {Step::Move, 0, 26, true},
      {Step::Move, 79, 26, false},
      {Step::Move, 78, 0, true},
      {Step::Up, 78, 0, false}},
     true},
    {"MovesWithoutPressChangeNothing", {{Step::Move, 39, 13, false}, {Step::Move, 200, 13, false}}, false},
    {"LeaveWithoutReturnThenBackOutside",
     {{Step::Down, 39, 13, true},
      {Step::Move, 39, -5, false},
      {Step::Move, 39, -9, false},
      {Step::Up, 39, -9, false}},
     false},
};

// The cases that begin with a press: only then does the window route the mouse.
std::vector<OkCase> PressCases() {
  std::vector<OkCase> cases;
  // front() is read unchecked, so every case needs at least one step; only
  // MovesWithoutPressChangeNothing starts with a move and is left out.
  for (const OkCase& c : kOkCases)
    if (c.steps.front().kind == Step::Down) cases.push_back(c);
  return cases;
}

// The handlers as the picture's events call them.
class OkPictureHandlers : public InfoWindow, public testing::WithParamInterface<OkCase> {};

TEST_P(OkPictureHandlers, FollowThePressAndCloseOnReleaseInside) {
  int number = 0;
  // Mirrors the Tag the form must keep: 1 from a Down to the next Up, 0 otherwise.
  bool held = false;
  for (const Step& step : GetParam().steps) {
    ++number;
    switch (step.kind) {
      case Step::Down: form.btnOKupMouseDown(step.x, step.y); held = true; break;
      case Step::Move: form.btnOKupMouseMove(step.x, step.y); break;
      case Step::Up: form.btnOKupMouseUp(step.x, step.y); held = false; break;
    }
    // Hiding btnOKup is the pressed look, since it uncovers btnOKdown below it.
    EXPECT_EQ(form.btnOKup->isHidden(), step.pressedLook) << "after step " << number;
    EXPECT_EQ(form.btnOKup->Tag, held ? 1 : 0) << "after step " << number;
  }
  EXPECT_EQ(closings, GetParam().closes ? 1 : 0);
  // Every case ends with an Up or never pressed, so the raised look and Tag 0 must be back.
  EXPECT_FALSE(form.btnOKup->isHidden()) << "the raised look returns";
  EXPECT_EQ(form.btnOKup->Tag, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, OkPictureHandlers, testing::ValuesIn(kOkCases),
                         [](const testing::TestParamInfo<OkCase>& param) { return std::string(param.param.name); });

// The same steps as the system delivers them to the shown window: the picture
// hides on the press, and must still get the moves and the release.
class OkPictureMouse : public InfoWindow, public testing::WithParamInterface<OkCase> {};

TEST_P(OkPictureMouse, KeepsGettingTheMouseWhileHidden) {
  Show();
  const OkCase& c = GetParam();
  int number = 0;
  for (const Step& step : c.steps) {
    ++number;
    // Maps picture coordinates to window coordinates; points outside the picture, such as 120,13,
    // map the same way.
    const QPoint at = At(form.btnOKup, QPoint(step.x, step.y));
    switch (step.kind) {
      // After this press btnOKup is hidden, and hit testing would find btnOKdown below it; the
      // later expectations require the moves and the release to reach btnOKup's handling anyway.
      case Step::Down: QTest::mousePress(Handle(), Qt::LeftButton, {}, at); break;
      case Step::Move: QTest::mouseMove(Handle(), at); break;
      case Step::Up: QTest::mouseRelease(Handle(), Qt::LeftButton, {}, at); break;
    }
    EXPECT_EQ(form.btnOKup->isHidden(), step.pressedLook) << "after step " << number;
  }
  // A close requires a release inside, so it happens once or not at all per case.
  EXPECT_EQ(closings, c.closes ? 1 : 0) << "the release runs the close once at most";
  EXPECT_EQ(Closed(), c.closes);
  EXPECT_FALSE(form.btnOKup->isHidden());
  EXPECT_EQ(form.btnOKup->Tag, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, OkPictureMouse, testing::ValuesIn(PressCases()),
                         [](const testing::TestParamInfo<OkCase>& param) { return std::string(param.param.name); });

TEST_F(InfoWindow, OkPictureAfterItsReleaseLeavesTheMouseToTheOtherControls) {
  Show();
  QTest::mousePress(Handle(), Qt::LeftButton, {}, At(form.btnOKup, {39, 13}));
  // Releasing at 120,13, outside the picture, ends the press without closing.
  QTest::mouseRelease(Handle(), Qt::LeftButton, {}, At(form.btnOKup, {120, 13}));
  ASSERT_EQ(closings, 0);
  // The logo must now get its own click and open the web address, so the OK picture no longer
  // holds the mouse.
  QTest::mouseClick(Handle(), Qt::LeftButton, {}, At(form.Image4, {100, 17}));
  EXPECT_EQ(shell.OpenedAddresses, std::vector<std::string>{form.WebAddress});
  EXPECT_FALSE(form.btnOKup->isHidden());
  EXPECT_EQ(closings, 0);
}

TEST_F(InfoWindow, NextShowingStartsRaisedAfterAPressThatNeverEnded) {
  Show();
  QTest::mousePress(Handle(), Qt::LeftButton, {}, At(form.btnOKup, {39, 13}));
  ASSERT_TRUE(form.btnOKup->isHidden());
  // Escape closes while the left button is still down, so no release ever reaches the picture.
  QTest::keyClick(form.Window(), Qt::Key_Escape);  // closed while the button is still held
  ASSERT_EQ(closings, 1);
  ASSERT_TRUE(Closed());

  Show();
  EXPECT_FALSE(form.btnOKup->isHidden());
  EXPECT_EQ(form.btnOKup->Tag, 0);
  // A move and a release with no new press must neither show the pressed look nor close a second
  // time.
  QTest::mouseMove(Handle(), At(form.btnOKup, {39, 13}));
  EXPECT_FALSE(form.btnOKup->isHidden()) << "no press, no pressed look";
  QTest::mouseRelease(Handle(), Qt::LeftButton, {}, At(form.btnOKup, {39, 13}));
  EXPECT_EQ(closings, 1);
}

}  // namespace
