// The memo's scroll bar: its thumb stands out from its track.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <cmath>

#include "framework/StdCtrls.h"
#include "info/InfoWindowFixture.h"

namespace {

// Relative luminance and contrast ratio as the web's accessibility rules define them.
double Luminance(const QColor& colour) {
  const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QRect PartOf(const QScrollBar& bar, QStyle::SubControl part) {
  QStyleOptionSlider option;
  option.initFrom(&bar);
  option.subControls = QStyle::SC_All;
  option.orientation = bar.orientation();
  option.minimum = bar.minimum();
  option.maximum = bar.maximum();
  option.sliderPosition = bar.sliderPosition();
  option.sliderValue = bar.value();
  option.singleStep = bar.singleStep();
  option.pageStep = bar.pageStep();
  if (bar.orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
  return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, part, &bar);
}

TEST_F(InfoWindow, MemoScrollBarThumbStandsOutFromItsTrack) {
  Show();
  QScrollBar& bar = *form.Memo1->verticalScrollBar();
  ASSERT_GT(bar.maximum(), 0) << "the terms fit the memo: no thumb to see";
  bar.setValue(0);
  const QImage image = bar.grab().toImage();
  const QRect thumb = PartOf(bar, QStyle::SC_ScrollBarSlider);
  const QRect track = PartOf(bar, QStyle::SC_ScrollBarAddPage);
  ASSERT_FALSE(thumb.isEmpty());
  ASSERT_FALSE(track.isEmpty());
  // Every pixel across the middle of each, so that a pattern or a bevel does not hide a weak contrast.
  for (int x = thumb.left() + 3; x <= thumb.right() - 3; ++x) {
    const QColor thumbColour = image.pixelColor(x, thumb.center().y());
    const QColor trackColour = image.pixelColor(x, track.center().y());
    EXPECT_GE(Contrast(thumbColour, trackColour), 3.0)
        << "column " << x << ": thumb " << thumbColour.name().toStdString() << ", track "
        << trackColour.name().toStdString();
  }
}

}  // namespace
