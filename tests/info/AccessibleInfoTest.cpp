// What a screen reader and a keyboard user get of the info window: its drawn
// texts as names, the link with its address and actions, the hidden button
// named by what it does, and keys that reach the memo and the link menu.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "framework/Menus.h"
#include "framework/StdCtrls.h"
#include "info/InfoWindowFixture.h"
#include "support/AccessibleTree.h"

namespace {

QAccessibleInterface* Node(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

TEST_F(InfoWindow, EveryControlIsNamedAndTheDrawnTextsAreReadable) {
  Show();
  EXPECT_EQ(support::AccessibilityFaults(form.Window()), QStringList());
  EXPECT_EQ(Node(form.Window())->text(QAccessible::Name), QStringLiteral("Lumitrax"));
  EXPECT_EQ(Node(form.imgOK)->text(QAccessible::Name), QStringLiteral("Lumitrax Version 1.0"));
  EXPECT_EQ(Node(form.Image1)->text(QAccessible::Name), QStringLiteral("Lumitrax"));
  EXPECT_EQ(Node(form.Memo1)->text(QAccessible::Name), QStringLiteral("Nutzungsbedingungen"));
  EXPECT_TRUE(Node(form.Memo1)->state().readOnly);
  EXPECT_EQ(Node(form.Button1)->text(QAccessible::Name), QStringLiteral("Schließen"));
}

TEST_F(InfoWindow, ThePressedOkLookIsDecorationOnly) {
  Show();
  EXPECT_TRUE(Node(form.btnOKdown)->state().invisible);
  EXPECT_FALSE(Node(form.btnOKup)->state().invisible);
}

TEST_F(InfoWindow, TheLogoIsALinkToTheWebAddressThatOpensItAndOffersItsMenu) {
  form.WebAddress = "http://example.org/x/";
  Show();
  QAccessibleInterface* link = Node(form.Image4);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->role(), QAccessible::Link);
  EXPECT_EQ(link->text(QAccessible::Name), QStringLiteral("Lumitrax Software"));
  EXPECT_EQ(link->text(QAccessible::Description), QStringLiteral("http://example.org/x/"));
  QAccessibleActionInterface* actions = link->actionInterface();
  ASSERT_NE(actions, nullptr);
  actions->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(shell.OpenedAddresses, std::vector<std::string>{"http://example.org/x/"});
  actions->doAction(QAccessibleActionInterface::showMenuAction());
  EXPECT_TRUE(form.mnuPopInfo->Native()->isVisible());
  form.mnuPopInfo->Native()->hide();
}

TEST_F(InfoWindow, TheCloseBoxesAreButtonsThatClose) {
  Show();
  QAccessibleInterface* box = Node(form.Image3);
  EXPECT_EQ(box->role(), QAccessible::Button);
  box->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(closings, 1);
}

TEST_F(InfoWindow, TheMenuKeyOnTheFocusedButtonOffersTheLinkMenu) {
  Show();
  form.Button1->setFocus();
  QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(1, 1), form.Button1->mapToGlobal(QPoint(1, 1)));
  QApplication::sendEvent(form.Button1, &menuKey);
  EXPECT_TRUE(form.mnuPopInfo->Native()->isVisible());
  form.mnuPopInfo->Native()->hide();
  EXPECT_EQ(closings, 0);
}

struct ScrollKey {
  const char* name;
  Qt::Key key;
  int (*expected)(const QScrollBar& bar, int from);
};

void PrintTo(const ScrollKey& c, std::ostream* os) { *os << c.name; }

class InfoScrollKeys : public InfoWindow, public testing::WithParamInterface<ScrollKey> {};

// From the middle of the terms, keys pressed on the one tab stop scroll the
// memo and leave the window open.
TEST_P(InfoScrollKeys, ScrollTheMemoFromTheFocusedButton) {
  Show();
  QScrollBar* bar = form.Memo1->verticalScrollBar();
  ASSERT_GE(bar->maximum(), 4) << "the terms fit without scrolling";
  const int middle = bar->maximum() / 2;
  bar->setValue(middle);
  QTest::keyClick(form.Button1, GetParam().key);
  EXPECT_EQ(bar->value(), std::clamp(GetParam().expected(*bar, middle), 0, bar->maximum()));
  EXPECT_EQ(closings, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, InfoScrollKeys,
    testing::Values(ScrollKey{"Down", Qt::Key_Down, [](const QScrollBar& b, int from) { return from + b.singleStep(); }},
                    ScrollKey{"Up", Qt::Key_Up, [](const QScrollBar& b, int from) { return from - b.singleStep(); }},
                    ScrollKey{"PageDown", Qt::Key_PageDown,
                              [](const QScrollBar& b, int from) { return from + b.pageStep(); }},
                    ScrollKey{"Home", Qt::Key_Home, [](const QScrollBar&, int) { return 0; }},
                    ScrollKey{"End", Qt::Key_End, [](const QScrollBar& b, int) { return b.maximum(); }}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
