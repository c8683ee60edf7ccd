#pragma once
// The rows of an exported menu and their properties as the D-Bus menu
// protocol names them.
#include <vector>

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace framework {
class TPopupMenu;
class TMenuItem;
}  // namespace framework

namespace tray {

// The protocol marks a mnemonic with "_" where Qt and the captions use "&".
QString DBusMenuLabel(const QString& caption);

// One exported row of a menu.
struct DBusMenuEntry {
  int id = 0;
  bool separator = false;
  QString label;
  bool enabled = true;
  const framework::TMenuItem* item = nullptr;
  bool operator==(const DBusMenuEntry& other) const = default;
};
// The rows of menu in menu order, numbered from 1; none without a menu.
std::vector<DBusMenuEntry> DBusMenuEntries(const framework::TPopupMenu* menu);
// The properties of entry; when names is not empty, only those of them it has.
QVariantMap DBusMenuProperties(const DBusMenuEntry& entry, const QStringList& names);
// The root's properties (id 0), restricted the same way.
QVariantMap DBusMenuRootProperties(const QStringList& names);

}  // namespace tray
