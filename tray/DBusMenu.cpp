/*
 * Implements TDBusMenuExporter. SetMenu and SetHeading feed Refresh, which rebuilds the flat list
 * of heading, separator and menu rows and bumps revision_ only when the list really changed. A
 * change of shape goes out to hosts as LayoutUpdated through Announce; a new heading label goes
 * out as ItemsPropertiesUpdated through AnnounceHeading, and only while Open(). The bus slots
 * answer from entries_ and refuse oversized or unknown requests. Per host, told_ holds the
 * revision it fetched or was told of and openedBy_ holds until when it shows the menu, and Stale
 * compares that revision with the current one.
 */
#include "tray/DBusMenu.h"

#include <optional>

#include <QAction>
#include <QDBusMessage>
#include <QMenu>
#include <QSet>
#include <QTimer>

#include "framework/Menus.h"
#include "framework/SafeCall.h"

namespace tray {

namespace {

// Error names sent by Refuse: the first two belong to the dbusmenu interface, the other two are
// standard D-Bus errors.
const QString kUnknownId = QStringLiteral("com.canonical.dbusmenu.UnknownId");
const QString kUnknownProperty = QStringLiteral("com.canonical.dbusmenu.UnknownProperty");
const QString kTooMany = QStringLiteral("org.freedesktop.DBus.Error.LimitsExceeded");
const QString kInvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");

// The values of list, each once, in the order first met; none when there are
// more than cap of them. Linear in the list, whatever it repeats.
template <typename T>
std::optional<QList<T>> Distinct(const QList<T>& list, int cap) {
  // With cap 2, {3, 3, 5} gives {3, 5}, since repeats cost nothing against the cap, while {3, 5,
  // 7} gives none because 7 would be a third value. The set keeps each lookup constant on average.
  QList<T> distinct;
  QSet<T> seen;
  for (const T& value : list) {
    if (seen.contains(value)) continue;
    if (distinct.size() == cap) return std::nullopt;
    seen.insert(value);
    distinct.push_back(value);
  }
  return distinct;
}

template <typename V>
void Remember(QHash<QString, V>& hosts, const QString& host, V value) {
  // When the table is full, a new host pushes out whichever entry the hash iterates first, which
  // is no particular one. A known host is only updated, so the table never grows past kMaxHosts.
  if (!hosts.contains(host) && hosts.size() >= TDBusMenuExporter::kMaxHosts) hosts.erase(hosts.begin());
  hosts.insert(host, value);
}

}  // namespace

TDBusMenuExporter::TDBusMenuExporter(QObject* parent) : QObject(parent) { RegisterDBusMenuTypes(); }

void TDBusMenuExporter::SetMenu(framework::TPopupMenu* menu) {
  // Connections to the old menu's actions go first, so changes in that menu no longer refresh this
  // export.
  for (const QMetaObject::Connection& watch : watches_) disconnect(watch);
  watches_.clear();
  menu_ = menu;
  // Any change of an action, such as its text or enabled state, rebuilds the entries and announces
  // the layout. Only the actions present now are watched.
  if (menu_)
    for (QAction* action : menu_->Native()->actions())
      watches_.push_back(connect(action, &QAction::changed, this, [this] { Refresh(true); }));
  Refresh(true);
}

void TDBusMenuExporter::SetHeading(const QString& text) {
  if (text == heading_) return;
  // Going from an empty text to a non-empty one adds the heading and its separator, a new shape
  // sent as a new layout. Going from one non-empty text to another changes only a label: the
  // revision moves on without a signal, and the label is sent only while a host shows the menu.
  const bool rowComesOrGoes = text.isEmpty() != heading_.isEmpty();
  heading_ = text;
  Refresh(rowComesOrGoes);
  if (!rowComesOrGoes && Open()) AnnounceHeading();
}

bool TDBusMenuExporter::Open() {
  // Expired deadlines are purged here, so asking drops hosts that never sent "closed".
  for (auto it = openedBy_.begin(); it != openedBy_.end();) it = it->hasExpired() ? openedBy_.erase(it) : std::next(it);
  return !openedBy_.isEmpty();
}

void TDBusMenuExporter::Refresh(bool announce) {
  std::vector<DBusMenuEntry> entries;
  if (!heading_.isEmpty()) {
    DBusMenuEntry heading;
    heading.id = kHeadingId;
    // Doubling '_' keeps an underscore in the heading from being read as a mnemonic marker.
    heading.label = QString(heading_).replace(u'_', QStringLiteral("__"));  // no mnemonic in figures
    entries.push_back(std::move(heading));
  }
  std::vector<DBusMenuEntry> rows = DBusMenuEntries(menu_);
  // The separator only goes between a heading and rows; a withdrawn menu leaves the heading alone,
  // with no separator under it.
  if (!rows.empty() && !entries.empty()) {
    DBusMenuEntry separator;
    separator.id = kHeadingSeparatorId;
    separator.separator = true;
    entries.push_back(std::move(separator));
  }
  entries.insert(entries.end(), rows.begin(), rows.end());
  // An unchanged list keeps its revision, so ticks that changed nothing send hosts nothing.
  if (entries == entries_) return;
  entries_ = std::move(entries);
  ++revision_;
  // With announce false the revision still advances, so Stale flags every older copy until its
  // host fetches the labels or is told.
  if (announce) Announce();
}

void TDBusMenuExporter::Announce() {
  // Clearing told_ and setting announced_ makes every host, listed or not, count as current,
  // because Stale falls back to announced_ for a host missing from told_.
  told_.clear();
  announced_ = revision_;
  emit LayoutUpdated(revision_, 0);
}

// Only while a host shows the menu: GNOME's AppIndicator extension (46) drops
// an item whose ItemsPropertiesUpdated reaches it while it is still setting
// the item up.
void TDBusMenuExporter::AnnounceHeading() {
  told_.clear();
  announced_ = revision_;
  // Only the label is sent. If there is no heading row, hosts are still marked current and nothing
  // is emitted.
  if (const DBusMenuEntry* heading = Find(kHeadingId))
    emit ItemsPropertiesUpdated({{kHeadingId, DBusMenuProperties(*heading, {QStringLiteral("label")})}}, {});
}

const DBusMenuEntry* TDBusMenuExporter::Find(int id) const {
  for (const DBusMenuEntry& entry : entries_)
    if (entry.id == id) return &entry;
  return nullptr;
}

// message() only has meaning during a bus call, hence the check.
QString TDBusMenuExporter::Caller() const { return calledFromDBus() ? message().service() : QString(); }

void TDBusMenuExporter::Refuse(const QString& name, const QString& text) {
  if (calledFromDBus()) sendErrorReply(name, text);
}

// Example: with revision_ 7 and announced_ 5, a host missing from told_ counts as holding 5 and is
// stale; once it fetches labels at 7 it is current.
bool TDBusMenuExporter::Stale() const { return told_.value(Caller(), announced_) != revision_; }

void TDBusMenuExporter::Showing(int ms) {
  const QDeadlineTimer until(ms);
  const auto known = openedBy_.constFind(Caller());
  // Keeps the later deadline, so the 20 s of an AboutToShowGroup do not cut short the 10 minutes
  // an "opened" event gave.
  if (known == openedBy_.constEnd() || *known < until) Remember(openedBy_, Caller(), until);
}

uint TDBusMenuExporter::GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                                  DBusMenuLayoutItem& layout) {
  // Reset first, so a refused call leaves no contents from before the call in layout.
  layout = {};
  const std::optional<QStringList> names = Distinct(propertyNames, kMaxNames);
  if (!names) {
    Refuse(kTooMany, QStringLiteral("at most %1 property names").arg(kMaxNames));
    return revision_;
  }
  // -1 asks for every level and 0 for the node alone. The layout is flat, so any positive depth
  // gives the same children.
  if (recursionDepth < -1) {
    Refuse(kInvalidArgs, QStringLiteral("depth %1").arg(recursionDepth));
    return revision_;
  }
  layout.id = parentId;
  // Only bus callers are reported, since a local call has an empty Caller.
  if (onRead_ && !Caller().isEmpty()) onRead_(Caller());
  if (parentId == 0) {
    layout.properties = DBusMenuRootProperties(*names);
    if (recursionDepth != 0) {
      for (const DBusMenuEntry& entry : entries_) layout.children.push_back({entry.id, DBusMenuProperties(entry, *names), {}});
      // A fetch without labels, such as GNOME's re-read, does not count as having seen the new
      // heading, so that host stays stale.
      if (names->isEmpty() || names->contains(QStringLiteral("label"))) Remember(told_, Caller(), revision_);
    }
  } else if (const DBusMenuEntry* entry = Find(parentId)) {
    layout.properties = DBusMenuProperties(*entry, *names);
  } else {
    // Refuse turns the reply into an error, so the host does not receive the revision returned
    // here.
    Refuse(kUnknownId, QStringLiteral("no item %1").arg(parentId));
  }
  return revision_;
}

