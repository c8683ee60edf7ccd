#pragma once
// A tray icon: shown while active and given a picture; a tooltip forwarded only
// when it changes; a popup menu on the right button; a double-click that runs
// the menu's default item when there is one, the icon's own handler otherwise.
#include <functional>
#include <memory>
#include <string>

#include <QIcon>
#include <QSystemTrayIcon>

#include "framework/Component.h"

namespace framework {

class TPopupMenu;

class TRxTrayIcon : public TComponent {
 public:
  // The tray shows this much of a hint.
  static constexpr int kMaxHintLength = 63;

  explicit TRxTrayIcon(TComponent* owner);
  ~TRxTrayIcon() override;

  bool Active() const { return active_; }
  void SetActive(bool active);
  const QIcon& Icon() const { return icon_; }
  void SetIcon(const QIcon& icon);
  const std::string& Hint() const { return hint_; }
  void SetHint(std::string_view hint);
  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* menu) { popupMenu_ = menu; }
  void SetOnDblClick(std::function<void()> handler) { onDblClick_ = std::move(handler); }

  // The mouse, as the tray reports it.
  void DoubleClick();
  void ContextClick(const QPoint& globalPos);

  // Whether the icon is in the tray now.
  bool IsShown() const { return tray_->isVisible(); }
  QString ShownToolTip() const { return tray_->toolTip(); }

 private:
  void UpdateVisibility();

  std::unique_ptr<QSystemTrayIcon> tray_;
  bool active_ = true;
  QIcon icon_;
  std::string hint_;
  TPopupMenu* popupMenu_ = nullptr;
  std::function<void()> onDblClick_;
};

// The part of a hint the tray shows: up to the first "|", at most 63 characters.
QString TrayToolTip(std::string_view hint);

}  // namespace framework
