#include "tray/StatusNotifierItem.h"

#include <set>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QImage>
#include <QTimer>
#include <QtEndian>

#include "framework/SafeCall.h"
#include "tray/SniRegistrationQueue.h"
#include "framework/TrayPictures.h"

namespace tray {

QDBusArgument& operator<<(QDBusArgument& arg, const SniPixmap& pixmap) {
  arg.beginStructure();
  arg << pixmap.width << pixmap.height << pixmap.data;
  arg.endStructure();
  return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, SniPixmap& pixmap) {
  arg.beginStructure();
  arg >> pixmap.width >> pixmap.height >> pixmap.data;
  arg.endStructure();
  return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const SniToolTip& tip) {
  arg.beginStructure();
  arg << tip.iconName << tip.pixmaps << tip.title << tip.description;
  arg.endStructure();
  return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, SniToolTip& tip) {
  arg.beginStructure();
  arg >> tip.iconName >> tip.pixmaps >> tip.title >> tip.description;
  arg.endStructure();
  return arg;
}

void RegisterStatusNotifierTypes() {
  static const bool registered = [] {
    qDBusRegisterMetaType<SniPixmap>();
    qDBusRegisterMetaType<SniPixmapList>();
    qDBusRegisterMetaType<SniToolTip>();
    qRegisterMetaType<SniPixmapList>("tray::SniPixmapList");
    RegisterDBusMenuTypes();
    return true;
  }();
  (void)registered;
}

SniPixmapList SniPixmaps(const QIcon& icon) {
  SniPixmapList list;
  std::set<int> seen;
  const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
  for (int size : framework::OfferedTraySizes(wayland)) {
    const QImage image = icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull() || !seen.insert(image.width() * 100000 + image.height()).second) continue;
    SniPixmap pixmap{image.width(), image.height(), QByteArray(image.width() * image.height() * 4, Qt::Uninitialized)};
    auto* out = reinterpret_cast<quint32*>(pixmap.data.data());
    for (int y = 0; y < image.height(); ++y) {
      const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = 0; x < image.width(); ++x) *out++ = qToBigEndian<quint32>(in[x]);
    }
    list.push_back(std::move(pixmap));
  }
  return list;
}

namespace {

const QString kItemPath = QStringLiteral("/StatusNotifierItem");
const QString kMenuPath = QStringLiteral("/MenuBar");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kBus = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");

QString NewServiceName() {
  static int count = 0;
  return QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(QCoreApplication::applicationPid()).arg(++count);
}

unsigned NextRank() {
  static unsigned rank = 0;
  return ++rank;
}

// RequestName: never wait in a queue for the name, never give it up to one.
constexpr uint kDoNotQueue = 4;
constexpr uint kPrimaryOwner = 1;
constexpr uint kAlreadyOwner = 4;
// Tries at a fresh name before the connection's own (unique) name is used.
constexpr int kNameTries = 3;
constexpr int kFirstRetryMs = 2000;
constexpr int kLastRetryMs = 60000;
constexpr int kDropRetryMs = 1000;

}  // namespace

TStatusNotifierItem::TStatusNotifierItem(QDBusConnection connection, Handlers handlers, QObject* parent)
    : QObject(parent),
      connection_(std::move(connection)),
      handlers_(std::move(handlers)),
      serviceName_(NewServiceName()),
      menu_(new TDBusMenuExporter(this)),
      watcherWatch_(new QDBusServiceWatcher(QString::fromLatin1(kStatusNotifierWatcher), connection_,
                                            QDBusServiceWatcher::WatchForOwnerChange, this)),
      retry_(new QTimer(this)) {
  RegisterStatusNotifierTypes();
  connection_.registerObject(kItemPath, this, QDBusConnection::ExportAllContents);
  connection_.registerObject(kMenuPath, menu_, QDBusConnection::ExportAllContents);
  connect(watcherWatch_, &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this](const QString&, const QString&, const QString& newOwner) {
            SetWatcher(newOwner.isEmpty() ? Watcher::Absent : Watcher::Present);
          });
  connection_.connect(QString::fromLatin1(kStatusNotifierWatcher), kWatcherPath, QString::fromLatin1(kStatusNotifierWatcher),
                      QStringLiteral("StatusNotifierItemUnregistered"), this, SLOT(ItemUnregistered(QString)));
  connection_.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"), QStringLiteral("org.freedesktop.DBus.Local"),
                      QStringLiteral("Disconnected"), this, SLOT(Disconnected()));
  retry_->setSingleShot(true);
  connect(retry_, &QTimer::timeout, this, [this] { Enqueue(); });
  for (Gate* gate : {&activateGate_, &menuGate_}) {
    gate->timer = new QTimer(this);
    gate->timer->setSingleShot(true);
    gate->timer->setInterval(kActivationGapMs);
    connect(gate->timer, &QTimer::timeout, this, [gate] {
      if (!gate->pending) return;
      auto run = std::move(gate->pending);
      gate->pending = nullptr;
      gate->timer->start();
      run();
    });
  }
  AskForWatcher();
}

