#include "framework/DBusMenu.h"

#include <QAction>
#include <QDBusMetaType>
#include <QMenu>
#include <QTimer>

#include "framework/Menus.h"
#include "framework/SafeCall.h"

namespace framework {

QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuLayoutItem& item) {
  arg.beginStructure();
  arg << item.id << item.properties;
  arg.beginArray(qMetaTypeId<QDBusVariant>());
  for (const DBusMenuLayoutItem& child : item.children) arg << QDBusVariant(QVariant::fromValue(child));
  arg.endArray();
  arg.endStructure();
  return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuLayoutItem& item) {
  arg.beginStructure();
  arg >> item.id >> item.properties;
  item.children.clear();
  arg.beginArray();
  while (!arg.atEnd()) {
    QDBusVariant child;
    arg >> child;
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
  static const bool registered = [] {
    qDBusRegisterMetaType<DBusMenuLayoutItem>();
    qDBusRegisterMetaType<DBusMenuItemProperties>();
    qDBusRegisterMetaType<DBusMenuItemPropertiesList>();
    qDBusRegisterMetaType<DBusMenuItemKeys>();
    qDBusRegisterMetaType<DBusMenuItemKeysList>();
    qDBusRegisterMetaType<DBusMenuEvent>();
    qDBusRegisterMetaType<DBusMenuEventList>();
    // Qt D-Bus finds a method's argument types by the names they are written with.
    qRegisterMetaType<DBusMenuItemPropertiesList>("framework::DBusMenuItemPropertiesList");
    qRegisterMetaType<DBusMenuItemKeysList>("framework::DBusMenuItemKeysList");
    qRegisterMetaType<DBusMenuEventList>("framework::DBusMenuEventList");
    return true;
  }();
  (void)registered;
}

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

std::vector<DBusMenuEntry> DBusMenuEntries(const TPopupMenu* menu) {
  std::vector<DBusMenuEntry> entries;
  if (!menu) return entries;
  for (QAction* action : menu->Native()->actions()) {
    DBusMenuEntry entry;
    if (action->isSeparator()) {
      entry.separator = true;
    } else {
      for (const auto& item : menu->Items())
        if (item->Native() == action) entry.item = item.get();
      entry.label = DBusMenuLabel(action->text());
      entry.enabled = action->isEnabled();
      entry.isDefault = entry.item && entry.item->IsDefault();
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

QVariantMap DBusMenuProperties(const DBusMenuEntry& entry, const QStringList& names) {
  QVariantMap all;
  if (entry.separator) {
    all.insert(QStringLiteral("type"), QStringLiteral("separator"));
  } else {
    all.insert(QStringLiteral("label"), entry.label);
    all.insert(QStringLiteral("enabled"), entry.enabled);
  }
  all.insert(QStringLiteral("visible"), true);
  if (names.isEmpty()) return all;
  QVariantMap some;
  for (const QString& name : names)
    if (all.contains(name)) some.insert(name, all.value(name));
  return some;
}

namespace {

QVariantMap RootProperties() { return {{QStringLiteral("children-display"), QStringLiteral("submenu")}}; }

}  // namespace

TDBusMenuExporter::TDBusMenuExporter(QObject* parent) : QObject(parent) { RegisterDBusMenuTypes(); }

void TDBusMenuExporter::SetMenu(TPopupMenu* menu) {
  for (const QMetaObject::Connection& watch : watches_) disconnect(watch);
  watches_.clear();
  menu_ = menu;
  if (menu_)
    for (QAction* action : menu_->Native()->actions())
      watches_.push_back(connect(action, &QAction::changed, this, &TDBusMenuExporter::Refresh));
  Refresh();
}

void TDBusMenuExporter::SetHeading(const QString& text) {
  if (text == heading_) return;
  heading_ = text;
  Refresh();
}

void TDBusMenuExporter::Refresh() {
  std::vector<DBusMenuEntry> entries = DBusMenuEntries(menu_);
  if (!entries.empty() && !heading_.isEmpty()) {
    DBusMenuEntry heading;
    heading.label = QString(heading_).replace(u'_', QStringLiteral("__"));  // no mnemonic in figures
    heading.enabled = false;
    DBusMenuEntry separator;
    separator.separator = true;
    entries.insert(entries.begin(), {heading, separator});
  }
  if (entries == entries_) return;
  // Also new figures go out as a new layout: GNOME's AppIndicator extension
  // (46) drops an item whose ItemsPropertiesUpdated reaches it while it is
  // still setting the item up.
  entries_ = std::move(entries);
  ++revision_;
  emit LayoutUpdated(revision_, 0);
}

uint TDBusMenuExporter::GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                                  DBusMenuLayoutItem& layout) {
  layout = {};
  layout.id = parentId;
  if (parentId == 0) {
    layout.properties = RootProperties();
    if (recursionDepth != 0)
      for (std::size_t i = 0; i < entries_.size(); ++i)
        layout.children.push_back({static_cast<int>(i) + 1, DBusMenuProperties(entries_[i], propertyNames), {}});
  } else if (parentId > 0 && static_cast<std::size_t>(parentId) <= entries_.size()) {
    layout.properties = DBusMenuProperties(entries_[static_cast<std::size_t>(parentId) - 1], propertyNames);
  }
  return revision_;
}

DBusMenuItemPropertiesList TDBusMenuExporter::GetGroupProperties(const QList<int>& ids, const QStringList& propertyNames) {
  DBusMenuItemPropertiesList result;
  for (int id : ids) {
    if (id == 0) result.push_back({0, RootProperties()});
    else if (id > 0 && static_cast<std::size_t>(id) <= entries_.size())
      result.push_back({id, DBusMenuProperties(entries_[static_cast<std::size_t>(id) - 1], propertyNames)});
  }
  return result;
}

QDBusVariant TDBusMenuExporter::GetProperty(int id, const QString& name) {
  const DBusMenuItemPropertiesList found = GetGroupProperties({id}, {name});
  return QDBusVariant(found.isEmpty() ? QVariant() : found.front().properties.value(name));
}

bool TDBusMenuExporter::Click(int id, const QString& eventId) {
  if (eventId != QLatin1String("clicked")) return true;
  if (id <= 0 || static_cast<std::size_t>(id) > entries_.size()) return false;
  const DBusMenuEntry& entry = entries_[static_cast<std::size_t>(id) - 1];
  if (!entry.item || !entry.enabled) return true;
  const TMenuItem* item = entry.item;
  QTimer::singleShot(0, this, [this, item] {
    // the menu may have been withdrawn since the click was sent
    for (const DBusMenuEntry& now : entries_)
      if (now.item == item && now.enabled) {
        SafeCall([item] { item->Click(); });
        return;
      }
  });
  return true;
}

void TDBusMenuExporter::Event(int id, const QString& eventId, const QDBusVariant&, uint) { Click(id, eventId); }

QList<int> TDBusMenuExporter::EventGroup(const DBusMenuEventList& events) {
  QList<int> idErrors;
  for (const DBusMenuEvent& event : events)
    if (!Click(event.id, event.eventId)) idErrors.push_back(event.id);
  return idErrors;
}

bool TDBusMenuExporter::AboutToShow(int) { return false; }

QList<int> TDBusMenuExporter::AboutToShowGroup(const QList<int>&, QList<int>& idErrors) {
  idErrors.clear();
  return {};
}

}  // namespace framework
