#pragma once
// A tray icon in the freedesktop System Tray (XEmbed): a small window of our
// own that the tray takes in. QSystemTrayIcon is not used for it: Qt's picks
// its protocol once and asks a StatusNotifierWatcher over D-Bus first,
// waiting on this thread for the answer; this one speaks only X11, so no bus
// can hold it up. It follows the tray: docked again whenever a tray takes the
// screen's selection, gone while there is none. Shows the picture made for the
// slot's size (or the largest that fits, centred), never stretched; a tooltip
// on hover; a double click and a right click go to the handlers. The icons
// dock one after another in the order they were shown (XEmbedDockQueue.h).
#include <functional>
#include <memory>

#include <QAbstractNativeEventFilter>
#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QString>

#include "tray/XEmbedTray.h"

class QWidget;

namespace tray {

class TXEmbedTrayIcon : public QObject, public QAbstractNativeEventFilter {
 public:
  struct Handlers {
    std::function<void()> doubleClick;
    std::function<void(const QPoint& globalPos)> contextClick;
  };
  // The size a window has before the tray gives it its slot (GNOME's slot, as
  // Qt's own tray icon asks).
  static constexpr int kFirstSize = 22;
  // Slots larger than this get the picture of this size in their middle: the
  // pictures go no larger, and what is drawn stays a few KB whatever size a
  // tray gives.
  static constexpr int kLargestPicture = 64;

  explicit TXEmbedTrayIcon(Handlers handlers);
  ~TXEmbedTrayIcon() override;

  void SetIcon(const QIcon& icon);
  void SetToolTip(const QString& toolTip);
  // What a screen reader calls the icon: a name that stays, not the tooltip
  // that changes with every tick.
  void SetAccessibleName(const QString& name);
  // The window's name (WM_NAME, _NET_WM_NAME) and instance (WM_CLASS): trays
  // sort and list icons by them.
  void SetWindowName(const QString& id, const QString& title);
  // Whether the icon is wanted in the tray; it is there while a tray exists.
  // Among the program's icons the lower rank docks first.
  void SetShown(bool shown, unsigned rank = 0);
  // The window given to the tray, or asked to be taken; null while none.
  QWidget* Window() const;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  // What the server said since the last look, taken together.
  struct Pending {
    bool trayChanged = false;
    bool embedded = false;
    bool takenIn = false;
    bool backAtRoot = false;
    XWindow window = 0;  // the icon's window at the latest of them
  };
  void Queue(XEmbedEventKind kind, XWindow window);
  void HandlePending();
  void ShowInTray();
  void FollowTray();
  void Redock();
  void Dock();
  XWindow WindowId() const;

  Handlers handlers_;
  QIcon icon_;
  QString toolTip_;
  QString accessibleName_;
  QString windowId_;
  QString windowTitle_;
  bool shown_ = false;
  unsigned rank_ = 0;
  bool filtering_ = false;
  XWindow manager_ = 0;
  Pending pending_;
  std::unique_ptr<QWidget> window_;
};

// The picture of ICON for a square slot of SIDE device pixels: the largest
// the icon holds that fits, unscaled; the smallest brought down to the slot
// only where none fits.
QPixmap SlotPicture(const QIcon& icon, int side);

}  // namespace tray
