// The tray item and its menu on a private session bus, with a stand-in for
// the desktop's watcher, seen from a host's side of the bus.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QMenu>
#include <QProcess>
#include <QTest>

#include "framework/Actions.h"
#include "framework/DBusMenu.h"
#include "framework/Menus.h"
#include "framework/StatusNotifierItem.h"
#include "framework/TrayPictures.h"
#include "support/TempDir.h"

namespace {

class FakeWatcher : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")

 public:
  QStringList registered;

 public slots:
  void RegisterStatusNotifierItem(const QString& service) { registered.push_back(service); }

 signals:
  void StatusNotifierItemUnregistered(const QString& item);
};

// Counts the signals one item sends, as a host hears them.
class SignalCounter : public QObject {
  Q_OBJECT

 public:
  int newIcon = 0, newToolTip = 0, newTitle = 0, layoutUpdated = 0;
  int propertiesUpdated = 0;

 public slots:
  void OnNewIcon() { ++newIcon; }
  void OnNewToolTip() { ++newToolTip; }
  void OnNewTitle() { ++newTitle; }
  void OnLayoutUpdated(uint, int) { ++layoutUpdated; }
  void OnItemsPropertiesUpdated() { ++propertiesUpdated; }
};

QImage Filled(QRgb colour) {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

class StatusNotifierTest : public testing::Test {
 protected:
  void SetUp() override {
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                   QString::fromStdString("--address=unix:path=" + dir_ / "bus")});
    ASSERT_TRUE(daemon_.waitForStarted(5000)) << "dbus-daemon (package dbus) is needed";
    ASSERT_TRUE(QTest::qWaitFor([&] { return daemon_.canReadLine(); }, 5000));
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    host_ = Connect("host");
    watcherBus_ = Connect("watcher");
    ASSERT_TRUE(host_.isConnected());
  }
  void TearDown() override {
    item_.reset();
    for (const QString& name : names_) QDBusConnection::disconnectFromBus(name);
    daemon_.terminate();
    daemon_.waitForFinished(5000);
  }

  QDBusConnection Connect(const char* what) {
    const QString name = QStringLiteral("sni-test-%1-%2").arg(QString::fromLatin1(what)).arg(++count_);
    names_.push_back(name);
    return QDBusConnection::connectToBus(address_, name);
  }
  void StartWatcher() {
    watcherBus_.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher_,
                               QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
    ASSERT_TRUE(watcherBus_.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
  }
  void StopWatcher() { watcherBus_.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher")); }
  void MakeItem() {
    item_ = std::make_unique<framework::TStatusNotifierItem>(Connect("item"), handlers_);
    item_->SetIdentity(QStringLiteral("lumitrax-ram"), QStringLiteral("Lumitrax – Hauptspeicher"));
  }
  // A call from the host's side; the item answers from this same thread, so
  // the call must not block it.
  QDBusMessage Call(const QString& path, const QString& interface, const QString& method, const QVariantList& args) {
    QDBusMessage call = QDBusMessage::createMethodCall(item_->ServiceName(), path, interface, method);
    call.setArguments(args);
    QDBusPendingCallWatcher answer(host_.asyncCall(call));
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.isFinished(); }, 5000));
    return answer.reply();
  }
  QVariant Property(const char* name) {
    const QDBusMessage reply = Call(QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.freedesktop.DBus.Properties"),
                                    QStringLiteral("Get"), {QStringLiteral("org.kde.StatusNotifierItem"), QString::fromLatin1(name)});
    return reply.arguments().value(0).value<QDBusVariant>().variant();
  }
  framework::DBusMenuLayoutItem Layout() {
    const QDBusMessage reply = Call(QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("GetLayout"),
                                    {0, -1, QStringList()});
    return qdbus_cast<framework::DBusMenuLayoutItem>(reply.arguments().value(1));
  }
  void Listen(SignalCounter& counter) {
    const QString service = item_->ServiceName(), sni = QStringLiteral("org.kde.StatusNotifierItem");
    host_.connect(service, QStringLiteral("/StatusNotifierItem"), sni, QStringLiteral("NewIcon"), &counter, SLOT(OnNewIcon()));
    host_.connect(service, QStringLiteral("/StatusNotifierItem"), sni, QStringLiteral("NewToolTip"), &counter, SLOT(OnNewToolTip()));
    host_.connect(service, QStringLiteral("/StatusNotifierItem"), sni, QStringLiteral("NewTitle"), &counter, SLOT(OnNewTitle()));
    host_.connect(service, QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("LayoutUpdated"),
                  &counter, SLOT(OnLayoutUpdated(uint, int)));
    host_.connect(service, QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"),
                  QStringLiteral("ItemsPropertiesUpdated"), &counter, SLOT(OnItemsPropertiesUpdated()));
  }
  static QStringList Labels(const framework::DBusMenuLayoutItem& layout) {
    QStringList labels;
    for (const auto& child : layout.children)
      labels << child.properties.value(QStringLiteral("label"), child.properties.value(QStringLiteral("type"))).toString();
    return labels;
  }
  void Click(int id) {
    Call(QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"),
         {id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
  }

  TempDir dir_;
  QProcess daemon_;
  QString address_;
  QStringList names_;
  int count_ = 0;
  QDBusConnection host_{QString()};
  QDBusConnection watcherBus_{QString()};
  FakeWatcher watcher_;
  framework::TStatusNotifierItem::Handlers handlers_;
  std::unique_ptr<framework::TStatusNotifierItem> item_;
};

TEST_F(StatusNotifierTest, RegistersWithTheWatcherAndAgainWhenAWatcherComesBack) {
  MakeItem();
  item_->SetShown(true);
  EXPECT_FALSE(item_->Hosted()) << "no watcher yet: the XEmbed tray's turn";

  StartWatcher();  // a panel started after the program
  ASSERT_TRUE(QTest::qWaitFor([&] { return item_->Hosted() && watcher_.registered.size() == 1; }, 1000));
  EXPECT_EQ(watcher_.registered.front(), item_->ServiceName());

  StopWatcher();  // the panel restarts
  ASSERT_TRUE(QTest::qWaitFor([&] { return !item_->Hosted(); }, 1000));
  StartWatcher();
  EXPECT_TRUE(QTest::qWaitFor([&] { return watcher_.registered.size() == 2 && item_->Hosted(); }, 1000))
      << "registered again within a second";

  item_->SetShown(false);  // switched off: the name goes, and with it the item from every host
  EXPECT_TRUE(QTest::qWaitFor([&] { return !host_.interface()->isServiceRegistered(item_->ServiceName()); }, 1000));
  EXPECT_FALSE(item_->Hosted());
}

// A host that drops a live item (GNOME's extension does, in a race at its
// start) gets it again; another item's end, or a hidden item's, changes nothing.
TEST_F(StatusNotifierTest, RegistersAgainWhenAHostDropsTheLiveItem) {
  StartWatcher();
  MakeItem();
  item_->SetShown(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return watcher_.registered.size() == 1; }, 1000));

  emit watcher_.StatusNotifierItemUnregistered(QStringLiteral(":1.99@/StatusNotifierItem"));
  emit watcher_.StatusNotifierItemUnregistered(item_->ServiceName());
  ASSERT_TRUE(QTest::qWaitFor([&] { return watcher_.registered.size() == 2; }, 3000)) << "not registered again";
  QTest::qWait(1500);
  EXPECT_EQ(watcher_.registered.size(), 2) << "another item's end made it register";

  item_->SetShown(false);
  emit watcher_.StatusNotifierItemUnregistered(item_->ServiceName());
  QTest::qWait(1500);
  EXPECT_EQ(watcher_.registered.size(), 2) << "a hidden item registered";
}