TStatusNotifierItem::~TStatusNotifierItem() {
  SniRegistrationQueue::Instance().Remove(this);
  if (name_ != Name::None) ReleaseName();
  connection_.unregisterObject(kMenuPath);
  connection_.unregisterObject(kItemPath);
}

QDBusPendingCallWatcher* TStatusNotifierItem::Call(const QString& service, const QString& path, const QString& interface,
                                                   const QString& method, const QVariantList& args) {
  QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
  call.setArguments(args);
  auto* answer = new QDBusPendingCallWatcher(connection_.asyncCall(call, kCallTimeoutMs), this);
  connect(answer, &QDBusPendingCallWatcher::finished, answer, &QObject::deleteLater);
  return answer;
}

bool TStatusNotifierItem::Settling() const {
  if (!shown_ || !connected_) return false;
  if (watcher_ == Watcher::Unknown || name_ == Name::Requesting) return true;
  return watcher_ == Watcher::Present && (state_ == State::Queued || state_ == State::Pending) &&
         !SniRegistrationQueue::Instance().WatcherFailing();
}

void TStatusNotifierItem::AskForWatcher() {
  connect(Call(kBus, kBusPath, kBus, QStringLiteral("NameHasOwner"), {QString::fromLatin1(kStatusNotifierWatcher)}),
          &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
            if (watcher_ != Watcher::Unknown) return;  // the owner change came first
            const QDBusMessage reply = done->reply();
            if (reply.type() != QDBusMessage::ReplyMessage) return SetWatcher(Watcher::Unanswered);
            SetWatcher(reply.arguments().value(0).toBool() ? Watcher::Present : Watcher::Absent);
          });
}

void TStatusNotifierItem::SetWatcher(Watcher watcher) {
  const bool appeared = watcher == Watcher::Present;
  watcher_ = watcher;
  drops_ = 0;
  retryMs_ = 0;
  retry_->stop();
  SniRegistrationQueue::Instance().WatcherChanged();
  if (appeared) {
    if (shown_ && name_ == Name::Owned) Enqueue();
  } else {
    SniRegistrationQueue::Instance().Remove(this);
    ++attempt_;
    state_ = State::Idle;
  }
  Changed();
}

void TStatusNotifierItem::SetIdentity(const QString& id, const QString& title) {
  id_ = id;
  if (title == title_) return;
  title_ = title;
  if (shown_) {
    emit NewTitle();
    emit NewToolTip();
  }
}

void TStatusNotifierItem::SetIcon(const QIcon& icon) {
  if (icon.cacheKey() == iconKey_) return;
  iconKey_ = icon.cacheKey();
  SniPixmapList pixmaps;
  if (const SniPixmapList* known = converted_.object(iconKey_)) {
    pixmaps = *known;
  } else {
    pixmaps = SniPixmaps(icon);
    converted_.insert(iconKey_, new SniPixmapList(pixmaps));
  }
  const bool changed = pixmaps.size() != pixmaps_.size() ||
                       !std::equal(pixmaps.begin(), pixmaps.end(), pixmaps_.begin(), [](const SniPixmap& a, const SniPixmap& b) {
                         return a.width == b.width && a.height == b.height && a.data == b.data;
                       });
  if (!changed) return;
  pixmaps_ = std::move(pixmaps);
  if (shown_) emit NewIcon();
}

SniPixmapList TStatusNotifierItem::IconPixmap() const {
  SniRegistrationQueue::Instance().Read(this);
  return pixmaps_;
}

void TStatusNotifierItem::SetToolTip(const QString& text) {
  if (text == toolTip_) return;
  toolTip_ = text;
  menu_->SetHeading(text);
  if (shown_) emit NewToolTip();
}

void TStatusNotifierItem::SetShown(bool shown) {
  if (shown == shown_) return;
  shown_ = shown;
  if (shown_) {
    rank_ = NextRank();
    drops_ = 0;
    retryMs_ = 0;
    RequestName();
  } else {
    SniRegistrationQueue::Instance().Remove(this);
    retry_->stop();
    ++attempt_;
    state_ = State::Idle;
    if (name_ != Name::None) ReleaseName();
  }
  Changed();
}

