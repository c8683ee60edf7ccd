#pragma once
// A tray icon: shown while active and given a picture; a tooltip forwarded only
// when it changes; a popup menu on the right button; a double-click that runs
// the menu's default item when there is one, the icon's own handler otherwise.
//
// It goes to whichever tray the desktop has, and follows it while running: a
// StatusNotifierItem over D-Bus while a host draws it (the host's primary
// action is the double-click there, and the menu is exported for hosts that
// draw it), else an XEmbed icon of our own (XEmbedTrayIcon.h, X11 only, so a
// silent bus cannot hold it up): when there is no watcher, when it refuses or
// drops the item or does not answer, when it takes the item but no host reads
// it, and when the bus goes away. On Wayland, which has no XEmbed, the item
// waits for a host.
#include <functional>
#include <memory>
#include <string>

#include <QIcon>
#include <QPoint>
#include <QString>
#include <QTimer>

#include "framework/Component.h"

namespace framework {
class TPopupMenu;
}  // namespace framework

namespace tray {

class TStatusNotifierItem;
class TXEmbedTrayIcon;

class TRxTrayIcon : public framework::TComponent {
 public:
  // The tray shows this much of a hint.
  static constexpr int kMaxHintLength = 63;
  // How long a vanished host is waited for before the XEmbed tray is used:
  // a panel that restarts is back well within it.
  static constexpr int kWatcherGraceMs = 1000;

  explicit TRxTrayIcon(framework::TComponent* owner);

  bool Active() const { return active_; }
  void SetActive(bool active);
  const QIcon& Icon() const { return icon_; }
  void SetIcon(const QIcon& icon);
  const std::string& Hint() const { return hint_; }
  void SetHint(std::string_view hint);
  framework::TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(framework::TPopupMenu* menu);
  void SetOnDblClick(std::function<void()> handler) { onDblClick_ = std::move(handler); }
  // How hosts that tell items apart name this one (a stable id and a title).
  void SetIdentity(std::string_view id, std::string_view title);

  // The mouse, as the tray reports it.
  void DoubleClick();
  void ContextClick(const QPoint& globalPos);

  // Whether the icon is in the tray now.
  bool IsShown() const { return active_ && !icon_.isNull(); }
  QString ShownToolTip() const { return toolTip_; }
  TStatusNotifierItem* StatusNotifierItem() const { return sni_.get(); }

 protected:
  ~TRxTrayIcon() override;
  // Hands a changed tooltip to the trays.
  virtual void ForwardToolTip(const QString& toolTip);

 private:
  void SniStateChanged();
  void UpdateVisibility();

  // Which tray has the icon now, for the trace.
  enum class Tray { None, DBus, XEmbed };

  QString busName_;
  QString identity_;
  Tray tray_ = Tray::None;
  unsigned shownRank_ = 0;  // while shown: when it was shown, among the program's icons
  std::unique_ptr<TStatusNotifierItem> sni_;  // none without a session bus
  std::unique_ptr<TXEmbedTrayIcon> xembed_;   // none where X11 is not spoken
  QTimer watcherGrace_;
  bool wasDrawn_ = false;
  bool active_ = true;
  QIcon icon_;
  std::string hint_;
  QString toolTip_;
  framework::TPopupMenu* popupMenu_ = nullptr;
  std::function<void()> onDblClick_;
};

// The part of a hint the tray shows: up to the first "|", at most 63 characters.
QString TrayToolTip(std::string_view hint);

}  // namespace tray
