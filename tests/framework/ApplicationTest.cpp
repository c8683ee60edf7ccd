/*
 * Tests how exception messages are prepared for display, how SafeCall shows caught exceptions
 * through the message box hook, and how TTimer starts and stops. Tests replace the message box
 * with a hook so nothing waits for a user, then restore the previous hook and clear the
 * application's remembered exception so later tests start clean.
 */
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include "framework/Application.h"
#include "framework/Dialogs.h"
#include "framework/Exception.h"
#include "framework/SafeCall.h"
#include "framework/Timer.h"

namespace {

struct DisplayCase {
  std::string message;
  std::string shown;
};

class ExceptionDisplayText : public testing::TestWithParam<DisplayCase> {};

TEST_P(ExceptionDisplayText, AppendsAFullStopAfterCharactersThatSortAfterIt) {
  EXPECT_EQ(framework::ExceptionDisplayText(GetParam().message), GetParam().shown);
}

// A full stop is added when the last character sorts after '.', as digits, letters and '/' do;
// '!', ')' and '.' itself sort before or equal to it and get none, and an empty message stays
// empty.
INSTANTIATE_TEST_SUITE_P(Messages, ExceptionDisplayText,
                         testing::Values(DisplayCase{"E/A-Fehler 105", "E/A-Fehler 105."},
                                         DisplayCase{"Can't load USER.EXE!", "Can't load USER.EXE!"},
                                         DisplayCase{"schon ein Punkt.", "schon ein Punkt."},
                                         DisplayCase{"(Klammer)", "(Klammer)"},
                                         DisplayCase{"Datei /tmp/x", "Datei /tmp/x."},
                                         DisplayCase{"Größe", "Größe."}, DisplayCase{"", ""}));

// While a box is on screen, further errors are dropped, and a lasting fault is
// shown once until it is cleared.
TEST(ExceptionDisplay, ShowsOneBoxAtATimeAndALastingFaultOnce) {
  std::vector<std::string> shown;
  auto previous = framework::SetMessageBoxHook([&](std::string_view text, std::string_view, unsigned) {
    shown.emplace_back(text);
    // An error raised while the box is open must be dropped rather than shown in a second box; the
    // expected list has no entry for it.
    framework::SafeCall([] { throw framework::Exception("raised while the box is open"); });
    return framework::IDOK;
  });
  auto& application = framework::Application();
  application.ClearRepeatedException();
  framework::SafeCall([] { throw framework::Exception("Fehler A"); });
  // The same message again, before any clearing, counts as the lasting fault and is not shown.
  framework::SafeCall([] { throw framework::Exception("Fehler A"); });
  application.ClearRepeatedException();
  framework::SafeCall([] { throw framework::Exception("Fehler A"); });
  // A different message is shown even without clearing, and a std::runtime_error is shown as well.
  framework::SafeCall([] { throw std::runtime_error("Fehler B"); });
  framework::SetMessageBoxHook(previous);
  application.ClearRepeatedException();
  EXPECT_EQ(shown, (std::vector<std::string>{"Fehler A.", "Fehler A.", "Fehler B."}));
}

TEST(Timer, IntervalZeroStopsItAndAChangedIntervalRestartsIt) {
  framework::TComponent owner(nullptr);
  framework::TTimer& timer = *owner.Make<framework::TTimer>();
  // A nonzero interval starts the timer, zero stops it, and disabling stops it too.
  timer.SetInterval(500);
  EXPECT_TRUE(timer.IsRunning());
  timer.SetInterval(0);
  EXPECT_FALSE(timer.IsRunning());
  timer.SetInterval(20);
  EXPECT_TRUE(timer.IsRunning());
  timer.SetEnabled(false);
  EXPECT_FALSE(timer.IsRunning());
}

// Ticks go on while a tick's error box is open.
TEST(Timer, KeepsTickingWhileATicksErrorBoxIsOpen) {
  framework::TComponent owner(nullptr);
  framework::TTimer& timer = *owner.Make<framework::TTimer>();
  int ticks = 0;
  int ticksDuringBox = 0;
  auto previous = framework::SetMessageBoxHook([&](std::string_view, std::string_view, unsigned) {
    const int before = ticks;
    QEventLoop loop;
    // The hook runs its own event loop for 300 ms, as a real modal box would, and counts the ticks
    // that arrive meanwhile.
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
    ticksDuringBox = ticks - before;
    return framework::IDOK;
  });
  framework::Application().ClearRepeatedException();
  timer.SetOnTimer([&] {
    if (++ticks == 1) throw framework::Exception("erster Tick");
  });
  timer.SetInterval(20);
  QEventLoop wait;
  QTimer::singleShot(600, &wait, &QEventLoop::quit);
  wait.exec();
  timer.SetInterval(0);
  framework::SetMessageBoxHook(previous);
  framework::Application().ClearRepeatedException();
  // At a 20 ms interval, 300 ms holds about 15 ticks; more than 3 shows the tick's own error box
  // did not block the timer.
  EXPECT_GT(ticksDuringBox, 3);
}

}  // namespace