DBusMenuItemPropertiesList TDBusMenuExporter::GetGroupProperties(const QList<int>& ids, const QStringList& propertyNames) {
  DBusMenuItemPropertiesList result;
  const std::optional<QList<int>> wanted = Distinct(ids, kMaxIds);
  const std::optional<QStringList> names = Distinct(propertyNames, kMaxNames);
  if (!wanted || !names) {
    Refuse(kTooMany, QStringLiteral("at most %1 ids and %2 property names").arg(kMaxIds).arg(kMaxNames));
    return result;
  }
  // 0 comes first, so asking for no ids returns the root and then every entry in menu order.
  // Unknown ids in an explicit list are skipped without an error.
  QList<int> all{0};  // no ids asks for every item
  if (wanted->isEmpty())
    for (const DBusMenuEntry& entry : entries_) all.push_back(entry.id);
  for (int id : wanted->isEmpty() ? all : *wanted) {
    if (id == 0) result.push_back({0, DBusMenuRootProperties(*names)});
    else if (const DBusMenuEntry* entry = Find(id)) result.push_back({id, DBusMenuProperties(*entry, *names)});
  }
  return result;
}

QDBusVariant TDBusMenuExporter::GetProperty(int id, const QString& name) {
  const DBusMenuEntry* entry = Find(id);
  if (id != 0 && !entry) {
    Refuse(kUnknownId, QStringLiteral("no item %1").arg(id));
    return QDBusVariant(0);
  }
  // id 0 has no entry and reads the root's properties.
  const QVariantMap properties = entry ? DBusMenuProperties(*entry, {name}) : DBusMenuRootProperties({name});
  if (properties.isEmpty()) {
    // left(64) keeps a long name sent by a caller from swelling the error text.
    Refuse(kUnknownProperty, QStringLiteral("item %1 has no property %2").arg(id).arg(name.left(64)));
    return QDBusVariant(0);
  }
  return QDBusVariant(properties.first());
}

