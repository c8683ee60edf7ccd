#pragma once
// A popup menu exported over D-Bus (com.canonical.dbusmenu), for trays that
// draw an item's menu themselves. The layout is flat: the root (id 0) and one
// entry per item or separator, numbered from 1 in menu order. Without a menu
// the root has no children, so the host shows none. A heading (the icon's
// figures, for hosts that show no tooltip) goes above the menu's items as a
// disabled row and a separator.
#include <vector>

#include <QDBusArgument>
#include <QDBusVariant>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace framework {

class TPopupMenu;
class TMenuItem;

struct DBusMenuLayoutItem {
  int id = 0;
  QVariantMap properties;
  QList<DBusMenuLayoutItem> children;
};
struct DBusMenuItemProperties {
  int id = 0;
  QVariantMap properties;
};
struct DBusMenuItemKeys {
  int id = 0;
  QStringList names;
};
struct DBusMenuEvent {
  int id = 0;
  QString eventId;
  QDBusVariant data;
  uint timestamp = 0;
};
using DBusMenuItemPropertiesList = QList<DBusMenuItemProperties>;
using DBusMenuItemKeysList = QList<DBusMenuItemKeys>;
using DBusMenuEventList = QList<DBusMenuEvent>;

QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuLayoutItem& item);
const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuLayoutItem& item);
QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuItemProperties& item);
const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuItemProperties& item);
QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuItemKeys& item);
const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuItemKeys& item);
QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuEvent& event);
const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuEvent& event);

// The protocol marks a mnemonic with "_" where Qt and the captions use "&".
QString DBusMenuLabel(const QString& caption);

// One exported entry of a menu.
struct DBusMenuEntry {
  bool separator = false;
  QString label;
  bool enabled = true;
  bool isDefault = false;
  const TMenuItem* item = nullptr;
  bool operator==(const DBusMenuEntry& other) const = default;
};
std::vector<DBusMenuEntry> DBusMenuEntries(const TPopupMenu* menu);
// The properties of entry (id from 1), restricted to names unless names is empty.
QVariantMap DBusMenuProperties(const DBusMenuEntry& entry, const QStringList& names);

class TDBusMenuExporter : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
  Q_PROPERTY(uint Version READ Version)
  Q_PROPERTY(QString TextDirection READ TextDirection)
  Q_PROPERTY(QString Status READ Status)
  Q_PROPERTY(QStringList IconThemePath READ IconThemePath)

 public:
  explicit TDBusMenuExporter(QObject* parent = nullptr);

  // The menu to export, or none; hosts hear of a change as a new layout.
  void SetMenu(TPopupMenu* menu);
  // The text of the heading row; none without text.
  void SetHeading(const QString& text);
  uint Revision() const { return revision_; }
  const std::vector<DBusMenuEntry>& Entries() const { return entries_; }

  uint Version() const { return 3; }
  QString TextDirection() const { return QStringLiteral("ltr"); }
  QString Status() const { return QStringLiteral("normal"); }
  QStringList IconThemePath() const { return {}; }

 public slots:
  uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames, framework::DBusMenuLayoutItem& layout);
  framework::DBusMenuItemPropertiesList GetGroupProperties(const QList<int>& ids, const QStringList& propertyNames);
  QDBusVariant GetProperty(int id, const QString& name);
  void Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp);
  QList<int> EventGroup(const framework::DBusMenuEventList& events);
  bool AboutToShow(int id);
  QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors);

 signals:
  void ItemsPropertiesUpdated(const framework::DBusMenuItemPropertiesList& updated,
                              const framework::DBusMenuItemKeysList& removed);
  void LayoutUpdated(uint revision, int parent);
  void ItemActivationRequested(int id, uint timestamp);

 private:
  void Refresh();
  // The item clicked runs after the call has been answered, so that a modal
  // window it opens does not hold the host's call.
  bool Click(int id, const QString& eventId);

  TPopupMenu* menu_ = nullptr;
  QString heading_;
  std::vector<DBusMenuEntry> entries_;
  std::vector<QMetaObject::Connection> watches_;
  uint revision_ = 1;
};

// Makes the types above known to Qt D-Bus (once; cheap afterwards).
void RegisterDBusMenuTypes();

}  // namespace framework

Q_DECLARE_METATYPE(framework::DBusMenuLayoutItem)
Q_DECLARE_METATYPE(framework::DBusMenuItemProperties)
Q_DECLARE_METATYPE(framework::DBusMenuItemKeys)
Q_DECLARE_METATYPE(framework::DBusMenuEvent)
