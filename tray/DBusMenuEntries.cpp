/*
 * Turns a TPopupMenu into the flat dbusmenu rows and answers property lookups on them.
 * DBusMenuEntries walks the native actions in order, numbers each from 1 with separators included,
 * and ties a row to the menu item whose native action it is. DBusMenuLabel rewrites '&' mnemonics
 * into dbusmenu's '_'. DBusMenuProperties and DBusMenuRootProperties build the full property map
 * of a row or of the root and cut it down to the names asked for.
 */
#include "tray/DBusMenuEntries.h"

#include <QAction>
#include <QMenu>

#include "framework/Menus.h"

namespace tray {

// Examples: "&Open" gives "_Open", "A_B" gives "A__B" and "R&&D" gives "R&D"; a lone '&' at the
// end is kept as it is.
QString DBusMenuLabel(const QString& caption) {
  QString label;
  label.reserve(caption.size() + 1);
  for (qsizetype i = 0; i < caption.size(); ++i) {
    const QChar c = caption[i];
    if (c == u'_') {
      label += QStringLiteral("__");
    } else if (c == u'&' && i + 1 < caption.size()) {
      ++i;
      label += caption[i] == u'&' ? QStringLiteral("&") : QStringLiteral("_") + caption[i];
    } else {
      label += c;
    }
  }
  return label;
}

std::vector<DBusMenuEntry> DBusMenuEntries(const framework::TPopupMenu* menu) {
  std::vector<DBusMenuEntry> entries;
  if (!menu) return entries;
  for (QAction* action : menu->Native()->actions()) {
    DBusMenuEntry entry;
    // Ids follow position, so a separator takes a number too, and rows keep their ids as long as
    // the actions keep their order.
    entry.id = static_cast<int>(entries.size()) + 1;
    if (action->isSeparator()) {
      entry.separator = true;
    } else {
      // Ties the row to the menu item owning this action, which is what a click on the row later
      // runs.
      for (const auto& item : menu->Items())
        if (item->Native() == action) entry.item = item.get();
      entry.label = DBusMenuLabel(action->text());
      entry.enabled = action->isEnabled();
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

namespace {

QVariantMap Restricted(const QVariantMap& all, const QStringList& names) {
  // No names means every property; an unknown name is left out rather than treated as an error.
  if (names.isEmpty()) return all;
  QVariantMap some;
  for (const QString& name : names) {
    const auto found = all.constFind(name);
    if (found != all.constEnd()) some.insert(name, *found);
  }
  return some;
}

}  // namespace

QVariantMap DBusMenuProperties(const DBusMenuEntry& entry, const QStringList& names) {
  QVariantMap all;
  if (entry.separator) {
    all.insert(QStringLiteral("type"), QStringLiteral("separator"));
  } else {
    all.insert(QStringLiteral("label"), entry.label);
    all.insert(QStringLiteral("enabled"), entry.enabled);
  }
  all.insert(QStringLiteral("visible"), true);
  return Restricted(all, names);
}

QVariantMap DBusMenuRootProperties(const QStringList& names) {
  return Restricted({{QStringLiteral("children-display"), QStringLiteral("submenu")}}, names);
}

}  // namespace tray