void TDBusMenuExporter::Click(const DBusMenuEntry& entry) {
  // Separators and rows without a menu item have no item, and disabled rows do nothing.
  if (!entry.item || !entry.enabled) return;
  const framework::TMenuItem* item = entry.item;
  // Runs from the event loop after this call returns. The item is matched again by pointer in the
  // current list, so a row withdrawn or disabled since the click does nothing.
  QTimer::singleShot(0, this, [this, item] {
    // the menu may have been withdrawn since the click was sent
    for (const DBusMenuEntry& now : entries_)
      if (now.item == item && now.enabled) {
        framework::SafeCall([item] { item->Click(); });
        return;
      }
  });
}

void TDBusMenuExporter::Handle(int id, const QString& eventId) {
  if (id != 0) {
    // Find returns non-null here because Event and EventGroup only pass known ids. Events other
    // than "clicked" on rows are ignored.
    if (eventId == QLatin1String("clicked")) Click(*Find(id));
    return;
  }
  if (eventId == QLatin1String("opened")) {
    Showing(kOpenLimitMs);
    // GNOME sends "opened" before AboutToShow and re-reads without labels, so a stale host gets
    // the new heading pushed here.
    if (Stale()) AnnounceHeading();
  } else if (eventId == QLatin1String("closed")) {
    // Only this host stops counting as showing the menu; others keep their own deadlines.
    openedBy_.remove(Caller());
  }
}

void TDBusMenuExporter::Event(int id, const QString& eventId, const QDBusVariant&, uint) {
  if (!Known(id)) {
    Refuse(kUnknownId, QStringLiteral("no item %1").arg(id));
    return;
  }
  Handle(id, eventId);
}

QList<int> TDBusMenuExporter::EventGroup(const DBusMenuEventList& events) {
  QList<QPair<int, QString>> keys;
  keys.reserve(events.size());
  for (const DBusMenuEvent& event : events) keys.push_back({event.id, event.eventId});
  // A duplicate (id, event) pair is handled once, so a click repeated in one call runs its item
  // once.
  const std::optional<QList<QPair<int, QString>>> distinct = Distinct(keys, kMaxEvents);
  QList<int> idErrors;
  if (!distinct) {
    Refuse(kTooMany, QStringLiteral("at most %1 events").arg(kMaxEvents));
    return idErrors;
  }
  for (const auto& [id, eventId] : *distinct) {
    // Known ids are still handled when others in the same call are unknown; each unknown id is
    // reported once.
    if (Known(id)) Handle(id, eventId);
    else if (!idErrors.contains(id)) idErrors.push_back(id);
  }
  return idErrors;
}

// Answers true only for the root, and only for a stale host. It does not record the host as
// showing the menu or mark it current; the layout the host then re-reads does the latter.
bool TDBusMenuExporter::AboutToShow(int id) {
  if (!Known(id)) {
    Refuse(kUnknownId, QStringLiteral("no item %1").arg(id));
    return false;
  }
  // The host re-reads the layout when told so; GNOME's then gets new labels
  // from the "opened" event it sends first.
  return id == 0 && Stale();
}

QList<int> TDBusMenuExporter::AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors) {
  // Cleared first, since the out-parameter may arrive holding values.
  idErrors.clear();
  QList<int> updatesNeeded;
  const std::optional<QList<int>> wanted = Distinct(ids, kMaxIds);
  if (!wanted) {
    Refuse(kTooMany, QStringLiteral("at most %1 ids").arg(kMaxIds));
    return updatesNeeded;
  }
  for (int id : *wanted) {
    if (!Known(id)) {
      idErrors.push_back(id);
    } else if (id == 0) {
      Showing(kShownAfterAskingMs);
      // A current host gets an empty answer and no signal.
      if (!Stale()) continue;
      // AnnounceHeading then marks every host current.
      updatesNeeded.push_back(0);
      AnnounceHeading();  // the XFCE panel does not read the answer
    }
  }
  return updatesNeeded;
}

}  // namespace tray
