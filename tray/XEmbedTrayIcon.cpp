#include "tray/XEmbedTrayIcon.h"

#include <algorithm>
#include <utility>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>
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

// The window the tray holds. Qt never paints it: its pictures are put on it
// by hand, at most once a frame and only when the picture, the window's
// place or size, or what the server cleared of it changed (Qt's backing
// store would take shared memory anew for every size a tray gives, and
// memory for the whole window however large the tray makes it). Without an
// alpha channel the picture goes over what the tray shows behind it, read
// once per slot: a new picture in the same slot is a single request.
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
    setUpdatesEnabled(false);
    // A size only: a move would place the window within the tray's slot.
    resize(TXEmbedTrayIcon::kFirstSize, TXEmbedTrayIcon::kFirstSize);
    drawing_.setSingleShot(true);
    QObject::connect(&drawing_, &QTimer::timeout, [this] { Draw(); });
  }

  // Put at once, without waiting for a frame: a tick that changes a picture
  // wakes the program once, not twice.
  void SetPicture(const QIcon& icon) {
    if (icon.cacheKey() == icon_.cacheKey()) return;
    icon_ = icon;
    pictureChanged_ = true;
    if (drawing_.isActive()) return;
    const qint64 since = lastDrawing_.isValid() ? lastDrawing_.elapsed() : kDrawGapMs;
    if (since >= kDrawGapMs)
      Draw();
    else
      drawing_.start(static_cast<int>(kDrawGapMs - since));
  }
  // The server cleared part of it, or a picture is wanted afresh.
  void Redraw() {
    cleared_ = true;
    Reshaped();
  }
  // Its size or place may have changed: drawn again if they did.
  void Reshaped() {
    reshaped_ = true;
    if (!drawing_.isActive()) drawing_.start(kDrawGapMs);
  }

 protected:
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
  // However fast a tray reshapes or exposes the window, one drawing in this.
  static constexpr qint64 kDrawGapMs = 16;

  void Draw() {
    if (!testAttribute(Qt::WA_WState_Created) || !isVisible()) return;
    lastDrawing_.start();
    const auto id = static_cast<XWindow>(winId());
    XEmbedGeometry geometry = backdrop_.geometry;
    if (std::exchange(reshaped_, false)) {
      geometry = XEmbedWindowGeometry(id);
      // Moved within its slot, it has another part of the tray behind it.
      cleared_ |= geometry != backdrop_.geometry;
    }
    const bool pictureChanged = std::exchange(pictureChanged_, false);
    if (!cleared_ && !pictureChanged) return;
    const int side = std::min({geometry.rect.width(), geometry.rect.height(), TXEmbedTrayIcon::kLargestPicture});
    const QImage picture = SlotPicture(icon_, side).toImage();
    if (cleared_ || picture.size() != backdrop_.pictureSize) {
      if (geometry.rect.size() != backdrop_.geometry.rect.size())
        qCDebug(lcTray).noquote() << QStringLiteral("icon 0x%1").arg(id, 0, 16) << "has a slot of"
                                  << geometry.rect.width() << "x" << geometry.rect.height() << "px (depth"
                                  << geometry.depth << "): its picture is drawn at" << side << "px";
      backdrop_ = XEmbedClearForPicture(id, geometry, picture.size());
    }
    cleared_ = !XEmbedPut(id, backdrop_, picture);
  }

  const TXEmbedTrayIcon::Handlers& handlers_;
  QIcon icon_;
  QTimer drawing_;
  QElapsedTimer lastDrawing_;
  XEmbedBackdrop backdrop_;
  bool reshaped_ = true;
  bool cleared_ = true;
  bool pictureChanged_ = false;
};

IconWindow* Icon(const std::unique_ptr<QWidget>& window) { return static_cast<IconWindow*>(window.get()); }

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
  if (window_) Icon(window_)->SetPicture(icon_);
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
// are made and ended outside its event handling, and a storm of events (a
// client may send any number) is one action. Only the tray's taking the
// window in is answered at once: shown to Qt before Qt hears of the tray's
// mapping it, Qt maps it as any window of its own (shown later, Qt would
// find it mapped already and warn). The window's sizes and places reach Qt
// not at all: the drawing asks the server for them (what other clients make
// up is no truth, and Qt asks the server where the window is at every real
// one, a round trip each, however many a tray sends); Qt, knowing the size it
// gave, never puts it back over the tray's.
bool TXEmbedTrayIcon::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const XWindow window = WindowId();
  const XEmbedEventKind kind = XEmbedClassify(message, manager_, window);
  switch (kind) {
    case XEmbedEventKind::Forged:
      return true;
    case XEmbedEventKind::TakenIn:
      ShowInTray();
      Queue(kind, window);
      break;
    case XEmbedEventKind::Reshaped:
      Icon(window_)->Reshaped();
      return true;
    case XEmbedEventKind::Exposed:
      Icon(window_)->Redraw();
      break;
    case XEmbedEventKind::Other:
      break;
    default:
      Queue(kind, window);
  }
  return false;
}

void TXEmbedTrayIcon::Queue(XEmbedEventKind kind, XWindow window) {
  const bool idle = !pending_.trayChanged && !pending_.embedded && !pending_.takenIn && !pending_.backAtRoot;
  pending_.trayChanged |= kind == XEmbedEventKind::TrayAppeared || kind == XEmbedEventKind::TrayGone;
  pending_.embedded |= kind == XEmbedEventKind::Embedded;
  pending_.takenIn |= kind == XEmbedEventKind::TakenIn;
  pending_.backAtRoot |= kind == XEmbedEventKind::BackAtRoot;
  pending_.window = window;
  if (idle) QMetaObject::invokeMethod(this, [this] { HandlePending(); }, Qt::QueuedConnection);
}

// In its place now: shown to Qt as well, and drawn.
void TXEmbedTrayIcon::ShowInTray() {
  if (!window_) return;
  if (!window_->isVisible()) window_->show();
  Icon(window_)->Redraw();
}

void TXEmbedTrayIcon::HandlePending() {
  const Pending pending = std::exchange(pending_, Pending{});
  auto current = [&] { return pending.window != 0 && pending.window == WindowId(); };
  // Its tray died and the server put it on the screen's root: it goes,
  // until a tray asks for icons again.
  if (pending.backAtRoot && current()) {
    XEmbedDockQueue::Instance().Remove(this);
    window_.reset();
  }
  if (pending.trayChanged) FollowTray();
  // For a tray that mapped the window without taking it in first.
  if (pending.embedded && current()) ShowInTray();
  // The tray has it: the next icon may ask.
  if ((pending.embedded || pending.takenIn) && current()) XEmbedDockQueue::Instance().Docked(this);
}

void TXEmbedTrayIcon::FollowTray() {
  const XWindow now = XEmbedTrayManager();
  if (now == manager_ && (window_ || !shown_ || XEmbedDockQueue::Instance().Waiting(this))) return;
  qCDebug(lcTray).noquote() << QStringLiteral("the XEmbed tray is now 0x%1 (was 0x%2)").arg(now, 0, 16).arg(manager_, 0, 16);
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
  XEmbedSetBackground(id, alpha);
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
