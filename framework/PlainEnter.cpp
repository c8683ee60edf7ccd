#include "framework/PlainEnter.h"

#include <QKeyEvent>
#include <QWidget>

namespace framework {

namespace {

class ModifiedEnterFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    return enter && (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
  }
};

}  // namespace

void IgnoreModifiedEnter(QWidget* widget) { widget->installEventFilter(new ModifiedEnterFilter(widget)); }

}  // namespace framework