TEST_F(StatusNotifierTest, TellsHostsWhoItIs) {
  StartWatcher();
  MakeItem();
  item_->SetToolTip(QStringLiteral("RAM: 25 % frei (32 MB von 128 MB)"));
  item_->SetShown(true);
  EXPECT_EQ(Property("Id").toString(), "lumitrax-ram");
  EXPECT_EQ(Property("Title").toString(), "Lumitrax – Hauptspeicher");
  EXPECT_EQ(Property("Category").toString(), "Hardware");
  EXPECT_EQ(Property("Status").toString(), "Active");
  EXPECT_FALSE(Property("ItemIsMenu").toBool()) << "else hosts show the menu instead of activating";
  EXPECT_EQ(qdbus_cast<QDBusObjectPath>(Property("Menu")).path(), "/MenuBar");
  const auto tip = qdbus_cast<framework::SniToolTip>(Property("ToolTip"));
  EXPECT_EQ(tip.title, "RAM: 25 % frei (32 MB von 128 MB)");
}

TEST_F(StatusNotifierTest, SignalsOnlyARealChange) {
  StartWatcher();
  MakeItem();
  const QIcon red = framework::CrispTrayIcon(Filled(qRgb(255, 0, 0)));
  item_->SetIcon(red);
  item_->SetToolTip(QStringLiteral("CPU: 10 %"));
  item_->SetShown(true);
  SignalCounter heard;
  Listen(heard);
  QTest::qWait(50);

  for (int tick = 0; tick < 5; ++tick) {  // unchanged figures, tick after tick
    item_->SetIcon(red);
    item_->SetIcon(framework::CrispTrayIcon(Filled(qRgb(255, 0, 0))));  // a new icon, the same picture
    item_->SetToolTip(QStringLiteral("CPU: 10 %"));
    item_->SetIdentity(QStringLiteral("lumitrax-ram"), QStringLiteral("Lumitrax – Hauptspeicher"));
  }
  item_->SetIcon(framework::CrispTrayIcon(Filled(qRgb(0, 0, 255))));
  item_->SetToolTip(QStringLiteral("CPU: 20 %"));
  // Signals arrive in the order sent: once the real changes are in, any for
  // the unchanged figures would have come before them.
  ASSERT_TRUE(QTest::qWaitFor([&] { return heard.newIcon >= 1 && heard.newToolTip >= 1; }, 5000));
  EXPECT_EQ(heard.newIcon, 1);
  EXPECT_EQ(heard.newToolTip, 1);
  EXPECT_EQ(heard.newTitle, 0);
}

