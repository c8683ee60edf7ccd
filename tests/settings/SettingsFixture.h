#pragma once
// The main form over fakes, in a folder of its own (its settings file lies
// beside the program file), with message boxes answered by the test and the
// refresh timer stopped so that no tick runs during a test.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "app/main/untMain.h"
#include "framework/Dialogs.h"
#include "fake/FakeAtoms.h"
#include "fake/FakeProcess.h"
#include "fake/FakeRegistry.h"
#include "fake/FakeShell.h"
#include "fake/FakeSystem.h"
#include "fake/FakeThunk16.h"

namespace settings_test {

struct ShownBox {
  std::string text;
  std::string caption;
  unsigned flags;
};

inline void PrintTo(const ShownBox& box, std::ostream* os) { *os << box.caption << ": " << box.text; }

class SettingsFixture : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The form, made on first use (after the test has written its settings file).
  lumitrax::TfrmMain& Form();
  std::string IniPath() const;
  void WriteIni(const std::string& content) const;
  std::string ReadIni() const;  // empty when there is no file
  // The autostart value the form's autostart component reads and writes.
  void SetAutostartValue() { registry.SetString(platform::RootKey::CurrentUser, kRunKey, "Quobal", "x"); }
  bool AutostartValueExists() const {
    return registry.Get(platform::RootKey::CurrentUser, kRunKey, "Quobal").has_value();
  }
  bool MenusWithdrawn();
  bool MenusAttached();

  // Opens the settings window and runs `inside` in its modal loop. A window
  // that `inside` leaves open (unless the program was asked to end) fails the
  // test and is closed, so that the test goes on.
  void OpenSettings(const std::function<void()>& inside);

  // As the registry class opens it: without the leading backslash.
  static constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

  QTemporaryDir dir;
  platform::FakeSystem system;
  platform::FakeThunk16 thunk;
  platform::FakeRegistry registry;
  platform::FakeAtoms atoms;
  platform::FakeProcess process;
  platform::FakeShell shell;
  std::vector<ShownBox> boxes;
  int boxAnswer = framework::IDOK;
  int infoShown = 0;

 private:
  framework::MessageBoxHook previousHook_;
  std::unique_ptr<lumitrax::TfrmMain> form_;  // last: made over the fakes above
};

}  // namespace settings_test
