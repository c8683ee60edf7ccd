// One face for the whole program: the forms' dialog font, taken by menus,
// tooltips and message boxes too.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMenu>
#include <QMessageBox>
#include <QToolTip>

#include "framework/Forms.h"

namespace {

TEST(DialogFont, IsTheInstalledFaceOfArialsMetricsAtElevenPixels) {
  // The assertion stops the test early, since the later checks would only fail on a fallback face.
  ASSERT_TRUE(QFontDatabase::hasFamily(QStringLiteral("Liberation Sans")))
      << "the installation must bring fonts-liberation";
  const QFont font = framework::DialogFont();
  EXPECT_EQ(font.family(), QStringLiteral("Liberation Sans"));
  // QFontInfo reports the face actually resolved, so this catches a silent substitution that the
  // requested family would hide.
  EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Liberation Sans")) << "the face text is drawn with";
  EXPECT_EQ(font.pixelSize(), framework::kDialogFontPixels);
  EXPECT_GE(framework::kDialogFontPixels, framework::kLegibleFontPixels);
}

TEST(DialogFont, MenusTooltipsAndBoxesUseIt) {
  const QFont before = QApplication::font();
  framework::UseDialogFontThroughout();
  const QFont dialog = framework::DialogFont();
  QMenu menu;
  QMessageBox box;
  for (const QFont& font : {menu.font(), box.font(), QToolTip::font()}) {
    EXPECT_EQ(font.family(), dialog.family());
    EXPECT_EQ(font.pixelSize(), dialog.pixelSize());
  }
  // Restores the application font so later tests in the process see the original one.
  QApplication::setFont(before);
}

}  // namespace
