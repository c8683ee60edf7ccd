// The item and its menu answer Introspect with the interfaces in
// tray/interfaces, member for member: a slot, signal or property added to
// either class goes out on the bus, and must be meant to.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFile>
#include <QTest>
#include <QXmlStreamReader>

#include "support/PrivateBus.h"
#include "tray/StatusNotifierItem.h"

namespace {

// One line per member of interface in xml: its kind, name and the types of
// its arguments or its type and access. Names of arguments and annotations
// are left out (Qt names no return value and annotates its own types).
QStringList Members(const QString& xml, const QString& interface) {
  QStringList members;
  QXmlStreamReader reader(xml);
  bool inside = false;
  QString* current = nullptr;
  QString outs;
  while (!reader.atEnd()) {
    reader.readNext();
    const QXmlStreamAttributes attributes = reader.attributes();
    auto a = [&](const char* name) { return attributes.value(QLatin1String(name)).toString(); };
    if (reader.isStartElement() && reader.name() == u"interface") {
      inside = a("name") == interface;
    } else if (reader.isEndElement() && reader.name() == u"interface") {
      inside = false;
    } else if (inside && reader.isStartElement()) {
      const auto tag = reader.name();
      if (tag == u"method" || tag == u"signal") {
        members << tag.toString() + u' ' + a("name");
        current = &members.last();
        outs.clear();
      } else if (tag == u"property") {
        members << QStringLiteral("property %1 %2 %3").arg(a("name"), a("type"), a("access"));
        current = nullptr;
      } else if (tag == u"arg" && current) {
        // The ins and the outs each make a signature; their order among each other is Qt's choice.
        if (a("direction") == u"in") *current += QStringLiteral(" in:") + a("type");
        else outs += QStringLiteral(" out:") + a("type");
      }
    } else if (inside && reader.isEndElement() && current && (reader.name() == u"method" || reader.name() == u"signal")) {
      *current += outs;
      current = nullptr;
    }
  }
  EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
  members.sort();
  return members;
}

QString File(const QString& name) {
  QFile file(QStringLiteral(LUMITRAX_SOURCE_DIR "/tray/interfaces/") + name);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
  return QString::fromUtf8(file.readAll());
}

struct InterfaceCase {
  const char* path;
  const char* interface;
};

class InterfaceXmlTest : public testing::TestWithParam<InterfaceCase> {};

TEST_P(InterfaceXmlTest, IntrospectionMatchesTheInterfaceFile) {
  PrivateBus bus;
  ASSERT_TRUE(bus.Start());
  QDBusConnection host = bus.Connect("host");
  tray::TStatusNotifierItem item(bus.Connect("item"), {});
  QDBusMessage call = QDBusMessage::createMethodCall(item.ServiceName(), QString::fromLatin1(GetParam().path),
                                                     QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                                     QStringLiteral("Introspect"));
  QDBusPendingCallWatcher answer(host.asyncCall(call));
  ASSERT_TRUE(QTest::qWaitFor([&] { return answer.isFinished(); }, 5000));
  ASSERT_EQ(answer.reply().type(), QDBusMessage::ReplyMessage) << answer.error().message().toStdString();
  const QString interface = QString::fromLatin1(GetParam().interface);
  const QStringList answered = Members(answer.reply().arguments().value(0).toString(), interface);
  const QStringList written = Members(File(interface + QStringLiteral(".xml")), interface);
  ASSERT_FALSE(written.isEmpty());
  EXPECT_EQ(answered.join(u'\n').toStdString(), written.join(u'\n').toStdString());
}

INSTANTIATE_TEST_SUITE_P(Interfaces, InterfaceXmlTest,
                         testing::Values(InterfaceCase{"/StatusNotifierItem", "org.kde.StatusNotifierItem"},
                                         InterfaceCase{"/MenuBar", "com.canonical.dbusmenu"}),
                         [](const testing::TestParamInfo<InterfaceCase>& interface) {
                           return std::string(interface.param.path + 1);
                         });

}  // namespace
