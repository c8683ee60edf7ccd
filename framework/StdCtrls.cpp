#include "framework/StdCtrls.h"

#include <QKeyEvent>
#include <QPalette>
#include <QScrollBar>

#include "framework/SafeCall.h"

namespace framework {

namespace {

class ScrollKeys : public QObject {
 public:
  ScrollKeys(QObject* parent, QScrollBar* bar) : QObject(parent), bar_(bar) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return false;
    const QAbstractSlider::SliderAction action = [&] {
      switch (key->key()) {
        case Qt::Key_Up: return QAbstractSlider::SliderSingleStepSub;
        case Qt::Key_Down: return QAbstractSlider::SliderSingleStepAdd;
        case Qt::Key_PageUp: return QAbstractSlider::SliderPageStepSub;
        case Qt::Key_PageDown: return QAbstractSlider::SliderPageStepAdd;
        case Qt::Key_Home: return QAbstractSlider::SliderToMinimum;
        case Qt::Key_End: return QAbstractSlider::SliderToMaximum;
        default: return QAbstractSlider::SliderNoAction;
      }
    }();
    if (action == QAbstractSlider::SliderNoAction) return false;
    bar_->triggerAction(action);
    return true;
  }

 private:
  QScrollBar* bar_;
};

}  // namespace

QString Caption(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void Place(QWidget* widget, int left, int top, int width, int height) {
  widget->setGeometry(left, top, width, height);
}

void SetAccessibleText(QWidget* widget, std::string_view name, std::string_view description) {
  widget->setAccessibleName(Caption(name));
  if (!description.empty()) widget->setAccessibleDescription(Caption(description));
}

TLabel::TLabel(QWidget* parent, std::string_view caption, int left, int top, int width, int height)
    : QLabel(Caption(caption), parent) {
  Place(this, left, top, width, height);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

TGroupBox::TGroupBox(QWidget* parent, std::string_view caption, int left, int top, int width, int height)
    : QGroupBox(Caption(caption), parent) {
  Place(this, left, top, width, height);
}

TButton::TButton(QWidget* parent, std::string_view caption, int left, int top, int width, int height)
    : QPushButton(Caption(caption), parent) {
  Place(this, left, top, width, height);
  connect(this, &QPushButton::clicked, [this] {
    if (onClick_) SafeCall(onClick_);
  });
}

TCheckBox::TCheckBox(QWidget* parent, std::string_view caption, int left, int top, int width, int height)
    : QCheckBox(Caption(caption), parent) {
  Place(this, left, top, width, height);
  connect(this, &QCheckBox::toggled, [this] {
    if (onClick_) SafeCall(onClick_);
  });
}

TRadioButton::TRadioButton(QWidget* parent, std::string_view caption, int left, int top, int width, int height)
    : QRadioButton(Caption(caption), parent) {
  Place(this, left, top, width, height);
  connect(this, &QRadioButton::toggled, [this](bool checked) {
    if (checked && onClick_) SafeCall(onClick_);
  });
}

TEdit::TEdit(QWidget* parent, std::string_view text, int left, int top, int width, int height)
    : QLineEdit(Caption(text), parent) {
  Place(this, left, top, width, height);
  connect(this, &QLineEdit::textChanged, [this] {
    if (onChange_) SafeCall(onChange_);
  });
}

void TEdit::SetText(std::string_view text) { setText(Caption(text)); }

TMemo::TMemo(QWidget* parent, int left, int top, int width, int height) : QPlainTextEdit(parent) {
  Place(this, left, top, width, height);
}

void TMemo::TakeScrollKeysFrom(QWidget* widget) {
  widget->installEventFilter(new ScrollKeys(this, verticalScrollBar()));
}

void TMemo::SetScrollBarName(std::string_view name) { SetAccessibleText(verticalScrollBar(), name); }

void TMemo::SetColours(const QColor& background, const QColor& text) {
  QPalette colours = palette();
  colours.setColor(QPalette::Base, background);
  colours.setColor(QPalette::Text, text);
  setPalette(colours);
}

}  // namespace framework
