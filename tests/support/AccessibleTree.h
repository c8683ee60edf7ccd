#pragma once
// What Qt tells a screen reader about a window, by the rules the AT-SPI check
// applies: every shown window and every control a reader stops at (shown or
// focusable, not a mere container) has a name, and no picture has the name
// of a container (not a window) it lies in.
#include <QAccessible>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace support {

inline bool IsContainer(QAccessible::Role role) {
  return role == QAccessible::Client || role == QAccessible::Pane || role == QAccessible::Window ||
         role == QAccessible::Dialog || role == QAccessible::Application || role == QAccessible::NoRole;
}

inline QString Describe(QAccessibleInterface* node) {
  return QStringLiteral("%1 \"%2\" (%3)")
      .arg(QString::number(node->role(), 16), node->text(QAccessible::Name),
           node->object() ? QString::fromLatin1(node->object()->metaObject()->className()) : QString());
}

inline void CollectFaults(QAccessibleInterface* node, QStringList& names, QStringList& faults) {
  const QAccessible::State state = node->state();
  const bool shown = !state.invisible;
  const QString name = node->text(QAccessible::Name);
  if ((shown || state.focusable) && !IsContainer(node->role()) && name.isEmpty())
    faults << QStringLiteral("control without a name: ") + Describe(node);
  if (shown && node->role() == QAccessible::Graphic && !name.isEmpty() && names.contains(name))
    faults << QStringLiteral("picture named after its container: ") + Describe(node);
  // A window's title drawn as a picture is what that picture shows.
  const bool window = node->role() == QAccessible::Window || node->role() == QAccessible::Dialog;
  names << (window ? QString() : name);
  for (int i = 0; i < node->childCount(); ++i)
    if (QAccessibleInterface* child = node->child(i)) CollectFaults(child, names, faults);
  names.removeLast();
}

// The faults of a shown window; empty when a reader finds everything named.
inline QStringList AccessibilityFaults(QWidget* window) {
  QStringList faults;
  QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window);
  if (!root) return {QStringLiteral("no accessible interface")};
  if (root->text(QAccessible::Name).isEmpty()) faults << QStringLiteral("window without a name");
  QStringList names;
  CollectFaults(root, names, faults);
  return faults;
}

}  // namespace support