// A name someone else holds (or queues for) is left to them: the next one is
// tried, and at last the connection's own name, which nobody else can have.
void TStatusNotifierItem::RequestName() {
  if (serviceName_.startsWith(QLatin1Char(':'))) {
    name_ = Name::Owned;
    return Enqueue();
  }
  name_ = Name::Requesting;
  const unsigned attempt = ++nameAttempt_;
  connect(Call(kBus, kBusPath, kBus, QStringLiteral("RequestName"), {serviceName_, kDoNotQueue}), &QDBusPendingCallWatcher::finished,
          this, [this, attempt](QDBusPendingCallWatcher* done) {
            if (attempt != nameAttempt_) return;
            const QDBusMessage reply = done->reply();
            if (reply.type() != QDBusMessage::ReplyMessage) {
              name_ = Name::None;  // no answer: the bus is of no use now
              return Changed();
            }
            const uint result = reply.arguments().value(0).toUInt();
            if (result != kPrimaryOwner && result != kAlreadyOwner) {
              serviceName_ = ++nameTries_ < kNameTries ? NewServiceName() : connection_.baseService();
              return RequestName();
            }
            name_ = Name::Owned;
            if (!shown_) return ReleaseName();
            Enqueue();
            Changed();
          });
}

void TStatusNotifierItem::ReleaseName() {
  ++nameAttempt_;
  if (name_ == Name::Owned && !serviceName_.startsWith(QLatin1Char(':')))
    Call(kBus, kBusPath, kBus, QStringLiteral("ReleaseName"), {serviceName_});
  name_ = Name::None;
}

void TStatusNotifierItem::Enqueue() {
  if (!shown_ || !connected_ || name_ != Name::Owned || watcher_ != Watcher::Present) return;
  ++attempt_;
  state_ = State::Queued;
  SniRegistrationQueue::Instance().Enqueue(this, rank_, [this] { SendRegistration(); }, [this] { Changed(); });
}

void TStatusNotifierItem::SendRegistration() {
  const unsigned attempt = ++attempt_;
  state_ = State::Pending;
  connect(Call(QString::fromLatin1(kStatusNotifierWatcher), kWatcherPath, QString::fromLatin1(kStatusNotifierWatcher),
               QStringLiteral("RegisterStatusNotifierItem"), {serviceName_}),
          &QDBusPendingCallWatcher::finished, this, [this, attempt](QDBusPendingCallWatcher* done) {
            if (attempt != attempt_) return;
            const bool accepted = !done->isError();
            SniRegistrationQueue::Instance().Done(this, accepted);
            if (accepted) {
              retryMs_ = 0;
              SetState(State::Accepted);
            } else {
              SetState(State::Refused);
              retryMs_ = retryMs_ ? std::min(retryMs_ * 2, kLastRetryMs) : kFirstRetryMs;
              RetryLater(retryMs_);
            }
          });
  Changed();
}

void TStatusNotifierItem::SetState(State state) {
  state_ = state;
  Changed();
}

void TStatusNotifierItem::RetryLater(int delayMs) {
  if (shown_ && connected_ && watcher_ == Watcher::Present) retry_->start(delayMs);
}

// GNOME's AppIndicator extension drops an item that registers while the
// extension, just enabled, is still setting up the same item found by its own
// search of the bus; a host may drop an item for other passing reasons too.
// An item that is still shown registers again, a few times at most, so that a
// watcher that keeps dropping it leaves it to the XEmbed tray.
void TStatusNotifierItem::ItemUnregistered(const QString& item) {
  const QString name = item.section(QLatin1Char('@'), 0, 0).section(QLatin1Char('/'), 0, 0);
  if (name != serviceName_ && name != connection_.baseService()) return;
  if (!shown_ || state_ != State::Accepted) return;
  SetState(State::Refused);
  if (drops_ >= kDropsAnswered) return;
  ++drops_;
  RetryLater(kDropRetryMs);
}

// The bus went away: no host can reach the item again through it.
void TStatusNotifierItem::Disconnected() {
  if (!connected_) return;
  connected_ = false;
  SniRegistrationQueue::Instance().Remove(this);
  retry_->stop();
  Changed();
}

void TStatusNotifierItem::Changed() {
  if (handlers_.stateChanged) handlers_.stateChanged();
}

void TStatusNotifierItem::Pass(Gate& gate, std::function<void()> run) {
  if (gate.timer->isActive()) {
    gate.pending = std::move(run);
    return;
  }
  gate.timer->start();
  QTimer::singleShot(0, this, std::move(run));
}

// The host's calls are answered at once; what they start runs next, so that a
// modal window it opens does not hold the host's call.
void TStatusNotifierItem::Activate(int, int) {
  Pass(activateGate_, [this] {
    if (handlers_.activate) framework::SafeCall(handlers_.activate);
  });
}

void TStatusNotifierItem::ContextMenu(int x, int y) {
  Pass(menuGate_, [this, x, y] {
    if (handlers_.contextMenu) framework::SafeCall([this, x, y] { handlers_.contextMenu(QPoint(x, y)); });
  });
}

void TStatusNotifierItem::SecondaryActivate(int, int) {}
void TStatusNotifierItem::Scroll(int, const QString&) {}
void TStatusNotifierItem::ProvideXdgActivationToken(const QString&) {}

}  // namespace tray
