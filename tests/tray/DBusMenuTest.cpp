// The exported menu on a private session bus, called as hosts and hostile
// clients call it: every call answered at once, oversized ones refused, and
// no menu traffic for new figures while no host shows the menu.
#include <gtest/gtest.h>

#include <cctype>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QTest>

#include "framework/Actions.h"
#include "tray/DBusMenu.h"
#include "framework/Menus.h"
#include "support/PrivateBus.h"

namespace {

using tray::TDBusMenuExporter;

// Object path the exporter is registered at in SetUp; every call and signal subscription here
// addresses it.
const QString kMenuPath = QStringLiteral("/MenuBar");
const QString kMenuInterface = QStringLiteral("com.canonical.dbusmenu");
// Well-known name claimed by app_; hosts reach the exporter through it, so its registration must
// succeed before any call.
const QString kService = QStringLiteral("org.lumitrax.MenuTest");

// The menu signals a host hears.
class MenuSignals : public QObject {
  Q_OBJECT

 public:
  // Counts of each signal host_ has received since its subscriptions in SetUp; a sum of zero is
  // what the tests call no menu traffic.
  int layoutUpdated = 0;
  int propertiesUpdated = 0;

 public slots:
  // The argument types match the signature named in the SLOT string in SetUp; the values
  // themselves are ignored.
  void OnLayoutUpdated(uint, int) { ++layoutUpdated; }
  void OnItemsPropertiesUpdated() { ++propertiesUpdated; }
};

// Packs the whole id list into one argument, so it goes out as a single array rather than as
// separate integers.
QVariantList Ints(const QList<int>& ids) { return {QVariant::fromValue(ids)}; }

// A private bus with three connections. app_ serves the exporter, while host_ and otherHost_ act
// as two separate hosts. The tests compare what each host has: which layout it fetched and whether
// it opened the menu.
class DBusMenuTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus_.Start());
    app_ = Connect("app");
    host_ = Connect("host");
    otherHost_ = Connect("other");
    ASSERT_TRUE(app_.registerService(kService));
    // ExportAllContents puts every slot, signal and property of the exporter on the bus, so each
    // D-Bus method the tests call is answered by it.
    ASSERT_TRUE(app_.registerObject(kMenuPath, &exporter_, QDBusConnection::ExportAllContents));

    menu_ = owner_.Make<framework::TPopupMenu>();
    // Each action appends its own tag to ran_ when it runs, which is how a test sees what a click
    // reached.
    menu_->Add(owner_.Make<framework::TAction>("&Einstellungen", [&] { ran_.push_back("options"); }), /*isDefault=*/true);
    menu_->Add(owner_.Make<framework::TAction>("&Info über ...", [&] { ran_.push_back("info"); }));
    menu_->AddSeparator();
    menu_->Add(owner_.Make<framework::TAction>("&Beenden", [&] { ran_.push_back("shutdown"); }));
    exporter_.SetMenu(menu_);
    exporter_.SetHeading(QStringLiteral("RAM_Test: 25 % frei"));

    // Subscribed after the menu and heading are set, so heard_ starts at zero and counts only
    // signals a test itself causes.
    host_.connect(kService, kMenuPath, kMenuInterface, QStringLiteral("LayoutUpdated"), &heard_,
                  SLOT(OnLayoutUpdated(uint, int)));
    host_.connect(kService, kMenuPath, kMenuInterface, QStringLiteral("ItemsPropertiesUpdated"), &heard_,
                  SLOT(OnItemsPropertiesUpdated()));
  }
  void TearDown() override {
    // Takes the object off app_ while the exporter still exists; the members are destroyed after
    // this, in reverse order of declaration.
    app_.unregisterObject(kMenuPath);
  }

  // The tests rely on each call giving a separate connection, so the exporter sees host_ and
  // otherHost_ as different senders.
  QDBusConnection Connect(const char* what) { return bus_.Connect(what); }
  // A call from a host's side; the exporter answers from this same thread,
  // so the call must not block it. A call left unanswered fails the test.
  QDBusMessage Call(const QString& method, const QVariantList& args, QDBusConnection* from = nullptr) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kMenuPath, kMenuInterface, method);
    call.setArguments(args);
    QDBusPendingCallWatcher answer((from ? *from : host_).asyncCall(call, 5000));
    // qWaitFor runs the event loop, which lets the exporter answer on this thread. The 6000 ms
    // wait outlasts the call's 5000 ms timeout, so a missing answer shows up as the NoReply error
    // checked next.
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.isFinished(); }, 6000)) << method.toStdString() << " unanswered";
    const QDBusMessage reply = answer.reply();
    EXPECT_NE(reply.errorName(), "org.freedesktop.DBus.Error.NoReply") << method.toStdString() << " unanswered";
    return reply;
  }
  tray::DBusMenuLayoutItem Layout(QDBusConnection* from = nullptr) {
    // Parent 0 with depth -1 and no property names asks for the root, every row below it and all
    // their properties. The reply carries the revision first and the layout second.
    const QDBusMessage reply = Call(QStringLiteral("GetLayout"), {0, -1, QStringList()}, from);
    return qdbus_cast<tray::DBusMenuLayoutItem>(reply.arguments().value(1));
  }
  static QStringList Labels(const tray::DBusMenuLayoutItem& layout) {
    QStringList labels;
    for (const auto& child : layout.children)
      labels << child.properties.value(QStringLiteral("label"), child.properties.value(QStringLiteral("type"))).toString();
    return labels;
  }
  // The heading is the root's first row.
  QString Heading() { return Labels(Layout()).value(0); }
  // Matches the label as exported, with "_" for mnemonics; -1 when no row has it.
  int IdOf(const QString& label) {
    for (const auto& child : Layout().children)
      if (child.properties.value(QStringLiteral("label")).toString() == label) return child.id;
    return -1;
  }
  QDBusMessage Event(int id, const QString& eventId, QDBusConnection* from = nullptr) {
    // The arguments are id, event name, data as a variant and a timestamp; 0u keeps the timestamp
    // unsigned on the wire.
    return Call(QStringLiteral("Event"), {id, eventId, QVariant::fromValue(QDBusVariant(0)), 0u}, from);
  }
  bool AboutToShow(QDBusConnection* from = nullptr) {
    // The single bool answer says whether this caller should fetch the layout again.
    return Call(QStringLiteral("AboutToShow"), {0}, from).arguments().value(0).toBool();
  }
  bool AboutToShowGroup() {
    const QDBusMessage reply = Call(QStringLiteral("AboutToShowGroup"), Ints({0}));
    // The answer holds the ids needing an update first and the unknown ids second; true when root
    // id 0 alone is reported as needing one.
    return qdbus_cast<QList<int>>(reply.arguments().value(0)) == QList<int>{0};
  }
  // Lets signals on their way arrive.
  void Settle() { QTest::qWait(150); }

  PrivateBus bus_;
  // QDBusConnection needs a name to construct; these stay unconnected until SetUp assigns the real
  // connections.
  QDBusConnection app_{QString()};
  QDBusConnection host_{QString()};
  QDBusConnection otherHost_{QString()};
  TDBusMenuExporter exporter_;
  framework::TComponent owner_{nullptr};
  framework::TPopupMenu* menu_ = nullptr;
  // Tags of the actions that ran, in order.
  std::vector<std::string> ran_;
  MenuSignals heard_;
};

