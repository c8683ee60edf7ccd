#include "tray/ActivationToken.h"

#include <xcb/xcb.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "tray/TrayLog.h"
#include "tray/x11/X11Connection.h"

namespace tray {

namespace {

// Set before the window is mapped: the QShowEvent of a widget comes before
// its native window is shown.
void SetStartupId(const x11::Session& session, quintptr window, const QByteArray& id) {
  const xcb_atom_t startupId = session.atoms.startupId;
  if (startupId == XCB_ATOM_NONE) return;
  xcb_change_property(session.connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window), startupId,
                      session.atoms.utf8String, 8, static_cast<uint32_t>(id.size()), id.constData());
  xcb_flush(session.connection);
}

// Waits for the next top-level window to be shown, once.
class NextWindowShown : public QObject {
 public:
  explicit NextWindowShown(QByteArray id) : QObject(qApp), id_(std::move(id)) {
    age_.start();
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    const Qt::WindowType type = widget->windowType();
    if (!widget->isWindow() || (type != Qt::Window && type != Qt::Dialog)) return false;
    if (age_.elapsed() <= kActivationTokenLifeMs) {
      if (const x11::Session* session = x11::CurrentSession()) {
        SetStartupId(*session, widget->winId(), id_);
        qCDebug(lcTray) << "startup id handed to" << widget->metaObject()->className();
      }
    }
    qApp->removeEventFilter(this);
    deleteLater();
    return false;
  }

 private:
  QByteArray id_;
  QElapsedTimer age_;
};

QPointer<NextWindowShown> waiting;

}  // namespace

void HandOnActivationToken(const QString& token) {
  if (token.isEmpty()) return;
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    const QByteArray value = token.toUtf8();
    qputenv("XDG_ACTIVATION_TOKEN", value);
    qCDebug(lcTray) << "activation token set for the next window activated";
    // Left unused (the window was up already), it would stand in the way of
    // the token Qt asks for itself at a later activation.
    QTimer::singleShot(kActivationTokenLifeMs, qApp, [value] {
      if (qgetenv("XDG_ACTIVATION_TOKEN") == value) qunsetenv("XDG_ACTIVATION_TOKEN");
    });
  } else if (QGuiApplication::platformName() == QLatin1String("xcb") && qobject_cast<QApplication*>(qApp)) {
    delete waiting.data();
    waiting = new NextWindowShown(token.toUtf8());
  } else {
    qCDebug(lcTray) << "activation token dropped: no window system takes one here";
  }
}

}  // namespace tray
