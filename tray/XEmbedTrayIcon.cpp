#include "tray/XEmbedTrayIcon.h"

#include <algorithm>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include "framework/SafeCall.h"
#include "tray/TrayLog.h"
#include "tray/XEmbedDockQueue.h"
#include "tray/x11/X11WindowHints.h"

namespace tray {

QPixmap SlotPicture(const QIcon& icon, int side) {
  QSize best, smallest;
  for (const QSize& size : icon.availableSizes()) {
    if (size.width() <= side && size.height() <= side && size.width() * size.height() > best.width() * best.height())
      best = size;
    if (!smallest.isValid() || size.width() * size.height() < smallest.width() * smallest.height()) smallest = size;
  }
  if (best.isValid()) return icon.pixmap(best, 1.0);
  if (!smallest.isValid()) return {};
  return icon.pixmap(smallest, 1.0).scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

namespace {

// The window the tray holds. Without an alpha channel it paints over what the
// tray shows behind it, read from the server as Qt's own tray icon does.
class IconWindow : public QWidget {
 public:
  IconWindow(const TXEmbedTrayIcon::Handlers& handlers, bool alpha)
      : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint), handlers_(handlers) {
    setAttribute(Qt::WA_TranslucentBackground, alpha);
    // Tooltips for a window that is never the active one; the pointer's
    // moves are what brings them up.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_QuitOnClose, false);
    setMouseTracking(true);
    // A size only: a move would place the window within the tray's slot.
    resize(TXEmbedTrayIcon::kFirstSize, TXEmbedTrayIcon::kFirstSize);
  }

  void SetPicture(const QIcon& icon) {
    icon_ = icon;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    const QSize device = (QSizeF(size()) * ratio).toSize();
    if (testAttribute(Qt::WA_TranslucentBackground)) {
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      painter.fillRect(rect(), Qt::transparent);
      painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else {
      if (background_.isNull() || background_.size() != device) {
        background_ = XEmbedParentBackground(static_cast<XWindow>(winId()), device.width(), device.height());
        background_.setDevicePixelRatio(ratio);
      }
      if (background_.isNull()) painter.fillRect(rect(), palette().window());
      else painter.drawImage(QPointF(0, 0), background_);
    }
    QPixmap picture = SlotPicture(icon_, std::min(device.width(), device.height()));
    if (picture.isNull()) return;
    const int left = (device.width() - picture.width()) / 2;
    const int top = (device.height() - picture.height()) / 2;
    picture.setDevicePixelRatio(ratio);
    painter.drawPixmap(QPointF(left / ratio, top / ratio), picture);
  }

  // Moved or resized by the tray, the window has another background behind it.
  void resizeEvent(QResizeEvent* event) override {
    background_ = QImage();
    QWidget::resizeEvent(event);
  }
  void moveEvent(QMoveEvent* event) override {
    background_ = QImage();
    update();
    QWidget::moveEvent(event);
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::RightButton || !handlers_.contextClick) return;
    const QPoint at = event->globalPosition().toPoint();
    framework::SafeCall([this, at] { handlers_.contextClick(at); });
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton || !handlers_.doubleClick) return;
    framework::SafeCall([this] { handlers_.doubleClick(); });
  }

 private:
  const TXEmbedTrayIcon::Handlers& handlers_;
  QIcon icon_;
  QImage background_;
};

}  // namespace

TXEmbedTrayIcon::TXEmbedTrayIcon(Handlers handlers) : handlers_(std::move(handlers)) {
  if (XEmbedPossible()) {
    QCoreApplication::instance()->installNativeEventFilter(this);
    filtering_ = true;
  }
}

TXEmbedTrayIcon::~TXEmbedTrayIcon() {
  XEmbedDockQueue::Instance().Remove(this);
  if (filtering_) QCoreApplication::instance()->removeNativeEventFilter(this);
}

void TXEmbedTrayIcon::SetIcon(const QIcon& icon) {
  icon_ = icon;
  if (window_) static_cast<IconWindow*>(window_.get())->SetPicture(icon_);
}

void TXEmbedTrayIcon::SetToolTip(const QString& toolTip) {
  toolTip_ = toolTip;
  if (window_) window_->setToolTip(toolTip_);
}

void TXEmbedTrayIcon::SetAccessibleName(const QString& name) {
  accessibleName_ = name;
  if (window_) window_->setAccessibleName(accessibleName_);
}

