// The tray item and its menu on a private session bus, with a stand-in for
// the desktop's watcher, seen from a host's side of the bus.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QMenu>
#include <QTest>
#include <QElapsedTimer>
#include <QTimer>
#include <QDBusContext>

#include "framework/Actions.h"
#include "tray/DBusMenu.h"
#include "framework/Menus.h"
#include "tray/StatusNotifierItem.h"
#include "framework/TrayPictures.h"
#include "tray/SniRegistrationQueue.h"
#include "support/PrivateBus.h"

namespace {

// A stand-in for the desktop's watcher: it takes items at once, after a
// while, never (no answer at all), or takes and drops each one.
class FakeWatcher : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")

 public:
  enum class Mode { Take, Silent, Drop };
  Mode mode = Mode::Take;
  int answerAfterMs = 0;
  QStringList registered;
  int unanswered = 0;  // calls still waiting for their answer
  int mostUnanswered = 0;

 public slots:
  void RegisterStatusNotifierItem(const QString& service) {
    registered.push_back(service);
    if (mode == Mode::Silent) {
      setDelayedReply(true);
      return;
    }
    if (mode == Mode::Drop) {
      QTimer::singleShot(10, this, [this, service] { emit StatusNotifierItemUnregistered(service); });
      return;
    }
    if (answerAfterMs == 0) return;
    setDelayedReply(true);
    mostUnanswered = std::max(mostUnanswered, ++unanswered);
    QTimer::singleShot(answerAfterMs, this, [this, reply = message().createReply(), bus = connection()] {
      --unanswered;
      bus.send(reply);
    });
  }

