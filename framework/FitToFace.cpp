#include "framework/FitToFace.h"

#include <algorithm>

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

#include "framework/Forms.h"

namespace framework {

void DeepenToText(QLabel* label) {
  const int height = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
  label->resize(label->width(), std::max(label->height(), height));
}

void WidenToText(QWidget* button) {
  const int room = button->parentWidget()->width() - button->x() - 2;
  button->resize(std::max(button->width(), std::min(button->sizeHint().width(), room)), button->height());
}

void ShrinkFontToFit(QWidget* window, const QLabel* oneLine, const QLabel* twoLines) {
  QFont font = window->font();
  // Two lines of a face measure a little more than twice its line spacing
  // where its metrics are not whole pixels; a third line is a full one more.
  const auto fits = [&] {
    const QFontMetrics metrics(font);
    return oneLine->sizeHint().width() <= oneLine->width() &&
           twoLines->heightForWidth(twoLines->width()) < 2 * metrics.lineSpacing() + metrics.lineSpacing() / 2;
  };
  while (font.pixelSize() > kLegibleFontPixels && !fits()) {
    font.setPixelSize(font.pixelSize() - 1);
    window->setFont(font);
  }
}

void AlignTextWith(QLabel* label, const QWidget* button) {
  label->setGeometry(label->x(), button->y(), label->width(), button->height());
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void AlignTextWithField(QLabel* label, const QLineEdit* field) {
  const int line = label->fontMetrics().height();
  label->setGeometry(label->x(), field->y() + (field->height() - line + 1) / 2, label->width(), line);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

}  // namespace framework