TEST_F(DBusMenuTest, ExportsTheFiguresAboveTheTrayMenu) {
  const tray::DBusMenuLayoutItem layout = Layout();
  // The heading's "RAM_Test" goes out as "RAM__Test" and each "&" as "_". A host then shows the
  // underscore literally and the mnemonics as intended. The heading and a separator stand above
  // the three actions.
  EXPECT_EQ(Labels(layout), (QStringList{"RAM__Test: 25 % frei", "separator", "_Einstellungen", "_Info über ...", "separator", "_Beenden"}))
      << "an underscore of the figures is no mnemonic";
  // Six rows: the heading, its separator, three actions and one separator. The indexes below
  // depend on this count.
  ASSERT_EQ(layout.children.size(), 6);
  // A missing "enabled" counts as true, so the default argument accepts both an absent value and a
  // true one.
  EXPECT_TRUE(layout.children[0].properties.value(QStringLiteral("enabled"), true).toBool())
      << "a disabled row is greyed past reading by some hosts";
  EXPECT_EQ(layout.properties.value(QStringLiteral("children-display")).toString(), "submenu");
  // The heading and its separator exist only in the export; the program's own popup keeps its four
  // entries, three actions and a separator.
  EXPECT_EQ(menu_->Native()->actions().size(), 4) << "the program's own popup stays the tray menu";

  Event(layout.children[0].id, QStringLiteral("clicked"));  // the figures row does nothing
  Event(IdOf(QStringLiteral("_Beenden")), QStringLiteral("clicked"));
  // The action may run after the call returns, so the test waits. Finding only "shutdown" in ran_
  // also shows the earlier heading click ran nothing.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ran_.empty(); }, 1000));
  EXPECT_EQ(ran_, std::vector<std::string>{"shutdown"});
}

