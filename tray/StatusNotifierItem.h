#pragma once
// One tray item over D-Bus (org.kde.StatusNotifierItem), as KDE Plasma, the
// XFCE panel, GNOME's AppIndicator extension and the Wayland bars host them.
// Each item has a connection of its own and is known by that connection's
// unique name, which no other process can take or queue for, serving the
// fixed paths /StatusNotifierItem and /MenuBar. While shown it is registered
// with the desktop's watcher, again each time a watcher appears (a panel
// started late or restarted); hidden, it closes its connection, which takes it
// out of every host, and the next show starts on a fresh one.
//
// A watcher taking the item does not mean anything draws it: GNOME Flashback's
// and KDE's kded5 watchers run where no host is. A host shows that it draws
// the item by reading it (its pictures, its tooltip or its menu); only then is
// the item Drawn, until that host is seen to go (see HostRead).
//
// Nothing here waits for the bus: every call goes out asynchronously with a
// short time-out, and what a host or the watcher sends is answered at once; a
// flood of activations is passed on at most once a second.
#include <functional>
#include <memory>

#include <QCache>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QVariantList>

#include "tray/DBusMenu.h"
#include "tray/SniIconTheme.h"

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
  Q_PROPERTY(QString IconThemePath READ ServeIconThemePath)
  Q_PROPERTY(QDBusObjectPath Menu READ Menu)
  Q_PROPERTY(bool ItemIsMenu READ ItemIsMenu)
  Q_PROPERTY(QString IconName READ ServeIconName)
  Q_PROPERTY(tray::SniPixmapList IconPixmap READ ServeIconPixmap)
  Q_PROPERTY(QString OverlayIconName READ Empty)
  Q_PROPERTY(tray::SniPixmapList OverlayIconPixmap READ NoPixmaps)
  Q_PROPERTY(QString AttentionIconName READ Empty)
  Q_PROPERTY(tray::SniPixmapList AttentionIconPixmap READ NoPixmaps)
  Q_PROPERTY(QString AttentionMovieName READ Empty)
  Q_PROPERTY(tray::SniToolTip ToolTip READ ServeToolTip)

 public:
  struct Handlers {
    std::function<void()> activate;                    // the host's primary action
    std::function<void(const QPoint&)> contextMenu;    // the host asks for the item's menu
    std::function<void()> stateChanged;                // Hosted, Drawn, Settling, WatcherPresent or Connected
    // Closes the item's connection and opens another of its own (a new unique
    // name); asked when the item is hidden. Without it a hidden item keeps its
    // connection, and a host may keep showing it.
    std::function<QDBusConnection()> newConnection;
    // The host's activation token (xdg-activation on Wayland, a startup id on
    // X11), handed over just before the activation it came with runs.
    std::function<void(const QString&)> activationToken;
  };

  // Each call to the bus gives up after this long.
  static constexpr int kCallTimeoutMs = 2000;
  // Activations pass at most once in this long, the rest of the burst is
  // dropped (a double click is two or three of them); menu requests within it
  // make one more at its end.
  static constexpr int kActivationGapMs = 1000;
  // Calls dropped in one gap that count as a flood: the memory the bus's
  // queues took is given back to the system once it is over.
  static constexpr int kFloodCalls = 1000;
  // How long a watcher's taking the item is trusted without a host reading
  // it; then the XEmbed tray has it until a host does.
  static constexpr int kHostReadMs = 1500;
  // Hosts told apart at once: hosts are one or two, the rest are bounded out.
  static constexpr int kMaxReaders = 4;
  // Longer tokens than this are no host's.
  static constexpr int kMaxTokenLength = 512;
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
  // Hosted, and read by a host not seen to go since.
  bool Drawn() const { return Hosted() && HostSeen(); }
  // Shown and on its way to a watcher that has not failed it: the watcher's
  // presence not known yet, the registration waiting its turn or its answer
  // (each bounded by kCallTimeoutMs), or taken and not yet read by a host
  // (bounded by kHostReadMs).
  bool Settling() const;
  bool WatcherPresent() const { return watcher_ == Watcher::Present; }
  bool Connected() const { return connected_; }
  // The name the watcher knows the item by: its connection's unique name.
  QString ServiceName() const { return serviceName_; }

  QString Category() const { return QStringLiteral("Hardware"); }
  QString Id() const { return id_; }
  QString Title() const { return title_; }
  QString Status() const { return QStringLiteral("Active"); }
  int WindowId() const { return 0; }
  QString Empty() const { return {}; }
  QDBusObjectPath Menu() const { return QDBusObjectPath(QStringLiteral("/MenuBar")); }
  bool ItemIsMenu() const { return false; }
  SniPixmapList IconPixmap() const { return pixmaps_; }
  // The picture by name in the program's icon theme (SniIconTheme.h), for
  // hosts that look it up at their slot size: written when a host first asks
  // for it, so that no file is made where no host reads names. Empty until
  // then, and where the theme has no folder.
  QString IconName() const { return named_ ? named_->name : QString(); }
  QString IconThemePath() const { return named_ ? named_->themePath : QString(); }
  SniPixmapList NoPixmaps() const { return {}; }
  // The figures are the title, as some hosts (LXQt) show the title alone; the
  // part's name goes below them where the host has room.
  SniToolTip ToolTip() const;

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
  // A new path to the theme, with each picture named (SniIconTheme.h).
  void NewIconThemePath(const QString& path);

 private slots:
  void ItemUnregistered(const QString& item);
  void WatcherPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);
  void HostUnregistered();
  void Disconnected();

 private:
  enum class Watcher { Unknown, Present, Absent, Unanswered };
  enum class State { Idle, Queued, Pending, Accepted, Refused };

  // One pass of a flood-proof gate: the first call runs at once; later ones
  // within the gap collapse into one at its end, or are dropped.
  struct Gate {
    QTimer* timer = nullptr;
    bool dropsLater = false;
    std::function<void()> pending;
    int dropped = 0;
  };
  void Pass(Gate& gate, std::function<void()> run);
  void GateClosed(Gate& gate);

  QDBusPendingCallWatcher* Call(const QString& service, const QString& path, const QString& interface, const QString& method,
                                const QVariantList& args);
  // Binds the objects, the watches and the calls to connection_.
  void Attach();
  void Listen(bool on);
  void Reconnect();
  void AskForWatcher();
  void SetWatcher(Watcher watcher);
  // What hosts read, as they read it: the bus's only readers.
  SniPixmapList ServeIconPixmap();
  QString ServeIconName();
  QString ServeIconThemePath();
  // Writes the picture on show to the icon theme, the first time a host asks.
  void Name();
  SniToolTip ServeToolTip();
  void HostRead(const char* what);
  bool HostSeen() const { return hostReadPictures_ || !readers_.isEmpty(); }
  // Evidence of a host withdrawn: it is given kHostReadMs to read again.
  void ForgetHosts(const char* why);
  void NoteReader(const QString& caller, const char* what);
  void ReaderGone(const QString& caller);
  void Enqueue();
  void SendRegistration();
  void SetState(State state);
  void RetryLater(int delayMs);
  void Changed();

  QDBusConnection connection_;
  Handlers handlers_;
  QString serviceName_;  // the connection's unique name
  // The parent of every call on connection_, so that none of them answers
  // once the item has moved to another connection.
  std::unique_ptr<QObject> calls_;
  TDBusMenuExporter* menu_;
  QDBusServiceWatcher* watcherWatch_;
  QDBusServiceWatcher* readerWatch_;
  QTimer* retry_;
  QTimer* hostRead_;  // the wait for a host to read the item once the watcher took it
  QTimer* trim_;      // gives the memory of a flood back once it is over
  Gate activateGate_;
  Gate menuGate_;
  QString id_;
  QString title_;
  QString toolTip_;
  QString token_;            // the activation token of the next activation
  QSet<QString> readers_;    // hosts on the bus that read the menu, at most kMaxReaders
  bool hostReadPictures_ = false;  // a host read the pictures or the tooltip
  qint64 iconKey_ = 0;
  QIcon icon_;  // the picture on show
  SniPixmapList pixmaps_;
  std::shared_ptr<const SniIconTheme::Picture> named_;
  // A picture as it goes out: over the bus, and by name in the icon theme.
  struct Converted {
    SniPixmapList pixmaps;
    std::shared_ptr<const SniIconTheme::Picture> named;
  };
  // The pictures converted so far, by the icon's cache key: an image list
  // hands out the same icon for a picture again, so a level the item showed
  // before costs no conversion and no file. Bounded by one image list's
  // pictures; a picture's files go with its last entry.
  QCache<qint64, Converted> converted_{kConvertedPictures};
  bool shown_ = false;
  bool connected_ = true;
  bool listed_ = false;     // the watcher's announced list held it since it registered
  Watcher watcher_ = Watcher::Unknown;
  State state_ = State::Idle;
  unsigned rank_ = 0;       // when it was last shown: the order of registration
  unsigned attempt_ = 0;    // tells a stale answer from the one awaited
  int drops_ = 0;           // drops answered since the watcher came
  int retryMs_ = 0;         // the wait before the next try at a failing watcher
};

void RegisterStatusNotifierTypes();

}  // namespace tray

Q_DECLARE_METATYPE(tray::SniPixmap)
Q_DECLARE_METATYPE(tray::SniToolTip)