void TXEmbedTrayIcon::SetWindowName(const QString& id, const QString& title) {
  windowId_ = id;
  windowTitle_ = title;
  if (window_) X11SetWindowName(window_->winId(), windowId_.toStdString(), windowTitle_.toStdString());
}

void TXEmbedTrayIcon::SetShown(bool shown, unsigned rank) {
  if (shown == shown_) return;
  shown_ = shown;
  rank_ = rank;
  if (!shown_) {
    XEmbedDockQueue::Instance().Remove(this);
    window_.reset();
  } else if (filtering_) {
    manager_ = XEmbedTrayManager();
    Redock();
  }
}

QWidget* TXEmbedTrayIcon::Window() const { return window_.get(); }

XWindow TXEmbedTrayIcon::WindowId() const {
  return window_ && window_->testAttribute(Qt::WA_WState_Created) ? static_cast<XWindow>(window_->winId()) : 0;
}

// What the server says is acted on after Qt has taken the event in: windows
// are made and ended outside its event handling. Only the tray's taking the
// window in is answered at once: shown to Qt before Qt hears of the tray's
// mapping it, Qt maps it as any window of its own (shown later, Qt would
// find it mapped already and warn).
bool TXEmbedTrayIcon::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const XWindow window = WindowId();
  const XEmbedEventKind kind = XEmbedClassify(message, manager_, window);
  if (kind == XEmbedEventKind::TakenIn) ShowInTray();
  if (kind != XEmbedEventKind::Other)
    QMetaObject::invokeMethod(this, [this, kind, window] { Handle(kind, window); }, Qt::QueuedConnection);
  return false;
}

// In its place now: shown to Qt as well, so that it is painted.
void TXEmbedTrayIcon::ShowInTray() {
  if (window_ && !window_->isVisible()) window_->show();
}

void TXEmbedTrayIcon::Handle(XEmbedEventKind kind, XWindow window) {
  switch (kind) {
    case XEmbedEventKind::TrayAppeared:
    case XEmbedEventKind::TrayGone:
      FollowTray();
      break;
    case XEmbedEventKind::Embedded:
      // For a tray that mapped the window without taking it in first.
      if (window == WindowId()) {
        ShowInTray();
        XEmbedDockQueue::Instance().Docked(this);
      }
      break;
    case XEmbedEventKind::BackAtRoot:
      // Its tray died and the server put it on the screen's root: it goes,
      // until a tray asks for icons again.
      if (window_ && window == WindowId()) {
        XEmbedDockQueue::Instance().Remove(this);
        window_.reset();
      }
      break;
    case XEmbedEventKind::TakenIn:
      if (window == WindowId()) XEmbedDockQueue::Instance().Docked(this);
      break;
    case XEmbedEventKind::Other:
      break;
  }
}

void TXEmbedTrayIcon::FollowTray() {
  const XWindow now = XEmbedTrayManager();
  if (now == manager_ && (window_ || !shown_ || XEmbedDockQueue::Instance().Waiting(this))) return;
  manager_ = now;
  Redock();
}

void TXEmbedTrayIcon::Redock() {
  XEmbedDockQueue::Instance().Remove(this);
  window_.reset();
  if (!shown_ || manager_ == 0) return;
  XEmbedDockQueue::Instance().Enqueue(this, rank_, [this] { Dock(); });
}

void TXEmbedTrayIcon::Dock() {
  const bool alpha = XEmbedTrayWantsAlpha(manager_);
  auto window = std::make_unique<IconWindow>(handlers_, alpha);
  window->SetPicture(icon_);
  window->setToolTip(toolTip_);
  window->setAccessibleName(accessibleName_);
  const auto id = static_cast<XWindow>(window->winId());
  if (!alpha) XEmbedUseParentBackground(id);
  X11SetWindowName(id, windowId_.toStdString(), windowTitle_.toStdString());
  window_ = std::move(window);
  qCDebug(lcTray).noquote() << QStringLiteral("%1 asks the tray 0x%2 to dock 0x%3 (rank %4)")
                                   .arg(windowTitle_)
                                   .arg(manager_, 0, 16)
                                   .arg(id, 0, 16)
                                   .arg(rank_);
  XEmbedRequestDock(manager_, id);
}

}  // namespace tray
