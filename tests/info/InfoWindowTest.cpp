/*
 * Drives the info window through the shared fixture and its counted closing rule. Closing is tried
 * by the OK click, by keys from either focus, by the system's close request and by the title
 * boxes; the logo's left click and its right-button link menu act through the fake shell. Further
 * tests check the memo text, the stacking of the controls, and the window's flags, client size and
 * placement. Modal tests queue their actions on a zero-delay timer before calling ShowModal,
 * because ShowModal returns only once the window has closed; the others use Show and drive the
 * window step by step.
 */
#include <algorithm>

#include <QApplication>
#include <QScreen>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "InfoWindowFixture.h"
#include "framework/Menus.h"
#include "framework/StdCtrls.h"

namespace {

using Strings = std::vector<std::string>;

TEST_F(InfoWindow, CloseRunsTheClosingRuleOnceAndEndsTheModalRun) {
  // The zero-delay timer fires inside the loop ShowModal runs, so the click lands while the window
  // is shown; called before ShowModal it would hit a hidden window, and after it the test would
  // never get there.
  QTimer::singleShot(0, [this] { form.imgOKClick(); });
  form.ShowModal();  // returns only when the window has closed
  EXPECT_EQ(closings, 1);
  EXPECT_TRUE(Closed());
}

TEST_F(InfoWindow, EachShowingClosesOnceMore) {
  // Three modal runs on the same form; a count rising by exactly one per showing means the closing
  // rule neither stops after the first close nor runs twice.
  for (int showing = 1; showing <= 3; ++showing) {
    QTimer::singleShot(0, [this] { form.imgOKClick(); });
    form.ShowModal();
    EXPECT_EQ(closings, showing);
  }
}

struct KeyCase {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  // Whether the window must have closed after this key.
  bool closes;
};

class InfoWindowKeys : public InfoWindow, public testing::WithParamInterface<KeyCase> {};

// Button1 has the focus when the window opens; a click into the memo moves it there.
TEST_P(InfoWindowKeys, EnterAndEscapeCloseFromEitherFocus) {
  const KeyCase& c = GetParam();
  // Both controls are tried in one test, so a key that closes only while one of them has the focus
  // fails.
  for (QWidget* focus : {static_cast<QWidget*>(form.Button1), static_cast<QWidget*>(form.Memo1)}) {
    // Reset for each focus so each pass counts only its own close; the hide at the end lets the
    // next Show start from a hidden window.
    closings = 0;
    Show();
    focus->setFocus();
    QTest::keyClick(focus, c.key, c.modifiers);
    EXPECT_EQ(closings, c.closes ? 1 : 0) << focus->metaObject()->className();
    EXPECT_EQ(Closed(), c.closes) << focus->metaObject()->className();
    form.Window()->hide();
  }
}

// Plain Escape, Return and keypad Enter close; the same keys held with Shift, Ctrl or Alt, and an
// ordinary letter, must not.
INSTANTIATE_TEST_SUITE_P(
    Table, InfoWindowKeys,
    testing::Values(KeyCase{"Escape", Qt::Key_Escape, Qt::NoModifier, true},
                    KeyCase{"Return", Qt::Key_Return, Qt::NoModifier, true},
                    KeyCase{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, true},
                    KeyCase{"ShiftEscape", Qt::Key_Escape, Qt::ShiftModifier, false},
                    KeyCase{"CtrlEscape", Qt::Key_Escape, Qt::ControlModifier, false},
                    KeyCase{"AltReturn", Qt::Key_Return, Qt::AltModifier, false},
                    KeyCase{"CtrlReturn", Qt::Key_Return, Qt::ControlModifier, false},
                    KeyCase{"ShiftEnter", Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier, false},
                    KeyCase{"Letter", Qt::Key_A, Qt::NoModifier, false}),
    [](const testing::TestParamInfo<KeyCase>& param) { return std::string(param.param.name); });

TEST_F(InfoWindow, ButtonOneTakesTheFocusWhenShown) {
  Show();
  // Making the window active lets focusWidget report where the focus went on showing.
  QApplication::setActiveWindow(form.Window());
  EXPECT_EQ(form.Window()->focusWidget(), form.Button1);
  EXPECT_TRUE(form.Button1->isDefault());
  EXPECT_FALSE(form.Memo1->focusPolicy() & Qt::TabFocus) << "the memo is no tab stop";
}

TEST_F(InfoWindow, CloseRequestOfTheSystemClosesAsTheControlsDo) {
  Show();
  // QWidget::close raises the same close event the system sends; the closing rule must still run
  // once.
  form.Window()->close();
  EXPECT_EQ(closings, 1);
  EXPECT_TRUE(Closed());
}

class InfoWindowBoxes : public InfoWindow, public testing::WithParamInterface<int> {};

TEST_P(InfoWindowBoxes, ClickOnATitleBoxCloses) {
  Show();
  // Parameter 2 picks Image2 and any other value Image3; 6,6 lies near the middle of a 13 by 13
  // box.
  framework::TImage* box = GetParam() == 2 ? form.Image2 : form.Image3;
  // Events go to the native window at window coordinates, so Qt's hit testing picks the control as
  // it would for a real click.
  QTest::mouseClick(Handle(), Qt::LeftButton, {}, At(box, {6, 6}));
  EXPECT_EQ(closings, 1);
  EXPECT_TRUE(Closed());
}

INSTANTIATE_TEST_SUITE_P(Image, InfoWindowBoxes, testing::Values(2, 3));

TEST_F(InfoWindow, TitleStripPressDoesNotClose) {
  Show();
  // 30,7 lies inside the 326 by 14 title strip.
  QTest::mouseClick(Handle(), Qt::LeftButton, {}, At(form.Image1, {30, 7}));
  EXPECT_EQ(closings, 0);
  EXPECT_FALSE(Closed());
}

TEST_F(InfoWindow, LogoClickOpensTheWebAddressAtOnce) {
  form.WebAddress = "https://www.example.org/tools/";
  Show();
  QTest::mouseClick(Handle(), Qt::LeftButton, {}, At(form.Image4, {120, 17}));
  // Exactly one opening, of the address set just before; nothing copied and no close.
  EXPECT_EQ(shell.OpenedAddresses, Strings{"https://www.example.org/tools/"});
  EXPECT_TRUE(shell.ClipboardTexts.empty());
  EXPECT_EQ(closings, 0);
}

TEST_F(InfoWindow, LogoRightButtonShowsTheLinkMenuAndOpensNothing) {
  Show();
  const QPoint at = At(form.Image4, {120, 17});
  QTest::mouseClick(Handle(), Qt::RightButton, {}, at);
  // Native gives the QMenu behind the framework menu; its visibility shows the popup opened.
  EXPECT_TRUE(form.mnuPopInfo->Native()->isVisible());
  EXPECT_TRUE(shell.OpenedAddresses.empty());
  // Hidden here so the popup does not outlast the test.
  form.mnuPopInfo->Native()->hide();
}

// The menu is a window of its own; the modal run of the info window must not block it.
TEST_F(InfoWindow, LinkMenuWorksDuringTheModalRun) {
  // All steps run in one callback inside the modal loop: right-click the logo, wait for the popup,
  // click the copy-mail item at its centre, then close so ShowModal returns.
  QTimer::singleShot(0, [this] {
    QTest::mouseClick(Handle(), Qt::RightButton, {}, At(form.Image4, {120, 17}));
    QMenu* menu = form.mnuPopInfo->Native();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {},
                      menu->actionGeometry(form.mnuCopyMail->Native()).center());
    form.imgOKClick();
  });
  form.ShowModal();
  // The mail address copied once and nothing opened shows the click reached that item through the
  // modal run.
  EXPECT_EQ(shell.ClipboardTexts, Strings{form.MailAddress});
  EXPECT_TRUE(shell.OpenedAddresses.empty());
}