 signals:
  void StatusNotifierItemUnregistered(const QString& item);
  void StatusNotifierHostUnregistered();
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
    ASSERT_TRUE(bus_.Start());
    host_ = Connect("host");
    watcherBus_ = Connect("watcher");
    ASSERT_TRUE(host_.isConnected());
  }
  void TearDown() override {
    item_.reset();
  }

  QDBusConnection Connect(const char* what) { return bus_.Connect(what); }
  void StartWatcher() {
    watcherBus_.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher_,
                               QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
    ASSERT_TRUE(watcherBus_.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
  }
  void StopWatcher() { watcherBus_.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher")); }
  // An item as the program makes it: each hide closes its connection.
  void MakeItem() {
    QDBusConnection first = Connect("item");
    itemBus_ = first.name();
    handlers_.newConnection = [this] {
      QDBusConnection::disconnectFromBus(itemBus_);
      QDBusConnection next = Connect("item");
      itemBus_ = next.name();
      return next;
    };
    item_ = std::make_unique<tray::TStatusNotifierItem>(first, handlers_);
    item_->SetIdentity(QStringLiteral("lumitrax-ram"), QStringLiteral("Hauptspeicher – Lumitrax"));
  }
  QString Owner(const QString& name) { return host_.interface()->serviceOwner(name).value(); }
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
  tray::DBusMenuLayoutItem Layout() {
    const QDBusMessage reply = Call(QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("GetLayout"),
                                    {0, -1, QStringList()});
    return qdbus_cast<tray::DBusMenuLayoutItem>(reply.arguments().value(1));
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
  static QStringList Labels(const tray::DBusMenuLayoutItem& layout) {
    QStringList labels;
    for (const auto& child : layout.children)
      labels << child.properties.value(QStringLiteral("label"), child.properties.value(QStringLiteral("type"))).toString();
    return labels;
  }
  void Click(int id) {
    Call(QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"),
         {id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
  }

  PrivateBus bus_;
  QDBusConnection host_{QString()};
  QDBusConnection watcherBus_{QString()};
  QString itemBus_;
  FakeWatcher watcher_;
  tray::TStatusNotifierItem::Handlers handlers_;
  std::unique_ptr<tray::TStatusNotifierItem> item_;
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

  const QString shownAs = item_->ServiceName();
  item_->SetShown(false);  // switched off: the name goes, and with it the item from every host
  EXPECT_TRUE(QTest::qWaitFor([&] { return !host_.interface()->isServiceRegistered(shownAs); }, 1000));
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

// Cinnamon's watcher drops an item unannounced when a client whose name
// begins the item's leaves, and tells only through its list of items.
TEST_F(StatusNotifierTest, RegistersAgainWhenTheWatchersListLosesIt) {
  StartWatcher();
  MakeItem();
  item_->SetShown(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return item_->Hosted() && watcher_.registered.size() == 1; }, 1000));
  const QString self = item_->ServiceName() + QStringLiteral("@/StatusNotifierItem");
  const QString other = QStringLiteral(":1.999@/StatusNotifierItem");
  auto announce = [&](const QString& interface, const QStringList& items) {
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/StatusNotifierWatcher"),
                                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    signal.setArguments({interface, QVariantMap{{QStringLiteral("RegisteredStatusNotifierItems"), items}}, QStringList()});
    watcherBus_.send(signal);
  };
  const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
  struct Step {
    const char* what;
    QString interface;
    QStringList items;
    qsizetype registrations;  // after the step
  };
  const Step steps[] = {
      {"a list from before its registration", watcher, {other}, 1},
      {"a list that holds it", watcher, {other, self}, 1},
      {"another interface's property", QStringLiteral("org.example.Other"), {other}, 1},
      {"a list that lost it", watcher, {other}, 2},
  };
  watcher_.answerAfterMs = 1500;  // from the next registration on
  for (const Step& step : steps) {
    announce(step.interface, step.items);
    if (step.registrations > watcher_.registered.size())
      EXPECT_TRUE(QTest::qWaitFor([&] { return watcher_.registered.size() == step.registrations; }, 3000)) << step.what;
    else
      QTest::qWait(1500);
    EXPECT_EQ(watcher_.registered.size(), step.registrations) << step.what;
  }

  // Announced before the watcher answered the registration, then lost.
  announce(watcher, {other, self});
  ASSERT_TRUE(QTest::qWaitFor([&] { return item_->Hosted(); }, 3000));
  announce(watcher, {other});
  EXPECT_TRUE(QTest::qWaitFor([&] { return watcher_.registered.size() == 3; }, 3000))
      << "a drop after a list that held it while the registration was unanswered";
}

TEST_F(StatusNotifierTest, TellsHostsWhoItIs) {
  StartWatcher();
  MakeItem();
  item_->SetToolTip(QStringLiteral("RAM: 25 % frei (32 MB von 128 MB)"));
  item_->SetShown(true);
  EXPECT_EQ(Property("Id").toString(), "lumitrax-ram");
  EXPECT_EQ(Property("Title").toString(), "Hauptspeicher – Lumitrax");
  EXPECT_EQ(Property("Category").toString(), "Hardware");
  EXPECT_EQ(Property("Status").toString(), "Active");
  EXPECT_FALSE(Property("ItemIsMenu").toBool()) << "else hosts show the menu instead of activating";
  EXPECT_EQ(qdbus_cast<QDBusObjectPath>(Property("Menu")).path(), "/MenuBar");
  const auto tip = qdbus_cast<tray::SniToolTip>(Property("ToolTip"));
  EXPECT_EQ(tip.title, "RAM: 25 % frei (32 MB von 128 MB)") << "some hosts show the title alone: it holds the figures";
  EXPECT_EQ(tip.description, "Hauptspeicher – Lumitrax");
  // The figures row heading the menu is drawn as any row, and runs nothing.
  const tray::DBusMenuLayoutItem layout = Layout();
  ASSERT_FALSE(layout.children.isEmpty());
  EXPECT_EQ(Labels(layout).front(), "RAM: 25 % frei (32 MB von 128 MB)");
  EXPECT_TRUE(layout.children.front().properties.value(QStringLiteral("enabled"), true).toBool());

  item_->SetToolTip(QString());  // no figures yet: the name alone
  const auto bare = qdbus_cast<tray::SniToolTip>(Property("ToolTip"));
  EXPECT_EQ(bare.title, "Hauptspeicher – Lumitrax");
  EXPECT_EQ(bare.description, "");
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
    item_->SetIdentity(QStringLiteral("lumitrax-ram"), QStringLiteral("Hauptspeicher – Lumitrax"));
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

// A level shown before comes back as it went out the first time: the host is
// told of every change, and the picture is not converted again.
TEST_F(StatusNotifierTest, APictureShownBeforeIsSignalledButNotConvertedAgain) {
  StartWatcher();
  MakeItem();
  const QIcon red = framework::CrispTrayIcon(Filled(qRgb(255, 0, 0)));
  const QIcon blue = framework::CrispTrayIcon(Filled(qRgb(0, 0, 255)));
  item_->SetIcon(red);
  item_->SetShown(true);
  const tray::SniPixmapList first = item_->IconPixmap();
  ASSERT_FALSE(first.isEmpty());
  SignalCounter heard;
  Listen(heard);
  QTest::qWait(50);

  item_->SetIcon(blue);
  item_->SetIcon(red);
  ASSERT_TRUE(QTest::qWaitFor([&] { return heard.newIcon >= 2; }, 5000));
  const tray::SniPixmapList again = item_->IconPixmap();
  ASSERT_EQ(again.size(), first.size());
  for (qsizetype i = 0; i < again.size(); ++i) {
    EXPECT_EQ(again[i].width, first[i].width);
    EXPECT_TRUE(again[i].data.isSharedWith(first[i].data)) << "size " << again[i].width << " converted again";
  }
  const auto served = qdbus_cast<tray::SniPixmapList>(Property("IconPixmap"));
  ASSERT_EQ(served.size(), first.size());
  EXPECT_EQ(served.back().data, first.back().data) << "the host reads the red picture";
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

  tray::DBusMenuLayoutItem layout = Layout();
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

// Only the watcher's answer makes an item hosted: one that never answers
// leaves it to the XEmbed tray once the call's time is up, one that refuses or
// keeps dropping it too.
struct UnwillingCase {
  const char* name;
  FakeWatcher::Mode mode;
  int waitMs;      // by when the item must have given up on the watcher
  int laterMs;     // how long it is watched after that
  int mostTries;   // registrations the watcher may see in all
};

class UnwillingWatcherTest : public StatusNotifierTest, public testing::WithParamInterface<UnwillingCase> {};

TEST_P(UnwillingWatcherTest, ItemIsNeverHostedAndStopsWaiting) {
  watcher_.mode = GetParam().mode;
  StartWatcher();
  bool everHosted = false;
  handlers_.stateChanged = [&] { everHosted = everHosted || (item_ && item_->Hosted()); };
  item_ = std::make_unique<tray::TStatusNotifierItem>(Connect("item"), handlers_);
  item_->SetShown(true);
  EXPECT_TRUE(item_->Settling()) << "on its way: the XEmbed icon waits";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher_.registered.isEmpty(); }, 2000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !item_->Settling() && !item_->Hosted(); }, GetParam().waitMs));
  QTest::qWait(GetParam().laterMs);
  EXPECT_FALSE(item_->Hosted());
  EXPECT_FALSE(item_->Settling()) << "once failed, the watcher is not waited for again";
  EXPECT_LE(watcher_.registered.size(), GetParam().mostTries);
  if (GetParam().mode == FakeWatcher::Mode::Silent) {
    EXPECT_FALSE(everHosted) << "a registration on its way counted as hosted";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Watchers, UnwillingWatcherTest,
    testing::Values(UnwillingCase{"Silent", FakeWatcher::Mode::Silent, tray::TStatusNotifierItem::kCallTimeoutMs + 1000, 2500, 3},
                    UnwillingCase{"DropsEachItem", FakeWatcher::Mode::Drop,
                                  1000, (tray::TStatusNotifierItem::kDropsAnswered + 2) * 1200,
                                  tray::TStatusNotifierItem::kDropsAnswered + 1}),
    [](const testing::TestParamInfo<UnwillingCase>& watcher) { return std::string(watcher.param.name); });

// The item is known by its connection's unique name, which no other process
// can take or wait for; hidden, that name leaves the bus (and so every host),
// and shown again the item comes back under a new one of its own.
TEST_F(StatusNotifierTest, ItsNameCannotBeTakenAndGoesWithTheHiddenItem) {
  StartWatcher();
  MakeItem();
  item_->SetShown(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return item_->Hosted(); }, 2000));
  const QString first = item_->ServiceName();
  EXPECT_TRUE(first.startsWith(u':')) << first.toStdString();
  EXPECT_EQ(watcher_.registered, QStringList{first});

  QDBusConnection taker = Connect("taker");
  for (auto queue : {QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::QueueService,
                     QDBusConnectionInterface::ReplaceExistingService}) {
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        taker.interface()->registerService(first, queue, QDBusConnectionInterface::DontAllowReplacement);
    EXPECT_FALSE(reply.isValid() && reply.value() != QDBusConnectionInterface::ServiceNotRegistered) << "queue " << queue;
  }

  item_->SetShown(false);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !host_.interface()->isServiceRegistered(first); }, 2000))
      << "a hidden item stays on the bus, and in the hosts";
  item_->SetShown(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return item_->Hosted() && watcher_.registered.size() == 2; }, 2000));
  EXPECT_NE(watcher_.registered.back(), first);
  EXPECT_EQ(watcher_.registered.back(), item_->ServiceName());
  EXPECT_EQ(Property("Id").toString(), "lumitrax-ram") << "the new name serves the item";
}