TEST_F(StatusNotifierTest, ExportsTheMenuWhileAttachedAndRunsItsItems) {
  framework::TComponent owner(nullptr);
  std::vector<std::string> ran;
  auto* menu = owner.Make<framework::TPopupMenu>();
  menu->Add(owner.Make<framework::TAction>("&Einstellungen", [&] { ran.push_back("options"); }), /*isDefault=*/true);
  menu->Add(owner.Make<framework::TAction>("&Info über ...", [&] { ran.push_back("info"); }));
  menu->AddSeparator();
  menu->Add(owner.Make<framework::TAction>("&Beenden", [&] { ran.push_back("shutdown"); }));
  int activated = 0;
  handlers_.activate = [&] { ++activated; };
  StartWatcher();
  MakeItem();
  item_->SetMenu(menu);
  item_->SetShown(true);
  SignalCounter heard;
  Listen(heard);

  framework::DBusMenuLayoutItem layout = Layout();
  ASSERT_EQ(layout.children.size(), 4);
  QStringList labels;
  for (const auto& child : layout.children)
    labels << child.properties.value(QStringLiteral("label"), child.properties.value(QStringLiteral("type"))).toString();
  EXPECT_EQ(labels, (QStringList{"_Einstellungen", "_Info über ...", "separator", "_Beenden"}));
  EXPECT_TRUE(layout.children[0].properties.value(QStringLiteral("enabled")).toBool());

  // Clicked in a host's menu: the item runs once the call is answered.
  Call(QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"),
       {4, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
  EXPECT_TRUE(QTest::qWaitFor([&] { return !ran.empty(); }, 1000));
  EXPECT_EQ(ran, std::vector<std::string>{"shutdown"});

  item_->SetMenu(nullptr);  // a modal window opens: the menu is withdrawn
  EXPECT_TRUE(QTest::qWaitFor([&] { return heard.layoutUpdated == 1; }, 1000));
  EXPECT_TRUE(Layout().children.isEmpty());
  Call(QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"),
       {1, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
  QTest::qWait(100);
  EXPECT_EQ(ran.size(), 1u) << "a click sent for a withdrawn menu does nothing";

  item_->SetMenu(menu);  // given back
  EXPECT_TRUE(QTest::qWaitFor([&] { return heard.layoutUpdated == 2; }, 1000));
  EXPECT_EQ(Layout().children.size(), 4);
  item_->SetMenu(menu);
  QTest::qWait(100);
  EXPECT_EQ(heard.layoutUpdated, 2) << "no signal when the menu did not change";

  // The host's primary action; the secondary one and the wheel do nothing.
  const QString sni = QStringLiteral("org.kde.StatusNotifierItem"), path = QStringLiteral("/StatusNotifierItem");
  Call(path, sni, QStringLiteral("SecondaryActivate"), {0, 0});
  Call(path, sni, QStringLiteral("Scroll"), {1, QStringLiteral("vertical")});
  Call(path, sni, QStringLiteral("Activate"), {10, 10});
  EXPECT_TRUE(QTest::qWaitFor([&] { return activated == 1; }, 1000));
  EXPECT_EQ(ran.size(), 1u);
}

}  // namespace

#include "StatusNotifierTest.moc"