TEST_F(InfoWindow, LinkMenuItemsInOrderWithTheirCaptions) {
  Strings captions;
  // Separators are written as "-" so the expected list shows where they stand.
  for (QAction* action : form.mnuPopInfo->Native()->actions())
    captions.push_back(action->isSeparator() ? "-" : action->text().toStdString());
  // Each & marks the letter Qt takes as the item's accelerator.
  EXPECT_EQ(captions, (Strings{"Adresse im &Browser öffnen", "Adresse &kopieren", "-", "e-Mail an Adresse &senden",
                               "&e-Mail-Adresse kopieren"}));
}

TEST_F(InfoWindow, LinkMenuDefaultItemIsGotoUrlInBold) {
  // The framework's default item and the QMenu's default action must agree, and only that item is
  // drawn bold.
  EXPECT_EQ(form.mnuPopInfo->DefaultItem(), form.mnuGotoURL);
  EXPECT_EQ(form.mnuPopInfo->Native()->defaultAction(), form.mnuGotoURL->Native());
  EXPECT_TRUE(form.mnuGotoURL->Native()->font().bold());
  for (const framework::TMenuItem* item : {form.mnuCopyURL, form.mnuGotoMail, form.mnuCopyMail})
    EXPECT_FALSE(item->Native()->font().bold());
}

struct MenuCase {
  const char* name;
  // A pointer to member, so each row names which of the form's four items it triggers.
  framework::TMenuItem* lumitrax::TfrmInfo::*item;
  Strings opened;
  Strings copied;
};

class InfoWindowMenu : public InfoWindow, public testing::WithParamInterface<MenuCase> {};

