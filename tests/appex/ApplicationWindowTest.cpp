// The framework's application window: lookup by caption, the procedure chain,
// the taskbar state and the messages the program's windows give rise to.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <memory>
#include <vector>

#include "framework/ApplicationWindow.h"

using namespace framework;

namespace {

// One call a window procedure received; the defaulted equality lets EXPECT_EQ compare whole
// recorded vectors at once.
struct Sent {
  unsigned msg;
  std::uintptr_t wParam;
  std::intptr_t lParam;
  bool operator==(const Sent&) const = default;
};

// Builds a procedure that appends every message to sent and answers the fixed value; sent is
// captured by reference, so the vector has to outlive both the procedure and any window holding
// it.
WndProc Recorder(std::vector<Sent>& sent, std::intptr_t answer = 0) {
  return [&sent, answer](unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
    sent.push_back({msg, wParam, lParam});
    return answer;
  };
}

}  // namespace

// Lookup matches the whole caption ignoring case, prefers the newest live window, falls back to an
// older one once the newer is destroyed, and follows SetCaption.
TEST(ApplicationWindowFind, FindsTheLatestLiveWindowByCaptionWithoutRegardToCase) {
  EXPECT_EQ(FindWindow("Lumitrax"), nullptr);
  auto first = std::make_unique<ApplicationWindow>("Lumitrax");
  auto other = std::make_unique<ApplicationWindow>("Other");
  EXPECT_EQ(FindWindow("LUMITRAX"), first.get());
  // A prefix of the caption is no match.
  EXPECT_EQ(FindWindow("Lumi"), nullptr);

  // Same caption in another case, created later, so it wins over first.
  auto second = std::make_unique<ApplicationWindow>("lumitrax");
  EXPECT_EQ(FindWindow("Lumitrax"), second.get());
  // Destroying the newer window must drop it from the lookup, leaving first as the only match.
  second.reset();
  EXPECT_EQ(FindWindow("Lumitrax"), first.get());

  first->SetCaption("Renamed");
  EXPECT_EQ(FindWindow("Lumitrax"), nullptr);
  EXPECT_EQ(FindWindow("renamed"), first.get());
}

// With no procedure installed the window answers 0, and calling an empty procedure answers 0 as
// well.
TEST(ApplicationWindowProc, TheDefaultProcedureAnswersZero) {
  ApplicationWindow window("Lumitrax");
  EXPECT_EQ(window.SendMessage(WM_USER + 1, 1, 2), 0);
  EXPECT_EQ(CallWindowProc(WndProc(), WM_USER, 0, 0), 0);
}

TEST(ApplicationWindowProc, ReplacingHandsBackThePreviousProcedureForChaining) {
  std::vector<Sent> original;
  std::vector<Sent> hooked;
  WndProc previous;
  ApplicationWindow window("Lumitrax");  // sends WM_DESTROY when it goes: declared last
  window.SetWindowProc(Recorder(original, 7));
  // The hook records the message, forwards it through previous to the recorder answering 7, and
  // adds 1, so the send answers 8.
  previous = window.SetWindowProc([&](unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
    hooked.push_back({msg, wParam, lParam});
    return CallWindowProc(previous, msg, wParam, lParam) + 1;
  });

  EXPECT_EQ(window.SendMessage(0x0401, 3, -4), 8);
  EXPECT_EQ(hooked, (std::vector<Sent>{{0x0401, 3, -4}}));
  EXPECT_EQ(original, hooked);

  // Putting previous back takes the hook out of the chain: the send answers 7 and hooked stays at
  // one entry.
  window.SetWindowProc(previous);
  EXPECT_EQ(window.SendMessage(0x0402, 0, 0), 7);
  EXPECT_EQ(hooked.size(), 1u);
}

TEST(ApplicationWindowProc, AProcedureMayPutItsPredecessorBackWhileItRuns) {
  std::vector<Sent> original;
  WndProc previous;
  ApplicationWindow window("Lumitrax");
  window.SetWindowProc(Recorder(original, 5));
  // The hook swaps itself out on its first call and still forwards through previous, so the first
  // send goes hook then recorder, the second reaches the recorder directly, and both answer 5.
  previous = window.SetWindowProc([&](unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
    window.SetWindowProc(previous);  // destroys the stored copy of this procedure
    return CallWindowProc(previous, msg, wParam, lParam);
  });
  EXPECT_EQ(window.SendMessage(WM_USER + 1, 0, 0), 5);
  EXPECT_EQ(window.SendMessage(WM_USER + 2, 0, 0), 5);
  EXPECT_EQ(original.size(), 2u);
}

