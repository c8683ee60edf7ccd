#include "framework/TrayIcon.h"

#include <QCursor>

#include "framework/Menus.h"
#include "framework/SafeCall.h"

namespace framework {

QString TrayToolTip(std::string_view hint) {
  hint = hint.substr(0, hint.find('|'));
  return QString::fromUtf8(hint.data(), static_cast<qsizetype>(hint.size())).left(TRxTrayIcon::kMaxHintLength);
}

TRxTrayIcon::TRxTrayIcon(TComponent* owner) : TComponent(owner), tray_(std::make_unique<QSystemTrayIcon>()) {
  QObject::connect(tray_.get(), &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
      case QSystemTrayIcon::DoubleClick:
        SafeCall([this] { DoubleClick(); });
        break;
      case QSystemTrayIcon::Context:
        SafeCall([this] { ContextClick(QCursor::pos()); });
        break;
      default:  // a single click does nothing
        break;
    }
  });
}

TRxTrayIcon::~TRxTrayIcon() = default;

void TRxTrayIcon::SetActive(bool active) {
  active_ = active;
  UpdateVisibility();
}

void TRxTrayIcon::SetIcon(const QIcon& icon) {
  icon_ = icon;
  tray_->setIcon(icon_);
  UpdateVisibility();
}

void TRxTrayIcon::SetHint(std::string_view hint) {
  if (hint == hint_) return;
  hint_.assign(hint);
  tray_->setToolTip(TrayToolTip(hint_));
}

void TRxTrayIcon::UpdateVisibility() {
  const bool show = active_ && !icon_.isNull();
  if (show != tray_->isVisible()) tray_->setVisible(show);
}

void TRxTrayIcon::DoubleClick() {
  if (popupMenu_) {
    if (const TMenuItem* item = popupMenu_->DefaultItem()) {
      item->Click();
      return;
    }
  }
  if (onDblClick_) onDblClick_();
}

void TRxTrayIcon::ContextClick(const QPoint& globalPos) {
  if (popupMenu_) popupMenu_->Popup(globalPos);
}

}  // namespace framework