// Items register one at a time, each once the watcher has answered for the one
// before, in the order they were shown: at start and after a panel restart.
TEST_F(StatusNotifierTest, ItemsRegisterOneAfterAnotherInTheOrderShown) {
  watcher_.answerAfterMs = 150;
  StartWatcher();
  std::vector<std::unique_ptr<tray::TStatusNotifierItem>> items;
  for (int i = 0; i < 4; ++i) items.push_back(std::make_unique<tray::TStatusNotifierItem>(Connect("item"), handlers_));
  QStringList shownOrder;
  for (int i : {2, 0, 3, 1}) {
    items[i]->SetShown(true);
    shownOrder << items[i]->ServiceName();
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return watcher_.registered.size() == 4 && watcher_.unanswered == 0; }, 5000));
  EXPECT_EQ(watcher_.registered, shownOrder);
  EXPECT_EQ(watcher_.mostUnanswered, 1) << "a registration went out before the one before it was answered";

  for (int restart = 0; restart < 3; ++restart) {
    StopWatcher();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !items[1]->Hosted(); }, 1000));
    watcher_.registered.clear();
    StartWatcher();
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher_.registered.size() == 4 && watcher_.unanswered == 0; }, 5000));
    EXPECT_EQ(watcher_.registered, shownOrder) << "after restart " << restart;
  }
  EXPECT_EQ(watcher_.mostUnanswered, 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return std::all_of(items.begin(), items.end(), [](auto& item) { return item->Hosted(); }); }, 1000));
}

