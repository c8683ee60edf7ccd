#include "tray/StatusNotifierItem.h"

#include <malloc.h>

#include <algorithm>
#include <set>
#include <algorithm>
#include <utility>

#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QImage>
#include <QTimer>
#include <QtEndian>

#include "framework/SafeCall.h"
#include "framework/TrayPictures.h"
#include "tray/SniIconTheme.h"
#include "tray/SniRegistrationQueue.h"
#include "tray/TrayLog.h"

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
const QString kLocalPath = QStringLiteral("/org/freedesktop/DBus/Local");
const QString kLocal = QStringLiteral("org.freedesktop.DBus.Local");
const QString kUnregistered = QStringLiteral("StatusNotifierItemUnregistered");
const QString kHostUnregistered = QStringLiteral("StatusNotifierHostUnregistered");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kPropertiesChanged = QStringLiteral("PropertiesChanged");

unsigned NextRank() {
  static unsigned rank = 0;
  return ++rank;
}

constexpr int kFirstRetryMs = 2000;
constexpr int kLastRetryMs = 60000;
constexpr int kDropRetryMs = 1000;
// A flood's queues are freed within moments of its end.
constexpr int kTrimAfterFloodMs = 2000;

}  // namespace

TStatusNotifierItem::TStatusNotifierItem(QDBusConnection connection, Handlers handlers, QObject* parent)
    : QObject(parent),
      connection_(std::move(connection)),
      handlers_(std::move(handlers)),
      menu_(new TDBusMenuExporter(this)),
      watcherWatch_(new QDBusServiceWatcher(QString::fromLatin1(kStatusNotifierWatcher), connection_,
                                            QDBusServiceWatcher::WatchForOwnerChange, this)),
      readerWatch_(new QDBusServiceWatcher(this)),
      retry_(new QTimer(this)),
      hostRead_(new QTimer(this)),
      trim_(new QTimer(this)) {
  RegisterStatusNotifierTypes();
  readerWatch_->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
  connect(watcherWatch_, &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this](const QString&, const QString&, const QString& newOwner) {
            SetWatcher(newOwner.isEmpty() ? Watcher::Absent : Watcher::Present);
          });
  connect(readerWatch_, &QDBusServiceWatcher::serviceUnregistered, this, &TStatusNotifierItem::ReaderGone);
  menu_->SetOnRead([this](const QString& caller) { NoteReader(caller, "the menu"); });
  retry_->setSingleShot(true);
  connect(retry_, &QTimer::timeout, this, [this] { Enqueue(); });
  hostRead_->setSingleShot(true);
  hostRead_->setInterval(kHostReadMs);
  connect(hostRead_, &QTimer::timeout, this, [this] {
    if (readers_.isEmpty() && Hosted())
      qCDebug(lcTray) << qUtf8Printable(id_) << "taken by the watcher, but no host read it in" << kHostReadMs << "ms: not drawn";
    Changed();
  });
  trim_->setSingleShot(true);
  trim_->setInterval(kTrimAfterFloodMs);
  connect(trim_, &QTimer::timeout, this, [] { malloc_trim(0); });
  activateGate_.dropsLater = true;
  for (Gate* gate : {&activateGate_, &menuGate_}) {
    gate->timer = new QTimer(this);
    gate->timer->setSingleShot(true);
    gate->timer->setInterval(kActivationGapMs);
    connect(gate->timer, &QTimer::timeout, this, [this, gate] { GateClosed(*gate); });
  }
  Attach();
}

TStatusNotifierItem::~TStatusNotifierItem() {
  SniRegistrationQueue::Instance().Remove(this);
  connection_.unregisterObject(kMenuPath);
  connection_.unregisterObject(kItemPath);
}

// The signals of the watcher and of the connection itself the item follows.
void TStatusNotifierItem::Listen(bool on) {
  const QString watcher = QString::fromLatin1(kStatusNotifierWatcher);
  struct Signal {
    QString service, path, interface, name;
    const char* slot;
  };
  const Signal followed[] = {
      {watcher, kWatcherPath, watcher, kUnregistered, SLOT(ItemUnregistered(QString))},
      {watcher, kWatcherPath, watcher, kHostUnregistered, SLOT(HostUnregistered())},
      {QString(), kLocalPath, kLocal, QStringLiteral("Disconnected"), SLOT(Disconnected())},
      {watcher, kWatcherPath, kProperties, kPropertiesChanged, SLOT(WatcherPropertiesChanged(QString, QVariantMap, QStringList))},
  };
  for (const Signal& signal : followed) {
    if (on)
      connection_.connect(signal.service, signal.path, signal.interface, signal.name, this, signal.slot);
    else
      connection_.disconnect(signal.service, signal.path, signal.interface, signal.name, this, signal.slot);
  }
}

