#pragma once
// A popup menu exported over D-Bus (com.canonical.dbusmenu), for trays that
// draw an item's menu themselves. The layout is flat: the root (id 0) and one
// row per item or separator of the menu, numbered from 1 in menu order. A
// heading (the icon's figures, for hosts that show no tooltip) goes above them
// as a row and a separator; it is exported enabled, since some hosts grey a
// disabled row past reading, and choosing it does nothing. While the menu is
// withdrawn the heading is the only row, so that no host pops up an empty menu
// and nothing in it runs.
//
// The figures change with every tick, but only an open menu shows them: a new
// heading goes out (ItemsPropertiesUpdated of its label) only while a host
// shows the menu, from its "opened" event until its "closed" one; otherwise
// it is just stored. A host about to show the menu with an old copy learns it
// from AboutToShow's answer (Plasma re-reads the layout), from the "opened"
// event (GNOME sends it before AboutToShow, and re-reads the layout without
// labels) or from AboutToShowGroup (libdbusmenu's hosts, XFCE and waybar, do
// not read its answer and send no "opened" or "closed": the menu counts as
// shown for a while instead). The rows keep their ids; the heading's row
// coming or going goes out at once as a new layout, as a withdrawn or given
// back menu does.
//
// Any process on the bus may call in: every call is answered at once, an
// unknown id or property with an error, and a call asking for more than a
// menu of a few rows needs is refused, so that the work and the reply stay
// small whatever is asked.
#include <functional>
#include <vector>

#include <QDBusContext>
#include <QDeadlineTimer>
#include <QHash>
#include <QMetaObject>
#include <QObject>

#include "tray/DBusMenuEntries.h"
#include "tray/DBusMenuTypes.h"

namespace tray {

class TDBusMenuExporter : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
  Q_PROPERTY(uint Version READ Version)
  Q_PROPERTY(QString TextDirection READ TextDirection)
  Q_PROPERTY(QString Status READ Status)
  Q_PROPERTY(QStringList IconThemePath READ IconThemePath)

 public:
  // What one call may name, each value counted once; real hosts ask for one
  // menu of a few rows.
  static constexpr int kMaxIds = 64;
  static constexpr int kMaxNames = 16;
  static constexpr int kMaxEvents = 64;
  // Hosts remembered at once (their menu open, or what they last fetched).
  static constexpr int kMaxHosts = 16;
  // A host that said "opened" and never "closed" (gone meanwhile) stops
  // counting as showing the menu after this long.
  static constexpr int kOpenLimitMs = 10 * 60 * 1000;
  // How long a host that asked AboutToShowGroup counts as showing the menu.
  static constexpr int kShownAfterAskingMs = 20 * 1000;
  // The heading and the separator below it.
  static constexpr int kHeadingId = 1000;
  static constexpr int kHeadingSeparatorId = 1001;

  explicit TDBusMenuExporter(QObject* parent = nullptr);

  // The menu to export, or none (withdrawn); hosts hear of it at once.
  void SetMenu(framework::TPopupMenu* menu);
  // The text of the heading row; none without text.
  void SetHeading(const QString& text);
  // Whether a host shows the menu now.
  bool Open();
  // Hears of each caller on the bus that reads the layout: a host about to
  // show the menu. (Not a signal: those go out on the bus.)
  void SetOnRead(std::function<void(const QString& caller)> onRead) { onRead_ = std::move(onRead); }

  uint Version() const { return 3; }
  QString TextDirection() const { return QStringLiteral("ltr"); }
  QString Status() const { return QStringLiteral("normal"); }
  QStringList IconThemePath() const { return {}; }

 public slots:
  uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames, tray::DBusMenuLayoutItem& layout);
  tray::DBusMenuItemPropertiesList GetGroupProperties(const QList<int>& ids, const QStringList& propertyNames);
  QDBusVariant GetProperty(int id, const QString& name);
  void Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp);
  QList<int> EventGroup(const tray::DBusMenuEventList& events);
  bool AboutToShow(int id);
  QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors);

 signals:
  void ItemsPropertiesUpdated(const tray::DBusMenuItemPropertiesList& updated,
                              const tray::DBusMenuItemKeysList& removed);
  void LayoutUpdated(uint revision, int parent);
  void ItemActivationRequested(int id, uint timestamp);

 private:
  void Refresh(bool announce);
  // Tells every host that the layout changed.
  void Announce();
  const DBusMenuEntry* Find(int id) const;
  bool Known(int id) const { return id == 0 || Find(id); }
  // Who calls (empty when not called over the bus).
  QString Caller() const;
  // Answers the call with an error instead of its result.
  void Refuse(const QString& name, const QString& text);
  // Tells every host the heading's new text.
  void AnnounceHeading();
  // Whether the caller's copy of the layout is older than the current one.
  bool Stale() const;
  // The caller shows the menu for the next ms at least.
  void Showing(int ms);
  // The item clicked runs after the call has been answered, so that a modal
  // window it opens does not hold the host's call.
  void Click(const DBusMenuEntry& entry);
  // Handles an event of a known id.
  void Handle(int id, const QString& eventId);

  framework::TPopupMenu* menu_ = nullptr;
  std::function<void(const QString&)> onRead_;
  QString heading_;
  std::vector<DBusMenuEntry> entries_;
  std::vector<QMetaObject::Connection> watches_;
  uint revision_ = 1;
  uint announced_ = 0;                        // the revision last announced to every host
  QHash<QString, uint> told_;                 // the revision a host fetched or was told of since
  QHash<QString, QDeadlineTimer> openedBy_;   // the hosts showing the menu
};

}  // namespace tray
