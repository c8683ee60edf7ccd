#pragma once
// One tray item over D-Bus (org.kde.StatusNotifierItem), as KDE Plasma, the
// XFCE panel, GNOME's AppIndicator extension and the Wayland bars host them.
// Each item has a connection of its own, so that every item can own its bus
// name and serve the fixed paths /StatusNotifierItem and /MenuBar. While shown
// it owns that name (a fresh one if another process holds it, never queued
// for) and is registered with the desktop's watcher, again each time a watcher
// appears (a panel started late or restarted); hidden, it gives the name up,
// which takes it out of every host.
//
// Nothing here waits for the bus: every call goes out asynchronously with a
// short time-out, and what a host or the watcher sends is answered at once; a
// flood of activations is passed on at most once a second.
#include <functional>

#include <QCache>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QVariantList>

#include "tray/DBusMenu.h"

class QDBusPendingCallWatcher;
class QDBusServiceWatcher;
class QTimer;

namespace framework {
class TPopupMenu;
}  // namespace framework

namespace tray {

// One picture: width, height, then ARGB32 pixels in network byte order.
struct SniPixmap {
  int width = 0;
  int height = 0;
  QByteArray data;
};
using SniPixmapList = QList<SniPixmap>;
struct SniToolTip {
  QString iconName;
  SniPixmapList pixmaps;
  QString title;
  QString description;
};

QDBusArgument& operator<<(QDBusArgument& arg, const SniPixmap& pixmap);
const QDBusArgument& operator>>(const QDBusArgument& arg, SniPixmap& pixmap);
QDBusArgument& operator<<(QDBusArgument& arg, const SniToolTip& tip);
const QDBusArgument& operator>>(const QDBusArgument& arg, SniToolTip& tip);

// Every size the icon holds, smallest first, each once.
SniPixmapList SniPixmaps(const QIcon& icon);

inline constexpr char kStatusNotifierWatcher[] = "org.kde.StatusNotifierWatcher";

class TStatusNotifierItem : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
  Q_PROPERTY(QString Category READ Category)
  Q_PROPERTY(QString Id READ Id)
  Q_PROPERTY(QString Title READ Title)
  Q_PROPERTY(QString Status READ Status)
  Q_PROPERTY(int WindowId READ WindowId)
  Q_PROPERTY(QString IconThemePath READ Empty)
  Q_PROPERTY(QDBusObjectPath Menu READ Menu)
  Q_PROPERTY(bool ItemIsMenu READ ItemIsMenu)
  Q_PROPERTY(QString IconName READ Empty)
  Q_PROPERTY(tray::SniPixmapList IconPixmap READ IconPixmap)
  Q_PROPERTY(QString OverlayIconName READ Empty)
  Q_PROPERTY(tray::SniPixmapList OverlayIconPixmap READ NoPixmaps)
  Q_PROPERTY(QString AttentionIconName READ Empty)
  Q_PROPERTY(tray::SniPixmapList AttentionIconPixmap READ NoPixmaps)
  Q_PROPERTY(QString AttentionMovieName READ Empty)
  Q_PROPERTY(tray::SniToolTip ToolTip READ ToolTip)

 public:
  struct Handlers {
    std::function<void()> activate;                    // the host's primary action
    std::function<void(const QPoint&)> contextMenu;    // the host asks for the item's menu
    std::function<void()> stateChanged;                // Hosted, Settling, WatcherPresent or Connected
  };

  // Each call to the bus gives up after this long.
  static constexpr int kCallTimeoutMs = 2000;
  // Activations and menu requests pass at most once in this long; those in
  // between make one more at its end.
  static constexpr int kActivationGapMs = 1000;
  // A host that drops the live item gets it again this often at most, until
  // another watcher comes.
  static constexpr int kDropsAnswered = 5;
  // The converted pictures kept for a change back (an image list holds 22).
  static constexpr int kConvertedPictures = 22;

  // connection: a connection of this item's own to the session bus.
  TStatusNotifierItem(QDBusConnection connection, Handlers handlers, QObject* parent = nullptr);
  ~TStatusNotifierItem() override;