// The bus goes away: the item knows it is hosted nowhere.
TEST_F(StatusNotifierTest, ABusThatDiesLeavesTheItemUnhosted) {
  StartWatcher();
  MakeItem();
  item_->SetShown(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return item_->Hosted(); }, 2000));
  bus_.Kill();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !item_->Connected(); }, 3000));
  EXPECT_FALSE(item_->Hosted());
  EXPECT_FALSE(item_->Settling());
}

// A flood of activations (and of menu requests) reaches the program once at
// once and once more at the end of each second at most, and nothing of it is
// left once the flood is over.
TEST_F(StatusNotifierTest, AFloodOfActivationsPassesAtMostOnceASecond) {
  int activated = 0, menus = 0;
  handlers_.activate = [&] { ++activated; };
  handlers_.contextMenu = [&](const QPoint&) { ++menus; };
  StartWatcher();
  MakeItem();
  item_->SetShown(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return item_->Hosted(); }, 2000));
  const QString sni = QStringLiteral("org.kde.StatusNotifierItem"), path = QStringLiteral("/StatusNotifierItem");
  QElapsedTimer flood;
  flood.start();
  int calls = 0;
  while (flood.elapsed() < 1500) {
    for (int i = 0; i < 50; ++i, ++calls) {
      host_.send(QDBusMessage::createMethodCall(item_->ServiceName(), path, sni, QStringLiteral("Activate")) << 0 << 0);
      host_.send(QDBusMessage::createMethodCall(item_->ServiceName(), path, sni, QStringLiteral("ContextMenu")) << 0 << 0);
    }
    QTest::qWait(5);
  }
  Call(path, sni, QStringLiteral("SecondaryActivate"), {0, 0});  // every call before it has been taken in
  const int passedBy = activated;
  QTest::qWait(2500);
  EXPECT_GE(passedBy, 1);
  EXPECT_LE(activated, 3) << calls << " calls in 1.5 s";
  EXPECT_LE(menus, 3);
  const int settled = activated;
  QTest::qWait(1500);
  EXPECT_EQ(activated, settled) << "the flood outlived itself";
}

