// Boxes and modal forms stay within the user's reach: a box stands above the
// open stay-on-top form and takes the focus, its buttons are German, and a
// modal form that is minimised comes back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

#include "framework/Application.h"
#include "framework/Dialogs.h"
#include "framework/Forms.h"

namespace {

// Runs `inside` once the next modal window's loop runs; fails the test if it never did.
class WhenModal {
 public:
  // A zero-delay single-shot timer fires in the first event loop that runs, which is the modal
  // loop the caller enters next.
  explicit WhenModal(std::function<void()> inside) {
    timer_.setSingleShot(true);
    // ran_ is set before the callback runs, so a failing assertion inside still counts as having
    // run.
    QObject::connect(&timer_, &QTimer::timeout, [this, inside = std::move(inside)] {
      ran_ = true;
      inside();
    });
    timer_.start(0);
  }
  // The check runs on destruction, so a WhenModal must outlive the modal call it waits for.
  ~WhenModal() { EXPECT_TRUE(ran_) << "no modal loop ran"; }

 private:
  QTimer timer_;
  bool ran_ = false;
};

// Sorted, so the comparison does not depend on the order in which the box lays out its buttons.
QStringList ButtonTexts(const QMessageBox& box) {
  QStringList texts;
  for (const QAbstractButton* button : box.buttons()) texts << button->text();
  texts.sort();
  return texts;
}

struct BoxCase {
  const char* name;
  unsigned flags;
  QStringList buttons;
  const char* pressed;  // nullptr: the Escape key
  int result;
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class BoxOverForm : public testing::TestWithParam<BoxCase> {
 protected:
  BoxOverForm() {
    form.SetClientSize(200, 100);
    form.SetStayOnTop(true);
  }
  ~BoxOverForm() override {
    // Closes a form left open by a failed assertion so it cannot leak into the next test.
    if (form.Visible()) form.Close();
  }
  framework::TForm form{nullptr};
};

TEST_P(BoxOverForm, StandsAboveTheFormWithTheFocusAndGermanButtons) {
  const BoxCase& c = GetParam();
  int result = -1;
  // The outer callback runs in the form's modal loop and opens the box; the inner one runs in the
  // box's own modal loop.
  WhenModal inForm([&] {
    WhenModal inBox([&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      // The box must be transient for the open form so the window system keeps it above the form.
      EXPECT_EQ(box->parentWidget(), form.Window()) << "not the form's transient";
      EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
      EXPECT_TRUE(QTest::qWaitForWindowActive(box));
      EXPECT_EQ(ButtonTexts(*box), c.buttons);
      if (c.pressed) {
        // Clicks the button whose German text matches; the Escape path instead checks which result
        // the box maps Escape to.
        for (QAbstractButton* button : box->buttons())
          if (button->text() == QLatin1String(c.pressed)) button->click();
      } else {
        QTest::keyClick(box, Qt::Key_Escape);
      }
    });
    result = framework::MessageBox("Text", "Caption", c.flags);
    // Closing the form ends its modal loop so ShowModal returns.
    form.Close();
  });
  form.ShowModal();
  EXPECT_EQ(result, c.result);
}

// Escape gives IDOK for an OK-only box and IDCANCEL when there is a cancel button; MB_TOPMOST is
// optional, as a box over the form must be on top either way.
INSTANTIATE_TEST_SUITE_P(
    Flags, BoxOverForm,
    testing::Values(
        BoxCase{"ErrorOk", framework::MB_OK | framework::MB_ICONERROR, {"OK"}, "OK", framework::IDOK},
        BoxCase{"ErrorEscape", framework::MB_OK | framework::MB_ICONERROR, {"OK"}, nullptr, framework::IDOK},
        BoxCase{"QuestionOk", framework::MB_OKCANCEL | framework::MB_ICONQUESTION | framework::MB_TOPMOST,
                {"Abbrechen", "OK"}, "OK", framework::IDOK},
        BoxCase{"QuestionCancel", framework::MB_OKCANCEL | framework::MB_ICONQUESTION | framework::MB_TOPMOST,
                {"Abbrechen", "OK"}, "Abbrechen", framework::IDCANCEL},
        BoxCase{"QuestionEscape", framework::MB_OKCANCEL | framework::MB_ICONQUESTION, {"Abbrechen", "OK"},
                nullptr, framework::IDCANCEL}),
    [](const auto& test) { return std::string(test.param.name); });

// Without an open form the box stands on its own, still on top.
TEST(Box, WithoutAFormStandsOnTopOnItsOwn) {
  WhenModal inBox([] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parentWidget(), nullptr);
    EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
    // Return presses the default button, here the only one, OK.
    QTest::keyClick(box, Qt::Key_Return);
  });
  EXPECT_EQ(framework::MessageBox("Text", "Caption", framework::MB_OK), framework::IDOK);
}

TEST(ModalForm, MinimisedComesBackAndTheApplicationBringsItToTheFront) {
  framework::TForm form(nullptr);
  form.SetClientSize(200, 100);
  bool restoredAfterMinimise = false;
  bool restoredByApplication = false;
  WhenModal inForm([&] {
    QWidget* window = form.Window();
    window->showMinimized();
    // Waits up to 2 s for the form to restore itself after being minimised.
    restoredAfterMinimise = QTest::qWaitFor([window] { return !window->isMinimized(); }, 2000);
    // The application's call restores it at once, before the form's own undoing runs.
    window->setWindowState(Qt::WindowMinimized);
    framework::Application().BringToFront();
    // Checked at once with no event processing, so only BringToFront can have restored it.
    restoredByApplication = !window->isMinimized();
    form.Close();
  });
  form.ShowModal();
  EXPECT_TRUE(restoredAfterMinimise);
  EXPECT_TRUE(restoredByApplication);
}

}  // namespace