void TStatusNotifierItem::Attach() {
  calls_ = std::make_unique<QObject>();
  serviceName_ = connection_.baseService();
  connected_ = connection_.isConnected();
  connection_.registerObject(kItemPath, this, QDBusConnection::ExportAllContents);
  connection_.registerObject(kMenuPath, menu_, QDBusConnection::ExportAllContents);
  watcherWatch_->setConnection(connection_);
  readerWatch_->setConnection(connection_);
  Listen(true);
  watcher_ = Watcher::Unknown;
  AskForWatcher();
}

// Closing the connection is the one way to leave every host: watchers know an
// item by its connection, and hosts keep what a watcher lists.
void TStatusNotifierItem::Reconnect() {
  if (!handlers_.newConnection || !connected_) return;
  Listen(false);
  connection_.unregisterObject(kMenuPath);
  connection_.unregisterObject(kItemPath);
  calls_.reset();
  hostReadPictures_ = false;
  readers_.clear();
  readerWatch_->setWatchedServices({});
  hostRead_->stop();
  const QString was = serviceName_;
  connection_ = handlers_.newConnection();
  Attach();
  qCDebug(lcTray) << qUtf8Printable(id_) << "hidden: left the bus as" << was << "- back as" << serviceName_ << "when shown";
}

QDBusPendingCallWatcher* TStatusNotifierItem::Call(const QString& service, const QString& path, const QString& interface,
                                                   const QString& method, const QVariantList& args) {
  QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
  call.setArguments(args);
  auto* answer = new QDBusPendingCallWatcher(connection_.asyncCall(call, kCallTimeoutMs), calls_.get());
  connect(answer, &QDBusPendingCallWatcher::finished, answer, &QObject::deleteLater);
  return answer;
}

bool TStatusNotifierItem::Settling() const {
  if (!shown_ || !connected_) return false;
  if (watcher_ == Watcher::Unknown) return true;
  if (watcher_ != Watcher::Present) return false;
  if (state_ == State::Accepted) return !Drawn() && hostRead_->isActive();
  return (state_ == State::Queued || state_ == State::Pending) && !SniRegistrationQueue::Instance().WatcherFailing();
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
  qCDebug(lcTray) << qUtf8Printable(id_) << "watcher" << (appeared ? "found" : watcher == Watcher::Absent ? "absent" : "unanswered");
  watcher_ = watcher;
  drops_ = 0;
  retryMs_ = 0;
  retry_->stop();
  hostRead_->stop();
  hostReadPictures_ = false;  // another desktop, maybe: its hosts read anew
  SniRegistrationQueue::Instance().WatcherChanged();
  if (appeared) {
    if (shown_) Enqueue();
  } else {
    SniRegistrationQueue::Instance().Remove(this);
    ++attempt_;
    state_ = State::Idle;
  }
  Changed();
}

// What counts as a host drawing the item: a read of its pictures, tooltip or
// menu over the bus. Watchers that draw nothing (GNOME Flashback's, kded5's)
// read none of these. Qt does not say who reads a property, so that evidence
// lasts until the watcher says a host went (KDE's, where watcher and host are
// apart), drops the item, or goes itself (the XFCE, LXQt, GNOME and Wayland
// panels, watcher and host in one); a reader of the menu is known by name and
// counts while it is on the bus. Only a flag and at most kMaxReaders names
// are kept, so a flood of reads costs a lookup each; a caller already gone
// when its read is handled is dropped by the check after the watch is set.
SniPixmapList TStatusNotifierItem::ServeIconPixmap() {
  HostRead("IconPixmap");
  return pixmaps_;
}

SniToolTip TStatusNotifierItem::ServeToolTip() {
  HostRead("ToolTip");
  return ToolTip();
}

void TStatusNotifierItem::HostRead(const char* what) {
  SniRegistrationQueue::Instance().Read(this);
  if (hostReadPictures_) return;
  const bool was = Drawn();
  hostReadPictures_ = true;
  qCDebug(lcTray) << qUtf8Printable(id_) << "read by a host (" << what << ")" << (Hosted() ? "- drawn" : "");
  if (!was && Drawn()) {
    hostRead_->stop();
    Changed();
  }
}

void TStatusNotifierItem::ForgetHosts(const char* why) {
  if (!hostReadPictures_) return;
  hostReadPictures_ = false;
  if (!Hosted()) return;
  qCDebug(lcTray) << qUtf8Printable(id_) << why << "- waiting" << kHostReadMs << "ms for a host to read it again";
  // Hosts that are still there read again when told of a change.
  emit NewIcon();
  emit NewToolTip();
  hostRead_->start();
  Changed();
}

