// The settings window's face in the installed font: Liberation Sans at its
// full size, and the labels' texts on the line of their neighbours' texts.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QImage>
#include <QStyle>
#include <QStyleOptionButton>

#include "framework/ComCtrls.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "settings/SettingsFixture.h"

namespace settings_test {
namespace {

// The last row of `area` (window coordinates) that holds a dark pixel: the
// baseline of a text without descenders; -1 when the area is blank.
int Baseline(const QImage& image, const QRect& area) {
  for (int y = area.bottom(); y >= area.top(); --y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixelColor(x, y).lightness() < 100) return y;
  return -1;
}

// Columns `from` to `to` pixels right of where a control's text starts, over
// the control's height, in window coordinates.
QRect TextColumns(const QWidget* control, const QWidget* window, int textLeft, int from, int to) {
  const QPoint origin = control->mapTo(window, QPoint(textLeft, 0));
  return QRect(origin.x() + from, origin.y(), to - from, control->height());
}

using SettingsFace = SettingsFixture;

TEST_F(SettingsFace, UsesLiberationSansAtFullSize) {
  ASSERT_TRUE(QFontDatabase::hasFamily(QStringLiteral("Liberation Sans")))
      << "the installation must bring fonts-liberation";
  lumitrax::TfrmMain& form = Form();
  EXPECT_EQ(form.Window()->font().family(), QStringLiteral("Liberation Sans"));
  EXPECT_EQ(form.Window()->font().pixelSize(), framework::kDialogFontPixels);
}

TEST_F(SettingsFace, LabelsStandOnTheLineOfTheirNeighbours) {
  lumitrax::TfrmMain& form = Form();
  QWidget* window = form.Window();
  window->show();
  const QImage image = window->grab().toImage();
  const QFontMetrics metrics(window->font());
  const auto advance = [&](const char* text) { return metrics.horizontalAdvance(QString::fromUtf8(text)); };

  // "Werte anzeigen:" beside "frei": "Werte" and "rei" have no descender (an
  // accelerator line runs under the "f").
  QStyleOptionButton radio;
  radio.initFrom(form.optFree);
  radio.text = form.optFree->text();
  const int radioText = form.optFree->style()->subElementRect(QStyle::SE_RadioButtonContents, &radio, form.optFree).left();
  const int label1 = Baseline(image, TextColumns(form.Label1, window, 0, 0, advance("Werte")));
  const int free = Baseline(image, TextColumns(form.optFree, window, radioText, advance("f"), advance("frei")));
  ASSERT_GT(label1, 0);
  EXPECT_EQ(label1, free);

  // "Abfrage alle" and "Millisekunden" beside the field's "500" ("Ab" and "Mi"
  // have no descender); the field's text lies inside its 2-pixel frame.
  const QRect field = QRect(form.edtInterval->mapTo(window, QPoint(0, 0)), form.edtInterval->size()).adjusted(3, 3, -3, -3);
  const int digits = Baseline(image, field);
  ASSERT_GT(digits, 0);
  EXPECT_EQ(Baseline(image, TextColumns(form.Label4, window, 0, 0, advance("Ab"))), digits);
  EXPECT_EQ(Baseline(image, TextColumns(form.Label5, window, 0, 0, advance("Mi"))), digits);
  window->hide();
}

}  // namespace
}  // namespace settings_test
