#pragma once
// One tray item over D-Bus (org.kde.StatusNotifierItem), as KDE Plasma, the
// XFCE panel, GNOME's AppIndicator extension and the Wayland bars host them.
// Each item has a connection of its own, so that every item can own its bus
// name and serve the fixed paths /StatusNotifierItem and /MenuBar. While shown
// it owns that name and is registered with the desktop's watcher, again each
// time a watcher appears (a panel started late or restarted); hidden, it gives
// the name up, which takes it out of every host.
#include <functional>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>

#include "framework/DBusMenu.h"

class QDBusServiceWatcher;

namespace framework {

class TPopupMenu;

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
  Q_PROPERTY(framework::SniPixmapList IconPixmap READ IconPixmap)
  Q_PROPERTY(QString OverlayIconName READ Empty)
  Q_PROPERTY(framework::SniPixmapList OverlayIconPixmap READ NoPixmaps)
  Q_PROPERTY(QString AttentionIconName READ Empty)
  Q_PROPERTY(framework::SniPixmapList AttentionIconPixmap READ NoPixmaps)
  Q_PROPERTY(QString AttentionMovieName READ Empty)
  Q_PROPERTY(framework::SniToolTip ToolTip READ ToolTip)

 public:
  struct Handlers {
    std::function<void()> activate;                    // the host's primary action
    std::function<void(const QPoint&)> contextMenu;    // the host asks for the item's menu
    std::function<void()> hostedChanged;
  };

  // connection: a connection of this item's own to the session bus.
  TStatusNotifierItem(QDBusConnection connection, Handlers handlers, QObject* parent = nullptr);
  ~TStatusNotifierItem() override;

  void SetIdentity(const QString& id, const QString& title);
  // A NewIcon or NewToolTip signal goes out only when the picture or text
  // changes. The text also heads the exported menu, for hosts without tooltips.
  void SetIcon(const QIcon& icon);
  void SetToolTip(const QString& text);
  void SetMenu(TPopupMenu* menu) { menu_->SetMenu(menu); }
  void SetShown(bool shown);

  // Whether a watcher has taken the item, or is about to (its answer pending).
  bool Hosted() const { return shown_ && (registered_ || pending_); }
  bool WatcherPresent() const { return watcherPresent_; }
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
  SniPixmapList NoPixmaps() const { return {}; }
  SniToolTip ToolTip() const { return {{}, {}, toolTip_, {}}; }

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

 private:
  void WatcherAppeared();
  void WatcherGone();
  void Register();
  void SetRegistered(bool registered, bool pending);

  QDBusConnection connection_;
  Handlers handlers_;
  QString serviceName_;
  TDBusMenuExporter* menu_;
  QDBusServiceWatcher* watcher_;
  QString id_;
  QString title_;
  QString toolTip_;
  qint64 iconKey_ = 0;
  SniPixmapList pixmaps_;
  bool shown_ = false;
  bool ownsName_ = false;
  bool watcherPresent_ = false;
  bool registered_ = false;
  bool pending_ = false;
  unsigned attempt_ = 0;  // tells a stale answer from the one awaited
  int dropsAnswered_ = 0;  // re-registrations after a host dropped the live item
};

void RegisterStatusNotifierTypes();

}  // namespace framework

Q_DECLARE_METATYPE(framework::SniPixmap)
Q_DECLARE_METATYPE(framework::SniToolTip)