// One refused call: what names the case, method and args are sent as they stand, and error is the
// D-Bus error name expected back.
struct Refusal {
  const char* what;
  const char* method;
  QVariantList args;
  const char* error;
};

class DBusMenuRefusalTest : public DBusMenuTest, public testing::WithParamInterface<Refusal> {};

// Ids 0 to count - 1, all distinct, so none can be merged as repeats.
QList<int> Range(int count) {
  QList<int> ids;
  for (int i = 0; i < count; ++i) ids.push_back(i);
  return ids;
}
QStringList Names(int count) {
  QStringList names;
  for (int i = 0; i < count; ++i) names.push_back(QStringLiteral("name-%1").arg(i));
  return names;
}
tray::DBusMenuEventList Events(int count) {
  tray::DBusMenuEventList events;
  // Each entry is a "hovered" event on its own id.
  for (int i = 0; i < count; ++i) events.push_back({i, QStringLiteral("hovered"), QDBusVariant(0), 0});
  return events;
}

// A wrong or oversized call gets its error at once, never silence.
TEST_P(DBusMenuRefusalTest, AnswersWithAnError) {
  // Goes through Call, so a refusal that never answers fails as well.
  const QDBusMessage reply = Call(QString::fromLatin1(GetParam().method), GetParam().args);
  EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage) << GetParam().what;
  EXPECT_EQ(reply.errorName(), QString::fromLatin1(GetParam().error)) << GetParam().what;
}

// Refused sizes: 65 ids or events and 17 property names. 200,000 distinct ids are refused too,
// unlike the 100,000 repeats of two ids in the next test, so the limits count distinct values.
INSTANTIATE_TEST_SUITE_P(
    Calls, DBusMenuRefusalTest,
    testing::Values(
        Refusal{"a property of no item", "GetProperty", {99, QStringLiteral("label")}, "com.canonical.dbusmenu.UnknownId"},
        Refusal{"a property the root lacks", "GetProperty", {0, QStringLiteral("label")}, "com.canonical.dbusmenu.UnknownProperty"},
        Refusal{"a property an item lacks", "GetProperty", {3, QStringLiteral("icon-name")}, "com.canonical.dbusmenu.UnknownProperty"},
        Refusal{"the layout below no item", "GetLayout", {-7, -1, QStringList()}, "com.canonical.dbusmenu.UnknownId"},
        Refusal{"a depth below -1", "GetLayout", {0, -2, QStringList()}, "org.freedesktop.DBus.Error.InvalidArgs"},
        Refusal{"17 property names for the layout", "GetLayout", {0, -1, Names(17)}, "org.freedesktop.DBus.Error.LimitsExceeded"},
        Refusal{"an event for no item", "Event", {99, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u},
                "com.canonical.dbusmenu.UnknownId"},
        Refusal{"about to show no item", "AboutToShow", {99}, "com.canonical.dbusmenu.UnknownId"},
        Refusal{"65 ids", "GetGroupProperties", {QVariant::fromValue(Range(65)), QStringList()},
                "org.freedesktop.DBus.Error.LimitsExceeded"},
        Refusal{"200,000 ids", "GetGroupProperties", {QVariant::fromValue(Range(200000)), QStringList{"label"}},
                "org.freedesktop.DBus.Error.LimitsExceeded"},
        Refusal{"17 names", "GetGroupProperties", {QVariant::fromValue(QList<int>{1}), Names(17)},
                "org.freedesktop.DBus.Error.LimitsExceeded"},
        Refusal{"65 events", "EventGroup", {QVariant::fromValue(Events(65))}, "org.freedesktop.DBus.Error.LimitsExceeded"},
        Refusal{"65 ids about to show", "AboutToShowGroup", Ints(Range(65)), "org.freedesktop.DBus.Error.LimitsExceeded"}),
    [](const testing::TestParamInfo<Refusal>& param) {
      // Keeps only letters and digits, as gtest names allow, so "200,000 ids" becomes "200000ids".
      // The what texts must stay distinct after this.
      std::string name;
      for (const char* c = param.param.what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      return name;
    });

TEST_F(DBusMenuTest, CountsRepeatsOnceAndNamesWhatItLacks) {
  // 100,000 repeats of two ids and of two names: as small an answer as one of each
  QList<int> ids;
  QStringList names;
  // The comma runs both appends each round: 100,000 ids of only 1 and 99, and 100,000 names of
  // only two kinds. They are not refused, because repeats count once.
  for (int i = 0; i < 50000; ++i) ids << 1 << 99, names << QStringLiteral("label") << QStringLiteral("nothing");
  QDBusMessage reply = Call(QStringLiteral("GetGroupProperties"), {QVariant::fromValue(ids), names});
  auto found = qdbus_cast<tray::DBusMenuItemPropertiesList>(reply.arguments().value(0));
  // Id 99 gets no entry at all, and the unknown name "nothing" is simply absent from id 1's
  // properties.
  ASSERT_EQ(found.size(), 1) << "no entry for the id the menu lacks";
  EXPECT_EQ(found[0].id, 1);
  EXPECT_EQ(found[0].properties, (QVariantMap{{"label", QStringLiteral("_Einstellungen")}}));

  // An empty id list means every item: the root plus six rows make 7.
  reply = Call(QStringLiteral("GetGroupProperties"), {QVariant::fromValue(QList<int>()), QStringList{"label"}});
  found = qdbus_cast<tray::DBusMenuItemPropertiesList>(reply.arguments().value(0));
  EXPECT_EQ(found.size(), 7) << "no ids: the root and every row";

  reply = Call(QStringLiteral("GetProperty"), {1, QStringLiteral("label")});
  // GetProperty wraps its value in a QDBusVariant, so the value is unwrapped twice.
  EXPECT_EQ(reply.arguments().value(0).value<QDBusVariant>().variant().toString(), "_Einstellungen");
  reply = Call(QStringLiteral("GetProperty"), {0, QStringLiteral("children-display")});
  EXPECT_EQ(reply.arguments().value(0).value<QDBusVariant>().variant().toString(), "submenu");

  // Of 0, 99, 99, -1 and 3, ids 0 and 3 exist. The second reply argument lists the unknown ones,
  // with 99 only once.
  reply = Call(QStringLiteral("AboutToShowGroup"), Ints({0, 99, 99, -1, 3}));
  EXPECT_EQ(qdbus_cast<QList<int>>(reply.arguments().value(1)), (QList<int>{99, -1})) << "the unknown ids, each once";

  tray::DBusMenuEventList events;
  const int info = IdOf(QStringLiteral("_Info über ..."));
  // 1000 clicks on one row, plus one on the unknown id 77; the reply's first argument lists only
  // 77.
  for (int i = 0; i < 1000; ++i) events.push_back({info, QStringLiteral("clicked"), QDBusVariant(0), 0});
  events.push_back({77, QStringLiteral("clicked"), QDBusVariant(0), 0});
  reply = Call(QStringLiteral("EventGroup"), {QVariant::fromValue(events)});
  EXPECT_EQ(qdbus_cast<QList<int>>(reply.arguments().value(0)), QList<int>{77});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ran_.empty(); }, 1000));
  // Gives any further runs time to arrive before ran_ is compared.
  QTest::qWait(100);
  EXPECT_EQ(ran_, std::vector<std::string>{"info"}) << "a thousand clicks in one group are one click";
}