void TStatusNotifierItem::HostUnregistered() { ForgetHosts("a host left the watcher"); }

void TStatusNotifierItem::NoteReader(const QString& caller, const char* what) {
  if (caller.isEmpty() || caller == serviceName_) return;
  SniRegistrationQueue::Instance().Read(this);
  if (readers_.contains(caller) || readers_.size() >= kMaxReaders) return;
  const bool first = !Drawn();
  readers_.insert(caller);
  readerWatch_->addWatchedService(caller);
  qCDebug(lcTray).noquote() << qUtf8Printable(id_) << "read by host" << caller << "(" << what << ")" << (Hosted() ? "- drawn" : "");
  connect(Call(kBus, kBusPath, kBus, QStringLiteral("NameHasOwner"), {caller}), &QDBusPendingCallWatcher::finished, this,
          [this, caller](QDBusPendingCallWatcher* done) {
            if (done->reply().type() == QDBusMessage::ReplyMessage && !done->reply().arguments().value(0).toBool())
              ReaderGone(caller);
          });
  if (first && Drawn()) {
    hostRead_->stop();
    Changed();
  }
}

void TStatusNotifierItem::ReaderGone(const QString& caller) {
  if (!readers_.remove(caller)) return;
  readerWatch_->removeWatchedService(caller);
  qCDebug(lcTray).noquote() << qUtf8Printable(id_) << "host" << caller << "left the bus";
  // Who read the pictures is not known by name: most likely the host that
  // just went, so with the last known host the reads are forgotten too, and
  // any host still there is asked to read again.
  if (readers_.isEmpty()) ForgetHosts("its last known host left the bus");
  if (Drawn()) return;
  if (Hosted()) hostRead_->start();  // another host may yet read it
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

namespace {

bool SamePictures(const SniPixmapList& a, const SniPixmapList& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const SniPixmap& x, const SniPixmap& y) {
           return x.width == y.width && x.height == y.height && x.data == y.data;
         });
}

}  // namespace

void TStatusNotifierItem::SetIcon(const QIcon& icon) {
  if (icon.cacheKey() == iconKey_) return;
  iconKey_ = icon.cacheKey();
  Converted* known = converted_.object(iconKey_);
  if (!known) {
    auto fresh = std::make_unique<Converted>(Converted{SniPixmaps(icon), {}});
    // The picture on show, in a new icon, keeps the name hosts know it by.
    if (SamePictures(fresh->pixmaps, pixmaps_)) fresh->named = named_;
    known = fresh.get();
    converted_.insert(iconKey_, fresh.release());
  }
  if (SamePictures(known->pixmaps, pixmaps_)) return;
  icon_ = icon;
  pixmaps_ = known->pixmaps;
  named_ = known->named;
  if (shown_) emit NewIcon();
}

void TStatusNotifierItem::Name() {
  if (named_ || pixmaps_.isEmpty()) return;
  // No dash: GTK and Qt look a name up again without its last dash-part when
  // it is missing, which could end at another program's icon.
  QString stem = id_.isEmpty() ? QStringLiteral("lumitrax_tray") : id_;
  named_ = SniIconTheme::Instance().Add(stem.replace(QLatin1Char('-'), QLatin1Char('_')), icon_);
  if (!named_) return;
  if (Converted* shown = converted_.object(iconKey_)) shown->named = named_;
  emit NewIconThemePath(named_->themePath);
}

QString TStatusNotifierItem::ServeIconName() {
  HostRead("IconName");
  Name();
  return IconName();
}

// Read before the name in a host's GetAll.
QString TStatusNotifierItem::ServeIconThemePath() {
  Name();
  return IconThemePath();
}

SniToolTip TStatusNotifierItem::ToolTip() const {
  if (toolTip_.isEmpty()) return {{}, {}, title_, {}};
  return {{}, {}, toolTip_, title_};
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
    Enqueue();
  } else {
    SniRegistrationQueue::Instance().Remove(this);
    retry_->stop();
    ++attempt_;
    state_ = State::Idle;
    Reconnect();
  }
  Changed();
}

void TStatusNotifierItem::Enqueue() {
  if (!shown_ || !connected_ || watcher_ != Watcher::Present) return;
  ++attempt_;
  state_ = State::Queued;
  SniRegistrationQueue::Instance().Enqueue(this, rank_, [this] { SendRegistration(); }, [this] { Changed(); });
}

