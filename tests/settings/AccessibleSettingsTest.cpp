// What a screen reader is told about the settings window (the AT-SPI check in
// tests/e2e/a11y.sh asks the same of the running program).
#include <gtest/gtest.h>

#include <QAccessible>
#include <QToolButton>

#include "framework/ComCtrls.h"
#include "framework/ExtCtrls.h"
#include "framework/StdCtrls.h"
#include "settings/SettingsFixture.h"
#include "support/AccessibleTree.h"

namespace settings_test {
namespace {

QString NameOf(QObject* object) {
  QAccessibleInterface* node = QAccessible::queryAccessibleInterface(object);
  return node ? node->text(QAccessible::Name) : QString();
}

class AccessibleSettings : public SettingsFixture {};

TEST_F(AccessibleSettings, EveryControlIsNamedAndTheWindowByItsCaption) {
  OpenSettings([&] {
    EXPECT_EQ(support::AccessibilityFaults(Form().Window()), QStringList());
    EXPECT_EQ(NameOf(Form().Window()), QStringLiteral("TOLVAREKIN Lumitrax"));
    EXPECT_EQ(Form().Window()->windowTitle(), QStringLiteral("TOLVAREKIN Lumitrax"));  // WM_NAME on X11
    Form().Close();
  });
}

TEST_F(AccessibleSettings, TheArrowsSayWhatTheyDoToTheInterval) {
  QStringList arrows;
  for (QToolButton* arrow : Form().udInterval->findChildren<QToolButton*>()) arrows << NameOf(arrow);
  EXPECT_EQ(arrows, QStringList({QStringLiteral("Abfrage-Intervall erhöhen"),
                                 QStringLiteral("Abfrage-Intervall verringern")}));
  EXPECT_EQ(NameOf(Form().edtInterval), QStringLiteral("Abfrage alle"));
}

TEST_F(AccessibleSettings, EachEmblemIsNamedAfterItsPart) {
  const std::pair<framework::TImage*, const char*> emblems[] = {{Form().Image6, "Symbol für Systemresourcen"},
                                                               {Form().Image5, "Symbol für Auslagerungsdatei"},
                                                               {Form().Image3, "Symbol für RAM-Auslastung"},
                                                               {Form().Image2, "Symbol für Prozessor(en)auslastung"}};
  for (const auto& [emblem, name] : emblems) EXPECT_EQ(NameOf(emblem), QString::fromUtf8(name));
}

}  // namespace
}  // namespace settings_test