// While a window is open the menu is withdrawn: hosts get the figures row
// alone (no empty menu pops up), and no click can run an item, not even one
// sent for the menu the host still showed.
TEST_F(DBusMenuTest, WithdrawnLeavesOnlyTheFiguresAndRunsNothing) {
  // Read while the menu is still shown, to click this id after it is withdrawn.
  const int shutdown = IdOf(QStringLiteral("_Beenden"));
  // Withdrawing the menu sends exactly one LayoutUpdated to host_.
  exporter_.SetMenu(nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return heard_.layoutUpdated == 1; }, 1000)) << "hosts hear of it at once";
  const tray::DBusMenuLayoutItem layout = Layout();
  // The heading stays, but its separator goes with the menu.
  EXPECT_EQ(Labels(layout), QStringList{"RAM__Test: 25 % frei"});
  Event(layout.children.value(0).id, QStringLiteral("clicked"));
  // The withdrawn row's old id is now unknown, so the click is refused instead of run.
  EXPECT_EQ(Event(shutdown, QStringLiteral("clicked")).errorName(), "com.canonical.dbusmenu.UnknownId");
  QTest::qWait(100);
  EXPECT_TRUE(ran_.empty());

  exporter_.SetMenu(menu_);  // given back
  ASSERT_TRUE(QTest::qWaitFor([&] { return heard_.layoutUpdated == 2; }, 1000));
  // The restored menu reuses the ids it had before it was withdrawn.
  EXPECT_EQ(IdOf(QStringLiteral("_Beenden")), shutdown) << "the rows keep their ids";
  // Setting the same menu again changes nothing and must stay silent.
  exporter_.SetMenu(menu_);
  Settle();
  EXPECT_EQ(heard_.layoutUpdated, 2) << "no signal when nothing changed";
}

