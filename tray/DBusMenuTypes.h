/*
 * Declares the structures of the D-Bus menu protocol as they travel over the bus, with their
 * marshalling operators and the call that registers them. A layout item nests its children, and
 * the other structs are flat pairs or tuples keyed by item id. The Q_DECLARE_METATYPE lines at the
 * end let QVariant hold these types, which the nested children and qdbus_cast rely on.
 */
#pragma once
// The structures of the D-Bus menu protocol (com.canonical.dbusmenu) as they
// go over the bus.
#include <QDBusArgument>
#include <QDBusVariant>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace tray {

// One menu node with its properties and its whole subtree: on the bus a structure of id, property
// map and array of variant-wrapped children.
struct DBusMenuLayoutItem {
  int id = 0;
  QVariantMap properties;
  QList<DBusMenuLayoutItem> children;
};
// The properties of one item by id, as a list of these answers a request for several items at
// once.
struct DBusMenuItemProperties {
  int id = 0;
  QVariantMap properties;
};
// The property names wanted or removed for one item by id.
struct DBusMenuItemKeys {
  int id = 0;
  QStringList names;
};
// One event sent to an item: its id, the event's name, its data and a timestamp, in that order on
// the bus.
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

// Makes the types above known to Qt D-Bus (once; cheap afterwards).
void RegisterDBusMenuTypes();

}  // namespace tray

// At global scope, outside the namespace, because Q_DECLARE_METATYPE specialises a Qt template.
Q_DECLARE_METATYPE(tray::DBusMenuLayoutItem)
Q_DECLARE_METATYPE(tray::DBusMenuItemProperties)
Q_DECLARE_METATYPE(tray::DBusMenuItemKeys)
Q_DECLARE_METATYPE(tray::DBusMenuEvent)
