#include "framework/StatusNotifierItem.h"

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
#include "framework/TrayPictures.h"

namespace framework {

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
    qRegisterMetaType<SniPixmapList>("framework::SniPixmapList");
    RegisterDBusMenuTypes();
    return true;
  }();
  (void)registered;
}

SniPixmapList SniPixmaps(const QIcon& icon) {
  SniPixmapList list;
  std::set<int> seen;
  const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
  for (int size : OfferedTraySizes(wayland)) {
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

QString NewServiceName() {
  static int count = 0;
  return QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(QCoreApplication::applicationPid()).arg(++count);
}

}  // namespace

TStatusNotifierItem::TStatusNotifierItem(QDBusConnection connection, Handlers handlers, QObject* parent)
    : QObject(parent),
      connection_(std::move(connection)),
      handlers_(std::move(handlers)),
      serviceName_(NewServiceName()),
      menu_(new TDBusMenuExporter(this)),
      watcher_(new QDBusServiceWatcher(QString::fromLatin1(kStatusNotifierWatcher), connection_,
                                       QDBusServiceWatcher::WatchForOwnerChange, this)) {
  RegisterStatusNotifierTypes();
  connection_.registerObject(kItemPath, this, QDBusConnection::ExportAllContents);
  connection_.registerObject(kMenuPath, menu_, QDBusConnection::ExportAllContents);
  connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this](const QString&, const QString&, const QString& newOwner) {
            if (newOwner.isEmpty()) WatcherGone();
            else WatcherAppeared();
          });
  if (QDBusConnectionInterface* bus = connection_.interface())
    watcherPresent_ = bus->isServiceRegistered(QString::fromLatin1(kStatusNotifierWatcher));
  connection_.connect(QString::fromLatin1(kStatusNotifierWatcher), kWatcherPath, QString::fromLatin1(kStatusNotifierWatcher),
                      QStringLiteral("StatusNotifierItemUnregistered"), this, SLOT(ItemUnregistered(QString)));
}

TStatusNotifierItem::~TStatusNotifierItem() {
  if (ownsName_) connection_.unregisterService(serviceName_);
  connection_.unregisterObject(kMenuPath);
  connection_.unregisterObject(kItemPath);
}

void TStatusNotifierItem::SetIdentity(const QString& id, const QString& title) {
  id_ = id;
  if (title == title_) return;
  title_ = title;
  if (shown_) emit NewTitle();
}

void TStatusNotifierItem::SetIcon(const QIcon& icon) {
  if (icon.cacheKey() == iconKey_) return;
  iconKey_ = icon.cacheKey();
  SniPixmapList pixmaps = SniPixmaps(icon);
  const bool changed = pixmaps.size() != pixmaps_.size() ||
                       !std::equal(pixmaps.begin(), pixmaps.end(), pixmaps_.begin(), [](const SniPixmap& a, const SniPixmap& b) {
                         return a.width == b.width && a.height == b.height && a.data == b.data;
                       });
  if (!changed) return;
  pixmaps_ = std::move(pixmaps);
  if (shown_) emit NewIcon();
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
    dropsAnswered_ = 0;
    ownsName_ = connection_.registerService(serviceName_);
    if (ownsName_ && watcherPresent_) Register();
  } else {
    if (ownsName_) connection_.unregisterService(serviceName_);
    ownsName_ = false;
    SetRegistered(false, false);
  }
}

void TStatusNotifierItem::WatcherAppeared() {
  watcherPresent_ = true;
  dropsAnswered_ = 0;
  if (shown_ && ownsName_) Register();
}

// GNOME's AppIndicator extension drops an item that registers while the
// extension, just enabled, is still setting up the same item found by its own
// search of the bus; a host may drop an item for other passing reasons too.
// An item that is still shown registers again, a few times at most, so that a
// host that keeps refusing it is not asked forever.
void TStatusNotifierItem::ItemUnregistered(const QString& item) {
  const QString name = item.section(QLatin1Char('@'), 0, 0).section(QLatin1Char('/'), 0, 0);
  if (name != serviceName_ && name != connection_.baseService()) return;
  if (!shown_ || !ownsName_ || !watcherPresent_ || dropsAnswered_ >= 5) return;
  ++dropsAnswered_;
  QTimer::singleShot(1000, this, [this] {
    if (shown_ && ownsName_ && watcherPresent_) Register();
  });
}

void TStatusNotifierItem::WatcherGone() {
  watcherPresent_ = false;
  SetRegistered(false, false);
}

void TStatusNotifierItem::Register() {
  const unsigned attempt = ++attempt_;
  QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kStatusNotifierWatcher), kWatcherPath,
                                                     QString::fromLatin1(kStatusNotifierWatcher),
                                                     QStringLiteral("RegisterStatusNotifierItem"));
  call << serviceName_;
  auto* answer = new QDBusPendingCallWatcher(connection_.asyncCall(call), this);
  connect(answer, &QDBusPendingCallWatcher::finished, this, [this, attempt](QDBusPendingCallWatcher* done) {
    done->deleteLater();
    if (attempt != attempt_ || !shown_) return;
    SetRegistered(!done->isError(), false);
  });
  SetRegistered(false, true);
}

void TStatusNotifierItem::SetRegistered(bool registered, bool pending) {
  if (!registered && !pending) ++attempt_;  // an answer still on its way is stale now
  const bool before = Hosted();
  registered_ = registered;
  pending_ = pending;
  if (Hosted() != before && handlers_.hostedChanged) handlers_.hostedChanged();
}

// The host's calls are answered at once; what they start runs next, so that a
// modal window it opens does not hold the host's call.
void TStatusNotifierItem::Activate(int, int) {
  QTimer::singleShot(0, this, [this] {
    if (handlers_.activate) SafeCall(handlers_.activate);
  });
}

void TStatusNotifierItem::ContextMenu(int x, int y) {
  QTimer::singleShot(0, this, [this, x, y] {
    if (handlers_.contextMenu) SafeCall([this, x, y] { handlers_.contextMenu(QPoint(x, y)); });
  });
}

void TStatusNotifierItem::SecondaryActivate(int, int) {}
void TStatusNotifierItem::Scroll(int, const QString&) {}
void TStatusNotifierItem::ProvideXdgActivationToken(const QString&) {}

}  // namespace framework
