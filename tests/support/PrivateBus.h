#pragma once
// A session bus of the test's own: a dbus-daemon with a config of ours in a
// fresh folder, so nothing of the machine's session (its services, its
// clients) takes part. The connections it made are closed and the daemon
// ended when the object goes, and the folder with it.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QProcess>
#include <QStringList>

#include "support/TempDir.h"

class PrivateBus {
 public:
  PrivateBus() = default;
  ~PrivateBus();
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  // Fails with the reason when the daemon does not start or gives no address in time.
  testing::AssertionResult Start();
  // A named connection of its own; "what" only makes the name readable.
  QDBusConnection Connect(const char* what);
  // The bus dies under its clients.
  void Kill();

 private:
  TempDir dir_;
  QProcess daemon_;
  QString address_;
  QStringList names_;
};