  void SetIdentity(const QString& id, const QString& title);
  // A NewIcon or NewToolTip signal goes out only when the picture or text
  // changes. The text also heads the exported menu, for hosts without tooltips.
  void SetIcon(const QIcon& icon);
  void SetToolTip(const QString& text);
  void SetMenu(framework::TPopupMenu* menu) { menu_->SetMenu(menu); }
  void SetShown(bool shown);

  // Shown and taken by the watcher, and neither dropped by it nor cut off from
  // the bus since.
  bool Hosted() const { return shown_ && connected_ && state_ == State::Accepted; }
  // Shown and on its way to a watcher that has not failed it: the watcher's
  // presence or the name not known yet, or the registration waiting its turn
  // or its answer (each bounded by kCallTimeoutMs).
  bool Settling() const;
  bool WatcherPresent() const { return watcher_ == Watcher::Present; }
  bool Connected() const { return connected_; }
  // The name the watcher knows the item by.
  QString ServiceName() const { return serviceName_; }

  QString Category() const { return QStringLiteral("Hardware"); }
  QString Id() const { return id_; }
  QString Title() const { return title_; }
  QString Status() const { return QStringLiteral("Active"); }
  int WindowId() const { return 0; }
  QString Empty() const { return {}; }
  QDBusObjectPath Menu() const { return QDBusObjectPath(QStringLiteral("/MenuBar")); }
  bool ItemIsMenu() const { return false; }
  SniPixmapList IconPixmap() const;
  SniPixmapList NoPixmaps() const { return {}; }
  // Hosts show the title (bold, or alone) above the figures.
  SniToolTip ToolTip() const { return {{}, {}, title_, toolTip_}; }

 public slots:
  void Activate(int x, int y);
  void SecondaryActivate(int x, int y);
  void Scroll(int delta, const QString& orientation);
  void ContextMenu(int x, int y);
  void ProvideXdgActivationToken(const QString& token);

 signals:
  void NewTitle();
  void NewIcon();
  void NewAttentionIcon();
  void NewOverlayIcon();
  void NewToolTip();
  void NewStatus(const QString& status);

 private slots:
  void ItemUnregistered(const QString& item);
  void Disconnected();

 private:
  enum class Watcher { Unknown, Present, Absent, Unanswered };
  enum class Name { None, Requesting, Owned };
  enum class State { Idle, Queued, Pending, Accepted, Refused };

  // One pass of a flood-proof gate: the first call runs at once, later ones
  // within the gap collapse into one at its end.
  struct Gate {
    QTimer* timer = nullptr;
    std::function<void()> pending;
  };
  void Pass(Gate& gate, std::function<void()> run);

  QDBusPendingCallWatcher* Call(const QString& service, const QString& path, const QString& interface, const QString& method,
                                const QVariantList& args);
  void AskForWatcher();
  void SetWatcher(Watcher watcher);
  void RequestName();
  void ReleaseName();
  void Enqueue();
  void SendRegistration();
  void SetState(State state);
  void RetryLater(int delayMs);
  void Changed();

  QDBusConnection connection_;
  Handlers handlers_;
  QString serviceName_;  // the name registered: a well-known one, or at last the connection's own
  TDBusMenuExporter* menu_;
  QDBusServiceWatcher* watcherWatch_;
  QTimer* retry_;
  Gate activateGate_;
  Gate menuGate_;
  QString id_;
  QString title_;
  QString toolTip_;
  qint64 iconKey_ = 0;
  SniPixmapList pixmaps_;
  // The pictures converted so far, by the icon's cache key: an image list
  // hands out the same icon for a picture again, so a level the item showed
  // before costs no conversion. Bounded by one image list's pictures.
  QCache<qint64, SniPixmapList> converted_{kConvertedPictures};
  bool shown_ = false;
  bool connected_ = true;
  Watcher watcher_ = Watcher::Unknown;
  Name name_ = Name::None;
  State state_ = State::Idle;
  unsigned rank_ = 0;       // when it was last shown: the order of registration
  unsigned attempt_ = 0;    // tells a stale answer from the one awaited
  unsigned nameAttempt_ = 0;
  int nameTries_ = 0;
  int drops_ = 0;           // drops answered since the watcher came
  int retryMs_ = 0;         // the wait before the next try at a failing watcher
};

void RegisterStatusNotifierTypes();

}  // namespace tray

Q_DECLARE_METATYPE(tray::SniPixmap)
Q_DECLARE_METATYPE(tray::SniToolTip)