TEST_P(InfoWindowMenu, ItemOpensOrCopiesItsAddress) {
  // Addresses differing from the defaults show each item reads the current fields.
  form.WebAddress = "http://www.example.net/meter/";
  form.MailAddress = "meter@example.net";
  (form.*GetParam().item)->Native()->trigger();
  EXPECT_EQ(shell.OpenedAddresses, GetParam().opened);
  EXPECT_EQ(shell.ClipboardTexts, GetParam().copied);
  EXPECT_EQ(closings, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Items, InfoWindowMenu,
    testing::Values(MenuCase{"mnuGotoURL", &lumitrax::TfrmInfo::mnuGotoURL, {"http://www.example.net/meter/"}, {}},
                    MenuCase{"mnuCopyURL", &lumitrax::TfrmInfo::mnuCopyURL, {}, {"http://www.example.net/meter/"}},
                    MenuCase{"mnuGotoMail", &lumitrax::TfrmInfo::mnuGotoMail, {"mailto:meter@example.net"}, {}},
                    MenuCase{"mnuCopyMail", &lumitrax::TfrmInfo::mnuCopyMail, {}, {"meter@example.net"}}),
    [](const testing::TestParamInfo<MenuCase>& param) { return std::string(param.param.name); });

TEST_F(InfoWindow, FailedOpeningReportsNothing) {
  // A failing open is still recorded for both items, but no modal message box may appear and the
  // window must stay open.
  shell.OpenResult = false;
  Show();
  form.mnuGotoURLClick();
  form.mnuGotoMailClick();
  EXPECT_EQ(shell.OpenedAddresses.size(), 2u);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(closings, 0);
}

std::string MemoText(const lumitrax::TfrmInfo& form) { return form.Memo1->toPlainText().toStdString(); }

bool EndsWith(const std::string& text, const std::string& end) {
  // Compares the tail from text.size() - end.size(); the size check first keeps that unsigned
  // subtraction from wrapping for short text.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST_F(InfoWindow, MemoEndsWithTheAddresses) {
  // Before any showing the memo ends with the default addresses; after new ones and a Show it ends
  // with those, so the memo is refilled on showing.
  EXPECT_TRUE(EndsWith(MemoText(form), "\nInternet: http://www.example.com/lumitrax/\ne-Mail: lumitrax@example.com"))
      << MemoText(form);
  form.WebAddress = "https://example.org/x/";
  form.MailAddress = "x@example.org";
  Show();
  EXPECT_TRUE(EndsWith(MemoText(form), "\nInternet: https://example.org/x/\ne-Mail: x@example.org")) << MemoText(form);
}

TEST_F(InfoWindow, MemoHoldsTheTermsOfUseReadOnly) {
  const std::string text = MemoText(form);
  for (const char* part : {"Freeware", "gewerblich", "Haftungsausschluss", "Weitergabe"})
    EXPECT_NE(text.find(part), std::string::npos) << part;
  // Newlines plus one, so the last line counts even without a final newline.
  const auto lines = std::count(text.begin(), text.end(), '\n') + 1;
  EXPECT_GE(lines, 15);
  EXPECT_LE(lines, 25);
  EXPECT_TRUE(form.Memo1->isReadOnly());
}

// Hiding the raised OK picture must uncover the pressed one; the memo must
// cover Button1, and every control must lie over the face.
TEST_F(InfoWindow, ControlsLieInTheirOrder) {
  Show();
  // 39,13 is the middle of the 78 by 26 OK picture.
  const QPoint ok = At(form.btnOKup, {39, 13});
  EXPECT_EQ(form.Window()->childAt(ok), form.btnOKup);
  form.btnOKup->hide();
  // childAt finds the topmost visible child, so the pressed picture must lie directly under the
  // raised one.
  EXPECT_EQ(form.Window()->childAt(ok), form.btnOKdown);
  form.btnOKup->show();
  // Memo1 is a scroll area, so the child found under Button1's middle is its viewport, not the
  // memo itself.
  EXPECT_EQ(form.Window()->childAt(At(form.Button1, {37, 12})), form.Memo1->viewport());
  EXPECT_TRUE(form.Memo1->geometry().contains(form.Button1->geometry()));
  EXPECT_EQ(form.Window()->childAt(At(form.Image4, {1, 1})), form.Image4);
  EXPECT_EQ(form.Window()->childAt(At(form.Image1, {1, 1})), form.Image1);
  // At 330,200 in window coordinates, right of the memo, only the face may be found.
  EXPECT_EQ(form.Window()->childAt(QPoint(330, 200)), form.imgOK) << "beside the memo, the face";
}

TEST_F(InfoWindow, WindowIsABorderlessTopmostFaceOfItsClientSize) {
  Show();
  // 368 by 373 is the face picture's size.
  EXPECT_EQ(form.Client()->size(), QSize(368, 373));
  EXPECT_TRUE(form.Window()->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(form.Window()->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(InfoWindow, CentredTheFirstTimeOnlyAfterThatWhereLeft) {
  Show();
  const QRect screen = form.Window()->screen()->geometry();
  // Up to two pixels of Manhattan distance allow for rounding when the sizes are odd.
  EXPECT_LE((form.Window()->frameGeometry().center() - screen.center()).manhattanLength(), 2);
  form.Window()->hide();
  // Moved while hidden; the next Show must keep this place instead of centring again.
  form.Window()->move(10, 20);
  Show();
  EXPECT_EQ(form.Window()->pos(), QPoint(10, 20));
}

}  // namespace
