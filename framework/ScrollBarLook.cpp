#include "framework/ScrollBarLook.h"

#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>

namespace framework {

namespace {

// The classic style paints a scroll bar part by part through its proxy; the
// track and the thumb are painted here.
class ScrollBarColours : public QProxyStyle {
 public:
  ScrollBarColours(const QColor& track, const QColor& thumb)
      : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows"))), track_(track), thumb_(thumb) {}

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const bool pressed = (option->state & State_Sunken) != 0;
    switch (element) {
      case CE_ScrollBarAddPage:
      case CE_ScrollBarSubPage:
        painter->fillRect(option->rect, pressed ? track_.darker(115) : track_);
        return;
      case CE_ScrollBarSlider:
        painter->fillRect(option->rect, pressed ? thumb_.darker(130) : thumb_);
        return;
      default:
        QProxyStyle::drawControl(element, option, painter, widget);
    }
  }

 private:
  QColor track_;
  QColor thumb_;
};

}  // namespace

void SetScrollBarColours(QScrollBar* bar, const QColor& track, const QColor& thumb) {
  auto* style = new ScrollBarColours(track, thumb);
  style->setParent(bar);
  bar->setStyle(style);
}

}  // namespace framework
