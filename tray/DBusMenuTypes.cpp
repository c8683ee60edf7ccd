/*
 * Turns the D-Bus menu structures into bus arguments and back, and registers them with Qt D-Bus.
 * Each struct goes over as a D-Bus structure whose fields are written and read in the same order.
 * A layout item is recursive: its children go as an array of variants, each holding a whole layout
 * item, so marshalling recurses through the registered operators. RegisterDBusMenuTypes must run
 * before any of these types is sent or received.
 */
#include "tray/DBusMenuTypes.h"

#include <QDBusMetaType>

namespace tray {

QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuLayoutItem& item) {
  arg.beginStructure();
  arg << item.id << item.properties;
  // Children go as variants of layout items, which is why the item type must be registered first:
  // QVariant::fromValue wraps the child, and Qt D-Bus writes it again through this operator.
  arg.beginArray(qMetaTypeId<QDBusVariant>());
  for (const DBusMenuLayoutItem& child : item.children) arg << QDBusVariant(QVariant::fromValue(child));
  arg.endArray();
  arg.endStructure();
  return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuLayoutItem& item) {
  arg.beginStructure();
  arg >> item.id >> item.properties;
  // Cleared first so that reading into a reused item replaces its children rather than appending
  // to them.
  item.children.clear();
  arg.beginArray();
  while (!arg.atEnd()) {
    QDBusVariant child;
    arg >> child;
    // Each variant holds the child still as a bus argument; qdbus_cast reads it back through this
    // operator, recursing once for each level of the tree.
    item.children.push_back(qdbus_cast<DBusMenuLayoutItem>(child.variant()));
  }
  arg.endArray();
  arg.endStructure();
  return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuItemProperties& item) {
  arg.beginStructure();
  arg << item.id << item.properties;
  arg.endStructure();
  return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuItemProperties& item) {
  arg.beginStructure();
  arg >> item.id >> item.properties;
  arg.endStructure();
  return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuItemKeys& item) {
  arg.beginStructure();
  arg << item.id << item.names;
  arg.endStructure();
  return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuItemKeys& item) {
  arg.beginStructure();
  arg >> item.id >> item.names;
  arg.endStructure();
  return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuEvent& event) {
  arg.beginStructure();
  arg << event.id << event.eventId << event.data << event.timestamp;
  arg.endStructure();
  return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuEvent& event) {
  arg.beginStructure();
  arg >> event.id >> event.eventId >> event.data >> event.timestamp;
  arg.endStructure();
  return arg;
}

void RegisterDBusMenuTypes() {
  // A function-local static is initialised once even when several threads call at once, so the
  // registrations run a single time.
  static const bool registered = [] {
    qDBusRegisterMetaType<DBusMenuLayoutItem>();
    qDBusRegisterMetaType<DBusMenuItemProperties>();
    qDBusRegisterMetaType<DBusMenuItemPropertiesList>();
    qDBusRegisterMetaType<DBusMenuItemKeys>();
    qDBusRegisterMetaType<DBusMenuItemKeysList>();
    qDBusRegisterMetaType<DBusMenuEvent>();
    qDBusRegisterMetaType<DBusMenuEventList>();
    // Qt D-Bus finds a method's argument types by the names they are written with.
    qRegisterMetaType<DBusMenuItemPropertiesList>("tray::DBusMenuItemPropertiesList");
    qRegisterMetaType<DBusMenuItemKeysList>("tray::DBusMenuItemKeysList");
    qRegisterMetaType<DBusMenuEventList>("tray::DBusMenuEventList");
    return true;
  }();
  (void)registered;
}

}  // namespace tray
