#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework/Forms.h"
#include "framework/GradientCaption.h"

namespace {

using framework::PaintGradient;
using framework::TForm;
using framework::TGradientCaption;

const QColor kLightGrey(204, 204, 204);
const QColor kGrey(153, 153, 153);

struct GradientCase {
  int width;
  int steps;
};

class GradientTable : public testing::TestWithParam<GradientCase> {};

TEST_P(GradientTable, StartsAtTheStartColourInEvenBands) {
  const auto [width, steps] = GetParam();
  QImage image(width, 1, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    PaintGradient(painter, image.rect(), Qt::black, QColor(0, 0, 128), steps);
  }
  EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
  std::set<QRgb> colours;
  int bandStart = 0;
  int minBand = width;
  int maxBand = 0;
  for (int x = 0; x < width; ++x) {
    const QColor c = image.pixelColor(x, 0);
    ASSERT_EQ(c.red(), 0) << x;  // nothing left unpainted (white)
    colours.insert(c.rgb());
    if (x > 0) {
      ASSERT_GE(c.blue(), image.pixelColor(x - 1, 0).blue()) << x;
    }
    if (x + 1 == width || image.pixel(x + 1, 0) != image.pixel(x, 0)) {
      minBand = std::min(minBand, x + 1 - bandStart);
      maxBand = std::max(maxBand, x + 1 - bandStart);
      bandStart = x + 1;
    }
  }
  EXPECT_EQ(static_cast<int>(colours.size()), std::min(width, steps));
  if (width >= steps) {
    EXPECT_EQ(image.pixelColor(width - 1, 0), QColor(0, 0, 128));
    EXPECT_LE(maxBand - minBand, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, GradientTable,
                         testing::Values(GradientCase{313, 128}, GradientCase{128, 128}, GradientCase{256, 128},
                                         GradientCase{100, 128}, GradientCase{51, 2}));

class CaptionOnForm : public testing::Test {
 protected:
  CaptionOnForm() {
    form.SetClientSize(313, 345);
    caption = form.Make<TGradientCaption>(form);
    caption->SetGradientSteps(128);
  }

  QImage Render() const { return form.Window()->grab().toImage(); }
  static int StripRow() { return TGradientCaption::kFrameWidth + TGradientCaption::kCaptionHeight / 2; }

  // The first and last column of the strip's row band holding exactly `colour`.
  std::pair<int, int> ColumnsOf(const QImage& image, const QColor& colour) const {
    int first = -1;
    int last = -1;
    for (int y = TGradientCaption::kFrameWidth; y < TGradientCaption::kFrameWidth + TGradientCaption::kCaptionHeight;
         ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y) == colour) {
          if (first < 0 || x < first) first = x;
          last = std::max(last, x);
        }
    return {first, last};
  }

  TForm form{nullptr};
  TGradientCaption* caption;
};

TEST_F(CaptionOnForm, FrameAndStripSurroundTheClientArea) {
  const int b = TGradientCaption::kFrameWidth;
  const int top = b + TGradientCaption::kCaptionHeight + TGradientCaption::kCaptionGap;
  EXPECT_EQ(form.Client()->geometry(), QRect(b, top, 313, 345));
  EXPECT_EQ(form.Window()->size(), QSize(313 + 2 * b, 345 + top + b));
  EXPECT_TRUE(form.Window()->windowFlags() & Qt::FramelessWindowHint);

  const QImage image = Render();
  EXPECT_EQ(image.pixelColor(b, StripRow()), QColor(Qt::black));
  // A raised frame: lit at the top left, shaded at the bottom right.
  EXPECT_GT(image.pixelColor(1, 1).lightness(), image.pixelColor(image.width() - 2, image.height() - 2).lightness());
}

// Each edge line of the raised frame runs along its whole side, out to the
// window's last column and row: no seam of another colour outside the shadow.
TEST_F(CaptionOnForm, FrameLinesLieOnTheWindowsEdges) {
  const QImage image = Render();
  const QPalette& pal = form.Window()->palette();
  const int w = image.width();
  const int h = image.height();
  struct Line {
    const char* name;
    QPoint at;
    QPalette::ColorRole role;
  };
  for (const Line& line : {Line{"outer top", {w / 2, 0}, QPalette::Midlight},
                           Line{"outer left", {0, h / 2}, QPalette::Midlight},
                           Line{"outer right", {w - 1, h / 2}, QPalette::Shadow},
                           Line{"outer bottom", {w / 2, h - 1}, QPalette::Shadow},
                           Line{"inner right", {w - 2, h / 2}, QPalette::Dark},
                           Line{"inner bottom", {w / 2, h - 2}, QPalette::Dark},
                           Line{"bottom-right corner", {w - 1, h - 1}, QPalette::Shadow}})
    EXPECT_EQ(image.pixel(line.at), pal.color(line.role).rgb()) << line.name;
}

TEST_F(CaptionOnForm, ItemsSideBySideInTheirColours) {
  caption->AddCaption("T O L V A R E K I N ", kLightGrey, /*glueNext=*/true);
  caption->AddCaption("Lumitrax", kGrey, /*glueNext=*/false);
  const QImage image = Render();
  const auto [lightFirst, lightLast] = ColumnsOf(image, kLightGrey);
  const auto [greyFirst, greyLast] = ColumnsOf(image, kGrey);
  ASSERT_GE(lightFirst, TGradientCaption::kFrameWidth);
  ASSERT_GT(greyFirst, lightLast);
  // Joined: the second item starts where the first one's advance ends.
  const QFontMetrics metrics(TGradientCaption::CaptionFont());
  EXPECT_LE(greyFirst - lightFirst, metrics.horizontalAdvance(QStringLiteral("T O L V A R E K I N ")) + 2);
  EXPECT_LT(greyLast, image.width() - TGradientCaption::kFrameWidth);
}

TEST_F(CaptionOnForm, GapAfterAnItemNotJoined) {
  caption->AddCaption("AB", kLightGrey, /*glueNext=*/false);
  caption->AddCaption("AB", kGrey, /*glueNext=*/false);
  const QImage image = Render();
  const QFontMetrics metrics(TGradientCaption::CaptionFont());
  EXPECT_EQ(ColumnsOf(image, kGrey).first - ColumnsOf(image, kLightGrey).first,
            metrics.horizontalAdvance(QStringLiteral("AB ")));
}

void SendMouse(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
  QMouseEvent event(type, local, target->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// The offscreen platform has no system move: this drives the fallback.
TEST_F(CaptionOnForm, DraggingTheStripMovesTheWindow) {
  QDialog* window = form.Window();
  window->move(100, 100);
  window->show();
  QWidget* strip = window->childAt(20, StripRow());
  ASSERT_NE(strip, nullptr);
  ASSERT_NE(strip, form.Client());

  const QPoint press(20, StripRow());
  SendMouse(strip, QEvent::MouseButtonPress, press, Qt::LeftButton);
  SendMouse(strip, QEvent::MouseMove, press + QPoint(30, 40), Qt::LeftButton);
  SendMouse(strip, QEvent::MouseButtonRelease, press + QPoint(30, 40), Qt::NoButton);
  EXPECT_EQ(window->pos(), QPoint(130, 140));

  // Without a press on the strip the mouse moves nothing.
  SendMouse(strip, QEvent::MouseMove, press + QPoint(60, 60), Qt::LeftButton);
  EXPECT_EQ(window->pos(), QPoint(130, 140));
  window->hide();
}

struct ReadingCase {
  const char* name;
  std::vector<std::pair<const char*, bool>> items;  // text, glued to the next
  const char* reading;
};

void PrintTo(const ReadingCase& c, std::ostream* os) { *os << c.name; }

class CaptionReading : public testing::TestWithParam<ReadingCase> {};

// The caption as a reader says it, and as the window's title (WM_NAME) and
// accessible name carry it.
TEST_P(CaptionReading, LetterSpacedWordsClosedUpItemsApart) {
  TForm form(nullptr);
  auto* caption = form.Make<TGradientCaption>(form);
  std::vector<framework::TCaptionItem> items;
  for (const auto& [text, glued] : GetParam().items) {
    caption->AddCaption(text, kGrey, glued);
    items.push_back({text, {}, kGrey, glued});
  }
  EXPECT_EQ(framework::CaptionReadingText(items), GetParam().reading);
  EXPECT_EQ(form.Window()->windowTitle(), QString::fromUtf8(GetParam().reading));
}

INSTANTIATE_TEST_SUITE_P(
    Items, CaptionReading,
    testing::Values(ReadingCase{"TheSettingsWindow", {{"T O L V A R E K I N ", true}, {"Lumitrax", false}},
                                "TOLVAREKIN Lumitrax"},
                    ReadingCase{"GluedWordToWord", {{"Lumi", true}, {"trax", false}}, "Lumitrax"},
                    ReadingCase{"NotGlued", {{"Lumitrax", false}, {"Info", false}}, "Lumitrax Info"},
                    ReadingCase{"OrdinaryWordsKeepTheirBlanks", {{"Andere Einstellungen", false}},
                                "Andere Einstellungen"},
                    ReadingCase{"BlankItemsLeaveOneBlank", {{"A", false}, {"  ", false}, {"B", false}}, "A B"},
                    ReadingCase{"SpacedButGluedOn", {{"L U M I", true}, {"trax", false}}, "LUMItrax"},
                    ReadingCase{"NoItems", {}, ""}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