TEST_F(DBusMenuTest, NewFiguresAreQuietUntilAHostShowsTheMenu) {
  // The first fetch gives host_ a current copy.
  Layout();  // the host has the menu as it is
  const int headingId = Layout().children[0].id;
  // Five headings, 30 to 34 %, while no host has the menu open.
  for (int tick = 0; tick < 5; ++tick) exporter_.SetHeading(QStringLiteral("RAM: %1 % frei").arg(30 + tick));
  Settle();
  EXPECT_EQ(heard_.layoutUpdated + heard_.propertiesUpdated, 0) << "no menu open: no menu traffic";
  EXPECT_EQ(Heading(), "RAM: 34 % frei") << "the layout is always current";
  // Changing the text keeps the row's id; only its label differs.
  EXPECT_EQ(Layout().children[0].id, headingId);

  // About to show the menu: a host with an old copy learns it from the answer.
  exporter_.SetHeading(QStringLiteral("RAM: 35 % frei"));
  // The heading changed after host_'s fetch, so host_'s copy is old and the answer is true.
  EXPECT_TRUE(AboutToShow());
  Layout();
  EXPECT_FALSE(AboutToShow()) << "fetched since";
  // otherHost_ has fetched nothing yet, so it is told to fetch whatever host_ holds.
  EXPECT_TRUE(AboutToShow(&otherHost_)) << "each host for itself";
  exporter_.SetHeading(QStringLiteral("RAM: 36 % frei"));
  Settle();
  EXPECT_EQ(heard_.layoutUpdated + heard_.propertiesUpdated, 0)
      << "AboutToShow alone is no open menu: GNOME asks it when it sets the menu up";

  // "opened": an old copy gets the new text at once, and so does every new
  // text until the host says "closed"; another host's close does not count.
  Event(0, QStringLiteral("opened"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return heard_.propertiesUpdated == 1; }, 1000));
  exporter_.SetHeading(QStringLiteral("RAM: 40 % frei"));
  // The second, unchanged text must add no signal, or the counts below would run ahead.
  exporter_.SetHeading(QStringLiteral("RAM: 40 % frei"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return heard_.propertiesUpdated == 2; }, 1000));
  // otherHost_ never opened the menu; its close leaves host_'s open state alone.
  Event(0, QStringLiteral("closed"), &otherHost_);
  exporter_.SetHeading(QStringLiteral("RAM: 41 % frei"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return heard_.propertiesUpdated == 3; }, 1000));
  Event(0, QStringLiteral("closed"));
  exporter_.SetHeading(QStringLiteral("RAM: 42 % frei"));
  Settle();
  EXPECT_EQ(heard_.propertiesUpdated, 3) << "closed: quiet again";

  // AboutToShowGroup comes from hosts that read no answer and never say
  // "opened" or "closed": an old copy gets the new text, and the menu counts
  // as shown for a while.
  EXPECT_TRUE(AboutToShowGroup());
  ASSERT_TRUE(QTest::qWaitFor([&] { return heard_.propertiesUpdated == 4; }, 1000));
  exporter_.SetHeading(QStringLiteral("RAM: 43 % frei"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return heard_.propertiesUpdated == 5; }, 1000));
  // Heading changes go out as property updates, never as layout changes.
  EXPECT_EQ(heard_.layoutUpdated, 0) << "the rows stay as they are";
}

// The label goes out as the host reads it.
TEST_F(DBusMenuTest, AnnouncesTheHeadingsLabel) {
  tray::DBusMenuItemPropertiesList updated;
  // Listens to the exporter's Qt signal directly, to read the update's content instead of counting
  // it on the bus.
  QObject::connect(&exporter_, &TDBusMenuExporter::ItemsPropertiesUpdated,
                   [&](const tray::DBusMenuItemPropertiesList& list, const tray::DBusMenuItemKeysList&) { updated = list; });
  Event(0, QStringLiteral("opened"));
  exporter_.SetHeading(QStringLiteral("CPU_1: 5 %"));
  // Checked right after SetHeading with no wait, so the signal is emitted within that call.
  ASSERT_EQ(updated.size(), 1);
  EXPECT_EQ(updated[0].id, Layout().children[0].id);
  // "CPU_1" goes out as "CPU__1", the same doubling as in the layout.
  EXPECT_EQ(updated[0].properties, (QVariantMap{{"label", QStringLiteral("CPU__1: 5 %")}}));
}

}  // namespace

#include "DBusMenuTest.moc"
