/*
 * Runs a dbus-daemon of the test's own and hands out named connections to it. Start writes a
 * config into the bus's folder, launches the daemon in the foreground and reads the address it
 * prints. Connect records each connection name so that the destructor can disconnect them all
 * before ending the daemon.
 */
#include "support/PrivateBus.h"

#include <QTest>

namespace {

// Generous: the daemon starts slowly on a loaded machine.
constexpr int kWaitMs = 10000;

// The limits are a desktop session's: dbus-daemon's own defaults would refuse
// a flood of calls (128 unanswered per connection) long before a real bus does.
std::string ConfigListeningOn(const std::string& socket) {
  // The default policy lets any connection send anywhere, eavesdrop and own any name, so a test
  // can claim whatever service name it needs on this bus.
  return R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=)" + socket + R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
  <limit name="max_incoming_bytes">1000000000</limit>
  <limit name="max_outgoing_bytes">1000000000</limit>
  <limit name="max_message_size">1000000000</limit>
  <limit name="max_names_per_connection">50000</limit>
  <limit name="max_match_rules_per_connection">50000</limit>
  <limit name="max_replies_per_connection">50000</limit>
</busconfig>
)";
}

}  // namespace

// Connections go first, so that no client is still attached when the daemon is told to stop; a
// daemon that ignores the request for kWaitMs is killed.
PrivateBus::~PrivateBus() {
  for (const QString& name : names_) QDBusConnection::disconnectFromBus(name);
  if (daemon_.state() == QProcess::NotRunning) return;
  daemon_.terminate();
  if (!daemon_.waitForFinished(kWaitMs)) Kill();
}

// --nofork keeps the daemon as this QProcess's own child, and --print-address=1 writes its address
// as one line on standard output.
testing::AssertionResult PrivateBus::Start() {
  const std::string config = dir_ / "bus.conf";
  WriteFileBytes(config, ConfigListeningOn(dir_ / "bus"));
  daemon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + QString::fromStdString(config),
                                                QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
  if (!daemon_.waitForStarted(kWaitMs)) return testing::AssertionFailure() << "dbus-daemon (package dbus) is needed";
  // The event loop runs until a line arrives or the daemon exits; an early exit leaves no line,
  // and its stderr then explains the failure.
  const bool settled = QTest::qWaitFor([&] { return daemon_.canReadLine() || daemon_.state() == QProcess::NotRunning; }, kWaitMs);
  if (!settled || !daemon_.canReadLine())
    return testing::AssertionFailure() << "dbus-daemon gave no address: "
                                       << daemon_.readAllStandardError().toStdString();
  // trimmed drops the newline that ends the printed address.
  address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  return testing::AssertionSuccess();
}

QDBusConnection PrivateBus::Connect(const char* what) {
  // Connection names are global to the process, so they stay unique across buses.
  static int serial = 0;
  // With serial at 3 and what "client", the name is "private-bus-3-client".
  const QString name = QStringLiteral("private-bus-%1-%2").arg(++serial).arg(QString::fromLatin1(what));
  names_.push_back(name);
  return QDBusConnection::connectToBus(address_, name);
}

void PrivateBus::Kill() {
  // Kill sends SIGKILL, with no chance to clean up, and then waits so that the process is reaped.
  daemon_.kill();
  daemon_.waitForFinished(kWaitMs);
}
