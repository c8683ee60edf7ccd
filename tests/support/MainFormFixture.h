#pragma once
// The main form made as the program entry makes it: the processor probe's
// unit started first, then the form in a folder of its own with its settings
// file beside the program file, and the info window wired to it. Over fakes
// (the NT platform, performance data served by `processor`), unless a suite
// hands in other services. Message boxes are recorded and answered by the
// test; the refresh timer is stopped, so a tick runs only when the test calls
// it; the shared settings globals are set as at start and given back after.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main/untMain.h"
#include "fake/FakeAtoms.h"
#include "fake/FakeProcess.h"
#include "fake/FakeRegistry.h"
#include "fake/FakeShell.h"
#include "fake/FakeSystem.h"
#include "fake/FakeThunk16.h"
#include "info/untInfo.h"
#include "support/MessageBoxRecorder.h"
#include "support/ProcessorLoads.h"
#include "support/SettingsGlobalsGuard.h"
#include "support/TempDir.h"

namespace framework {
class TForm;
class TImageList;
}  // namespace framework

namespace tray {
class TRxTrayIcon;
}  // namespace tray

class MainFormFixture : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The form, made on first use (after the test has set the fakes and written
  // the settings file): a start of the program. With takeFirstSample, one
  // sample of the probe follows as the timer's first interval would, so that
  // the first tick shows the loads set.
  lumitrax::TfrmMain& Form();
  // The info window, made after the form as the program entry makes it.
  lumitrax::TfrmInfo& Info();
  // Destroys both forms, as the end of the program does; the next Form() is
  // the next start.
  void EndForms();

  void SetRam(std::uint64_t totalKB, std::uint64_t freeKB);
  void SetSwap(std::uint64_t totalKB, std::uint64_t usedKB);
  void SetResources(std::uint16_t system, std::uint16_t gdi, std::uint16_t user);

  // The tick called directly: its exception reaches the test.
  void Tick() { Form().actCheckExecute(); }
  // The tick as the timer delivers it: an exception goes to the exception display.
  void TimerTick();

  std::string Path(const std::string& name) const { return dir / name; }
  std::string IniPath() const { return Path("Quobal.ini"); }
  std::string LogPath() const { return Path("lumitrax.log"); }
  void WriteIni(const std::string& content) const;

  bool MenusWithdrawn();
  bool MenusAttached();

  // Runs `open`, which shows `window` modally, and `inside` in its modal loop.
  // A window that `inside` leaves open (unless the program was asked to end)
  // fails the test and is closed, so that the test goes on.
  void RunModal(framework::TForm& window, const std::function<void()>& open, const std::function<void()>& inside);
  void OpenSettings(const std::function<void()>& inside);

  // Whether the icon shows picture `index` of `images`.
  static bool ShowsPicture(const tray::TRxTrayIcon& icon, const framework::TImageList& images, int index);

  // Asking the application to end cannot be undone within a process: such a
  // test runs its statement in a child process (EXPECT_EXIT, in a fresh
  // process rather than a fork of this threaded one), which ends here with the
  // problems it found ("" when none) on stderr and exit status 0 when none.
  static void UseFreshProcessForDeathTests();
  [[noreturn]] void EndChild(const std::string& problems);
  static constexpr const char* kChildPassed = "child passed";

  // The services of a start; by default the fakes below.
  virtual platform::Services StartServices();

  SettingsGlobalsGuard globals;
  TempDir dir;
  platform::FakeSystem system;
  platform::FakeThunk16 thunk;
  platform::FakeRegistry registry;
  std::shared_ptr<platform::FakeAtoms::Table> atomTable = std::make_shared<platform::FakeAtoms::Table>();
  platform::FakeAtoms atoms{atomTable};
  platform::FakeProcess process;
  platform::FakeShell shell;
  ProcessorLoads processor{registry};
  // The form's registry when it is not the services' own (the probe keeps those).
  platform::IRegistry* formRegistry = nullptr;
  MessageBoxRecorder boxRecorder;
  std::vector<ShownBox>& boxes = boxRecorder.boxes;
  int& boxAnswer = boxRecorder.answer;
  bool takeFirstSample = true;
  // Whether the timer ran once the form had loaded its settings.
  bool timerRanAtStart = false;
  // How often the form asked for the info window, unless Info() wired it.
  int infoShown = 0;

  // As the registry class opens it: without the leading backslash.
  static constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  static constexpr const char* kProgramName = "lumitrax";

 private:
  bool unitStarted_ = false;
  // Last: made over the services above, destroyed before them.
  std::unique_ptr<lumitrax::TfrmMain> form_;
  std::unique_ptr<lumitrax::TfrmInfo> info_;
};
