#include "framework/ComCtrls.h"

#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/SafeCall.h"
#include "framework/StdCtrls.h"

namespace framework {

QString FormatUpDownNumber(int value, bool thousands) {
  QString digits = QString::number(value < 0 ? -static_cast<long long>(value) : value);
  if (thousands)
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char('.'));
  return value < 0 ? QLatin1Char('-') + digits : digits;
}

TUpDown::TUpDown(QWidget* parent, TEdit* associate, int left, int top, int width, int height)
    : QWidget(parent), associate_(associate), up_(new QToolButton(this)), down_(new QToolButton(this)) {
  Place(this, left, top, width, height);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {up_, down_}) {
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(b);
  }
  connect(up_, &QToolButton::clicked, [this] { SafeCall([this] { Step(+1); }); });
  connect(down_, &QToolButton::clicked, [this] { SafeCall([this] { Step(-1); }); });
  associate_->installEventFilter(this);
}

bool TUpDown::eventFilter(QObject* watched, QEvent* event) {
  if (watched != associate_ || event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return false;
  switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_PageUp:
      SafeCall([this] { Step(+1); });
      return true;
    case Qt::Key_Down:
    case Qt::Key_PageDown:
      SafeCall([this] { Step(-1); });
      return true;
    default:
      return false;
  }
}

void TUpDown::SetArrowNames(std::string_view up, std::string_view down) {
  SetAccessibleText(up_, up);
  SetAccessibleText(down_, down);
}

void TUpDown::SetRange(int minimum, int maximum) {
  min_ = minimum;
  max_ = maximum;
}

// The control reads its position back from the field, as a buddy control does.
int TUpDown::Position() const {
  QString text = associate_->text();
  text.remove(QLatin1Char('.'));
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? std::clamp(value, min_, max_) : min_;
}

void TUpDown::Step(int direction) {
  const long long next = static_cast<long long>(Position()) + static_cast<long long>(direction) * increment_;
  const int value = static_cast<int>(std::clamp<long long>(next, min_, max_));
  associate_->setText(FormatUpDownNumber(value, thousands_));
}

}  // namespace framework
