// A picture keeps the mouse from a press until its release, also when its
// press handler hides it: the moves and the release still reach its handlers,
// in its own coordinates, and the capture ends with the release or with the
// window.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <QWindow>
#include <string>
#include <vector>

#include "framework/ExtCtrls.h"

namespace {

class PictureCapture : public testing::Test {
 protected:
  QWidget window;
  framework::TImage* picture = new framework::TImage(&window, 30, 20, 40, 10);
  framework::TImage* neighbour = new framework::TImage(&window, 30, 60, 40, 10);
  std::vector<std::string> events;

  void SetUp() override {
    window.resize(120, 100);
    picture->SetOnMouseDown([this](int x, int y) {
      Note("down", x, y);
      picture->hide();
    });
    picture->SetOnMouseMove([this](int x, int y) { Note("move", x, y); });
    picture->SetOnMouseUp([this](int x, int y) { Note("up", x, y); });
    neighbour->SetOnClick([this] { events.push_back("neighbour click"); });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  void Note(const char* what, int x, int y) {
    events.push_back(std::string(what) + " " + std::to_string(x) + "," + std::to_string(y));
  }
  QWindow* Handle() { return window.windowHandle(); }
};

TEST_F(PictureCapture, HiddenPictureGetsTheMovesAndTheReleaseInItsOwnCoordinates) {
  QTest::mousePress(Handle(), Qt::LeftButton, {}, {35, 25});
  QTest::mouseMove(Handle(), {100, 90});
  QTest::mouseRelease(Handle(), Qt::LeftButton, {}, {29, 19});
  // QTest moves the pointer to a release's place before it releases.
  EXPECT_EQ(events, (std::vector<std::string>{"down 5,5", "move 70,70", "move -1,-1", "up -1,-1"}));

  // The capture ended with the release: the next click is the neighbour's.
  events.clear();
  QTest::mouseClick(Handle(), Qt::LeftButton, {}, {40, 65});
  EXPECT_EQ(events, std::vector<std::string>{"neighbour click"});
}

TEST_F(PictureCapture, EndsWhenTheWindowHides) {
  QTest::mousePress(Handle(), Qt::LeftButton, {}, {35, 25});
  window.hide();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::mouseMove(Handle(), {100, 90});
  QTest::mouseRelease(Handle(), Qt::LeftButton, {}, {100, 90});
  EXPECT_EQ(events, std::vector<std::string>{"down 5,5"});
}

}  // namespace
