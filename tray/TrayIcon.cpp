#include "tray/TrayIcon.h"

#include <QCursor>
#include <QDBusConnection>
#include <QDBusError>

#include "framework/Menus.h"
#include "tray/ActivationToken.h"
#include "tray/StatusNotifierItem.h"
#include "tray/TrayLog.h"
#include "tray/XEmbedTrayIcon.h"

namespace tray {

QString TrayToolTip(std::string_view hint) {
  hint = hint.substr(0, hint.find('|'));
  return QString::fromUtf8(hint.data(), static_cast<qsizetype>(hint.size())).left(TRxTrayIcon::kMaxHintLength);
}

namespace {

// Each item needs a connection of its own (see StatusNotifierItem.h). The
// program's start has made sure that the bus answers, so this does not hang.
QDBusConnection OwnSessionConnection() {
  static int count = 0;
  return QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("lumitrax-tray-%1").arg(++count));
}

// The order the icons were shown in, which the XEmbed tray keeps whenever it
// takes them all again.
unsigned NextShownRank() {
  static unsigned rank = 0;
  return ++rank;
}

}  // namespace

TRxTrayIcon::TRxTrayIcon(framework::TComponent* owner) : framework::TComponent(owner) {
  QDBusConnection bus = OwnSessionConnection();
  busName_ = bus.name();
  if (!bus.isConnected()) qCDebug(lcTray) << "no session bus:" << bus.lastError().message() << "- XEmbed only";
  if (bus.isConnected()) {
    TStatusNotifierItem::Handlers handlers;
    handlers.activate = [this] { DoubleClick(); };
    handlers.contextMenu = [this](const QPoint& pos) { ContextClick(pos.isNull() ? QCursor::pos() : pos); };
    handlers.stateChanged = [this] { SniStateChanged(); };
    handlers.newConnection = [this] {
      QDBusConnection::disconnectFromBus(busName_);
      QDBusConnection next = OwnSessionConnection();
      busName_ = next.name();
      return next;
    };
    handlers.activationToken = [](const QString& token) { HandOnActivationToken(token); };
    sni_ = std::make_unique<TStatusNotifierItem>(bus, std::move(handlers));
  }
  if (XEmbedPossible()) {
    TXEmbedTrayIcon::Handlers handlers;
    handlers.doubleClick = [this] { DoubleClick(); };
    handlers.contextClick = [this](const QPoint& pos) { ContextClick(pos); };
    xembed_ = std::make_unique<TXEmbedTrayIcon>(std::move(handlers));
  }
  watcherGrace_.setSingleShot(true);
  watcherGrace_.setInterval(kWatcherGraceMs);
  QObject::connect(&watcherGrace_, &QTimer::timeout, [this] { UpdateVisibility(); });
}

TRxTrayIcon::~TRxTrayIcon() {
  xembed_.reset();
  sni_.reset();
  if (!busName_.isEmpty()) QDBusConnection::disconnectFromBus(busName_);
}

// A host that stops drawing the item (its panel restarting, its watcher
// gone) is given a moment to come back before the XEmbed tray takes the icon.
void TRxTrayIcon::SniStateChanged() {
  const bool drawn = sni_->Drawn();
  if (drawn || !sni_->Connected()) watcherGrace_.stop();
  else if (wasDrawn_) watcherGrace_.start();
  wasDrawn_ = drawn;
  UpdateVisibility();
}
void TRxTrayIcon::SetActive(bool active) {
  active_ = active;
  UpdateVisibility();
}

void TRxTrayIcon::SetIcon(const QIcon& icon) {
  icon_ = icon;
  if (xembed_) xembed_->SetIcon(icon_);
  if (sni_) sni_->SetIcon(icon_);
  UpdateVisibility();
}

void TRxTrayIcon::SetHint(std::string_view hint) {
  if (hint == hint_) return;
  hint_.assign(hint);
  toolTip_ = TrayToolTip(hint_);
  ForwardToolTip(toolTip_);
}

void TRxTrayIcon::ForwardToolTip(const QString& toolTip) {
  if (xembed_) xembed_->SetToolTip(toolTip);
  if (sni_) sni_->SetToolTip(toolTip);
}

void TRxTrayIcon::SetPopupMenu(framework::TPopupMenu* menu) {
  popupMenu_ = menu;
  if (sni_) sni_->SetMenu(menu);
}

void TRxTrayIcon::SetIdentity(std::string_view id, std::string_view title) {
  const QString name = QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
  identity_ = QString::fromUtf8(id.data(), static_cast<qsizetype>(id.size()));
  if (sni_) sni_->SetIdentity(identity_, name);
  if (xembed_) {
    xembed_->SetAccessibleName(name);
    xembed_->SetWindowName(identity_, name);
  }
}

void TRxTrayIcon::UpdateVisibility() {
  const bool show = IsShown();
  if (show && shownRank_ == 0) shownRank_ = NextShownRank();
  if (!show) shownRank_ = 0;
  if (sni_) sni_->SetShown(show);
  // While a host draws the item, is about to, or has just stopped, the XEmbed
  // icon stays away; a watcher that takes the item is not enough (nothing may
  // draw for it). Where XEmbed cannot exist the item waits for a host.
  const bool viaDBus = sni_ && sni_->Connected() && (sni_->Drawn() || sni_->Settling() || watcherGrace_.isActive());
  if (xembed_) xembed_->SetShown(show && !viaDBus, shownRank_);
  const Tray now = !show ? Tray::None : viaDBus ? Tray::DBus : xembed_ ? Tray::XEmbed : Tray::None;
  if (now != tray_) {
    tray_ = now;
    qCDebug(lcTray).noquote() << identity_ << (now == Tray::DBus     ? "goes to the StatusNotifierItem host"
                                               : now == Tray::XEmbed ? "goes to the XEmbed tray"
                                                                     : "is in no tray")
                              << "(shown" << show << "bus" << (sni_ != nullptr) << "connected"
                              << (sni_ && sni_->Connected()) << "hosted" << (sni_ && sni_->Hosted()) << "drawn"
                              << (sni_ && sni_->Drawn()) << "settling"
                              << (sni_ && sni_->Settling()) << "watcher grace" << watcherGrace_.isActive()
                              << "X11" << (xembed_ != nullptr) << ")";
  }
}

void TRxTrayIcon::DoubleClick() {
  if (popupMenu_) {
    if (const framework::TMenuItem* item = popupMenu_->DefaultItem()) {
      item->Click();
      return;
    }
  }
  if (onDblClick_) onDblClick_();
}

void TRxTrayIcon::ContextClick(const QPoint& globalPos) {
  if (popupMenu_) popupMenu_->Popup(globalPos);
}

}  // namespace tray