void TStatusNotifierItem::SendRegistration() {
  const unsigned attempt = ++attempt_;
  state_ = State::Pending;
  listed_ = false;
  connect(Call(QString::fromLatin1(kStatusNotifierWatcher), kWatcherPath, QString::fromLatin1(kStatusNotifierWatcher),
               QStringLiteral("RegisterStatusNotifierItem"), {serviceName_}),
          &QDBusPendingCallWatcher::finished, this, [this, attempt](QDBusPendingCallWatcher* done) {
            if (attempt != attempt_) return;
            const bool accepted = !done->isError();
            qCDebug(lcTray).noquote() << qUtf8Printable(id_) << "registration as" << serviceName_
                                      << (accepted ? "accepted" : "refused: " + done->error().message());
            SniRegistrationQueue::Instance().Done(this, accepted);
            if (accepted) {
              retryMs_ = 0;
              if (!HostSeen()) hostRead_->start();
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
  if (name != serviceName_) return;
  if (!shown_ || state_ != State::Accepted) return;
  qCDebug(lcTray) << qUtf8Printable(id_) << "dropped by the watcher" << (drops_ < kDropsAnswered ? "- registers again" : "- left to XEmbed");
  hostRead_->stop();
  hostReadPictures_ = false;
  SetState(State::Refused);
  if (drops_ >= kDropsAnswered) return;
  ++drops_;
  RetryLater(kDropRetryMs);
}

// Cinnamon's xapp-sn-watcher drops an item without a word when a client whose
// unique name begins the item's leaves the bus (":1.9" takes ":1.93" along);
// only the list of items it announces tells. A list that never held the item
// may be older than its registration: only one that held it and then does not
// is a drop. The watcher may announce the item before it answers the
// registration.
void TStatusNotifierItem::WatcherPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                                   const QStringList&) {
  const auto items = changed.constFind(QStringLiteral("RegisteredStatusNotifierItems"));
  if (interface != QLatin1String(kStatusNotifierWatcher) || items == changed.constEnd()) return;
  if (!shown_ || (state_ != State::Accepted && state_ != State::Pending)) return;
  const QStringList listed = items->toStringList();
  const bool inList = std::any_of(listed.begin(), listed.end(), [this](const QString& item) {
    return item.section(QLatin1Char('@'), 0, 0).section(QLatin1Char('/'), 0, 0) == serviceName_;
  });
  if (std::exchange(listed_, inList) && !inList && state_ == State::Accepted) {
    qCDebug(lcTray) << qUtf8Printable(id_) << "no longer in the watcher's list";
    ItemUnregistered(serviceName_);
  }
}

// The bus went away: no host can reach the item again through it.
void TStatusNotifierItem::Disconnected() {
  if (!connected_) return;
  qCDebug(lcTray) << qUtf8Printable(id_) << "the session bus went away";
  connected_ = false;
  SniRegistrationQueue::Instance().Remove(this);
  retry_->stop();
  hostRead_->stop();
  Changed();
}

void TStatusNotifierItem::Changed() {
  if (handlers_.stateChanged) handlers_.stateChanged();
}

void TStatusNotifierItem::Pass(Gate& gate, std::function<void()> run) {
  if (gate.timer->isActive()) {
    if (gate.dropsLater) ++gate.dropped;
    else gate.pending = std::move(run);
    return;
  }
  gate.timer->start();
  QTimer::singleShot(0, this, std::move(run));
}

void TStatusNotifierItem::GateClosed(Gate& gate) {
  if (gate.dropped) {
    qCDebug(lcTray) << qUtf8Printable(id_) << "dropped" << gate.dropped << "activations of one burst";
    // A flood leaves its queued calls' memory in the allocator's arenas,
    // free but kept from the system; it goes back once the flood is over.
    if (gate.dropped >= kFloodCalls) trim_->start();
    gate.dropped = 0;
  }
  if (!gate.pending) return;
  auto run = std::move(gate.pending);
  gate.pending = nullptr;
  gate.timer->start();
  run();
}

// The host's calls are answered at once; what they start runs next, so that a
// modal window it opens does not hold the host's call. A token the host sent
// before goes with the activation that runs, and is dropped with one dropped.
void TStatusNotifierItem::Activate(int, int) {
  const bool passes = !activateGate_.timer->isActive();
  QString token = std::exchange(token_, QString());
  if (!passes && !token.isEmpty()) qCDebug(lcTray) << qUtf8Printable(id_) << "activation token dropped with its activation";
  Pass(activateGate_, [this, token = std::move(token)] {
    qCDebug(lcTray) << qUtf8Printable(id_) << "activated" << (token.isEmpty() ? "without a token" : "with the host's token");
    if (!token.isEmpty() && handlers_.activationToken) handlers_.activationToken(token);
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

void TStatusNotifierItem::ProvideXdgActivationToken(const QString& token) {
  if (token.size() <= kMaxTokenLength) token_ = token;
}

}  // namespace tray
