#include "framework/AccessibleImage.h"

#include <QAccessibleWidget>

#include "framework/ExtCtrls.h"

namespace framework {

namespace {

// Stays in the tree, as every child does in Qt, but as invisible: readers
// pass over it.
class AccessibleDecoration : public QAccessibleWidget {
 public:
  explicit AccessibleDecoration(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Graphic) {}

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.invisible = true;
    state.focusable = false;
    return state;
  }
};

// A picture that acts on a click, and offers its menu when it has one.
class AccessiblePressable : public QAccessibleWidget {
 public:
  AccessiblePressable(TImage* image, QAccessible::Role role) : QAccessibleWidget(image, role), image_(image) {}

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.linked = role() == QAccessible::Link;
    return state;
  }

  QStringList actionNames() const override {
    QStringList names{QAccessibleActionInterface::pressAction()};
    if (role() == QAccessible::Link) names << QAccessibleActionInterface::showMenuAction();
    return names;
  }

  void doAction(const QString& actionName) override {
    if (actionName == QAccessibleActionInterface::pressAction()) image_->Click();
    else if (actionName == QAccessibleActionInterface::showMenuAction()) image_->ShowPopupMenu();
  }

  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  TImage* image_;
};

QAccessibleInterface* AccountOfImage(const QString&, QObject* object) {
  auto* image = dynamic_cast<TImage*>(object);
  if (!image) return nullptr;
  switch (image->Kind()) {
    case TImageKind::Decoration:
      return new AccessibleDecoration(image);
    case TImageKind::Button:
      return new AccessiblePressable(image, QAccessible::Button);
    case TImageKind::Link:
      return new AccessiblePressable(image, QAccessible::Link);
    case TImageKind::Picture:
      break;
  }
  return nullptr;  // Qt's own
}

}  // namespace

void ForgetAccessibleAccount(QObject* object) {
  if (QAccessibleInterface* account = QAccessible::queryAccessibleInterface(object))
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(account));
}

void UseAccessibleImages() {
  static const bool installed = [] {
    QAccessible::installFactory(AccountOfImage);
    return true;
  }();
  (void)installed;
}

}  // namespace framework