// What a host reads when it draws the item; anything else is no sign of one.
struct ReadCase {
  const char* name;
  const char* path;
  const char* interface;
  const char* method;
  QVariantList args;
  bool draws;
};

class HostEvidenceTest : public StatusNotifierTest, public testing::WithParamInterface<ReadCase> {
 protected:
  // One read by a process of its own; it stays on the bus until closed.
  void ReadFrom(const QDBusConnection& panel) {
    QDBusMessage call = QDBusMessage::createMethodCall(item_->ServiceName(), QString::fromLatin1(GetParam().path),
                                                       QString::fromLatin1(GetParam().interface),
                                                       QString::fromLatin1(GetParam().method));
    call.setArguments(GetParam().args);
    QDBusPendingCallWatcher answer(panel.asyncCall(call));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.isFinished(); }, 5000));
    ASSERT_FALSE(answer.isError()) << answer.error().message().toStdString();
  }
};

// A watcher that takes the item (GNOME Flashback's, kded5's) draws nothing:
// the item is drawn only once a host reads it, while that host is on the bus.
TEST_P(HostEvidenceTest, DrawnOnlyWhileAHostThatReadItIsThere) {
  StartWatcher();
  MakeItem();
  item_->SetToolTip(QStringLiteral("RAM: 25 % frei"));
  item_->SetShown(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return item_->Hosted(); }, 2000));
  EXPECT_FALSE(item_->Drawn());
  EXPECT_TRUE(item_->Settling()) << "a host is given a moment to read the item";
  EXPECT_TRUE(QTest::qWaitFor([&] { return !item_->Settling(); }, tray::TStatusNotifierItem::kHostReadMs + 500))
      << "no host read it: the wait must end, and the XEmbed tray have the icon";
  EXPECT_FALSE(item_->Drawn());

  QString panelName;
  {
    QDBusConnection panel = Connect("panel");
    panelName = panel.name();
    ReadFrom(panel);
  }
  if (!GetParam().draws) {
    QTest::qWait(200);
    EXPECT_FALSE(item_->Drawn());
    return;
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return item_->Drawn(); }, 1000));

  // The panel ends, and the watcher (KDE's, apart from the panel) says so.
  QDBusConnection::disconnectFromBus(panelName);
  emit watcher_.StatusNotifierHostUnregistered();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !item_->Drawn(); }, 1000)) << "drawn by a host that is gone";
  EXPECT_TRUE(item_->Settling()) << "another host is given the time to read it again";
  EXPECT_TRUE(QTest::qWaitFor([&] { return !item_->Settling(); }, tray::TStatusNotifierItem::kHostReadMs + 500));
  EXPECT_TRUE(item_->Hosted());
  EXPECT_FALSE(item_->Drawn());
}