// The window lives in an inner block so its destructor runs before the check; sent is declared
// outside and outlives it.
TEST(ApplicationWindowProc, DestructionSendsWmDestroyOnceThroughTheChain) {
  std::vector<Sent> sent;
  {
    ApplicationWindow window("Lumitrax");
    window.SetWindowProc(Recorder(sent));
  }
  // Exactly one WM_DESTROY with zero parameters reaches the installed procedure.
  EXPECT_EQ(sent, (std::vector<Sent>{{WM_DESTROY, 0, 0}}));
}

// ShowWindow answers whether the taskbar entry was shown before the call: hiding twice answers
// true then false, restoring answers false then true, and a null window answers false.
TEST(ApplicationWindowShow, HideAndRestoreReportTheStateBefore) {
  ApplicationWindow window("Lumitrax");
  EXPECT_TRUE(window.TaskbarShown());
  EXPECT_TRUE(ShowWindow(&window, SW_HIDE));
  EXPECT_FALSE(window.TaskbarShown());
  EXPECT_FALSE(ShowWindow(&window, SW_HIDE));
  EXPECT_FALSE(ShowWindow(&window, SW_RESTORE));
  EXPECT_TRUE(window.TaskbarShown());
  EXPECT_TRUE(ShowWindow(&window, SW_RESTORE));
  EXPECT_FALSE(ShowWindow(nullptr, SW_RESTORE));
}

// The program's own windows (offscreen platform) give rise to the messages.
class ApplicationWindowEvents : public ::testing::Test {
 protected:
  // Installed in the constructor so every message raised by the widgets in a test body is
  // recorded.
  ApplicationWindowEvents() { window.SetWindowProc(Recorder(sent)); }
  // Collects the wParam of each recorded message with the given id, in the order they were sent.
  std::vector<unsigned> Messages(unsigned msg) const {
    std::vector<unsigned> found;
    for (const Sent& s : sent)
      if (s.msg == msg) found.push_back(static_cast<unsigned>(s.wParam));
    return found;
  }
  std::vector<Sent> sent;
  ApplicationWindow window{"Lumitrax"};  // after sent: its WM_DESTROY is recorded
};

TEST_F(ApplicationWindowEvents, ShowingOrMovingATopLevelWindowSendsWindowPosChanged) {
  QWidget top;
  QWidget child(&top);
  top.show();
  EXPECT_FALSE(Messages(WM_WINDOWPOSCHANGED).empty());

  // Cleared so only messages caused by the child's hide and show are checked.
  sent.clear();
  child.hide();
  child.show();  // not a top-level window
  EXPECT_TRUE(Messages(WM_WINDOWPOSCHANGED).empty());

  // The move is delivered through posted events, which sendPostedEvents flushes before the check.
  top.move(top.pos() + QPoint(40, 30));
  QCoreApplication::sendPostedEvents();
  EXPECT_FALSE(Messages(WM_WINDOWPOSCHANGED).empty());
}

// Setting the minimised state a second time adds no message, and leaving it via showNormal or
// showMaximized adds no WM_SIZE either.
TEST_F(ApplicationWindowEvents, MinimisingATopLevelWindowSendsSizeMinimizedOnce) {
  QWidget top;
  top.show();
  sent.clear();
  top.showMinimized();
  top.setWindowState(Qt::WindowMinimized);
  EXPECT_EQ(Messages(WM_SIZE), std::vector<unsigned>{SIZE_MINIMIZED});
  top.showNormal();
  top.showMaximized();
  EXPECT_EQ(Messages(WM_SIZE), std::vector<unsigned>{SIZE_MINIMIZED});
}

// Sent when the program as a whole turns active or inactive, not for each
// change of state. The platform's notice is played by emitting Qt's signal.
TEST_F(ApplicationWindowEvents, ActivateAppFollowsTheProgramsActiveState) {
  auto* app = qGuiApp;
  // Starts from a known inactive state, then clears, so the first Active below counts as a change.
  emit app->applicationStateChanged(Qt::ApplicationInactive);
  sent.clear();
  emit app->applicationStateChanged(Qt::ApplicationActive);
  emit app->applicationStateChanged(Qt::ApplicationActive);
  emit app->applicationStateChanged(Qt::ApplicationHidden);
  emit app->applicationStateChanged(Qt::ApplicationInactive);
  emit app->applicationStateChanged(Qt::ApplicationActive);
  // Trace: Active gives 1, the repeated Active nothing, Hidden gives 0, Inactive nothing since the
  // program is already inactive, Active gives 1.
  EXPECT_EQ(Messages(WM_ACTIVATEAPP), (std::vector<unsigned>{1, 0, 1}));
}