INSTANTIATE_TEST_SUITE_P(
    Reads, HostEvidenceTest,
    testing::Values(
        ReadCase{"IconPixmap", "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                 {QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("IconPixmap")}, true},
        ReadCase{"ToolTip", "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                 {QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("ToolTip")}, true},
        ReadCase{"GetAll", "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "GetAll",
                 {QStringLiteral("org.kde.StatusNotifierItem")}, true},
        ReadCase{"Menu", "/MenuBar", "com.canonical.dbusmenu", "GetLayout", {0, -1, QStringList()}, true},
        ReadCase{"IdAlone", "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                 {QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Id")}, false},
        ReadCase{"Introspection", "/StatusNotifierItem", "org.freedesktop.DBus.Introspectable", "Introspect", {}, false}),
    [](const testing::TestParamInfo<ReadCase>& read) { return std::string(read.param.name); });

// A double click makes hosts send Activate two or three times (XFCE, LXQt and
// MATE twice, waybar three times): one gesture, one activation, and nothing of
// it runs later, however soon the window it opened is closed.
TEST_F(StatusNotifierTest, ABurstOfActivationsRunsOnce) {
  int activated = 0;
  handlers_.activate = [&] { ++activated; };
  StartWatcher();
  MakeItem();
  item_->SetShown(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return item_->Hosted(); }, 2000));
  const QString sni = QStringLiteral("org.kde.StatusNotifierItem"), path = QStringLiteral("/StatusNotifierItem");
  for (int calls : {2, 3}) {
    activated = 0;
    for (int i = 0; i < calls; ++i) {
      Call(path, sni, QStringLiteral("Activate"), {10, 10});
      QTest::qWait(120);
    }
    EXPECT_EQ(activated, 1) << calls << " calls";
    QTest::qWait(tray::TStatusNotifierItem::kActivationGapMs + 500);
    EXPECT_EQ(activated, 1) << "a later call of the burst of " << calls << " ran once its gap was over";
  }
}

// The token a host sends before Activate goes with that activation, before
// the window opens; one without its activation, or with a dropped one, is
// never handed to a later one.
TEST_F(StatusNotifierTest, TheActivationTokenGoesWithItsActivation) {
  std::vector<std::string> heard;
  handlers_.activate = [&] { heard.push_back("activate"); };
  handlers_.activationToken = [&](const QString& token) { heard.push_back("token " + token.toStdString()); };
  StartWatcher();
  MakeItem();
  item_->SetShown(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return item_->Hosted(); }, 2000));
  const QString sni = QStringLiteral("org.kde.StatusNotifierItem"), path = QStringLiteral("/StatusNotifierItem");
  auto token = [&](const QString& value) { Call(path, sni, QStringLiteral("ProvideXdgActivationToken"), {value}); };
  auto activate = [&] { Call(path, sni, QStringLiteral("Activate"), {0, 0}); };

  token(QStringLiteral("t1"));
  activate();
  token(QStringLiteral("t2"));  // with the burst's dropped second call
  activate();
  ASSERT_TRUE(QTest::qWaitFor([&] { return heard.size() >= 2; }, 1000));
  QTest::qWait(tray::TStatusNotifierItem::kActivationGapMs + 200);
  activate();  // a host that sends none
  token(QString(2 * tray::TStatusNotifierItem::kMaxTokenLength, u'x'));  // no host's token
  QTest::qWait(tray::TStatusNotifierItem::kActivationGapMs + 200);
  activate();
  ASSERT_TRUE(QTest::qWaitFor([&] { return heard.size() >= 4; }, 1000));
  QTest::qWait(100);
  EXPECT_EQ(heard, (std::vector<std::string>{"token t1", "activate", "activate", "activate"}));
}

}  // namespace

#include "StatusNotifierTest.moc"
