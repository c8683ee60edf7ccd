#pragma once
// The main form over the real Linux backend, reading a procfs tree in a
// temporary folder ($HOST_PROC) that a test damages and repairs while the form
// runs. Ticks are run by the test; message boxes are counted, and a box can
// run ticks while it is "open", as the modal loop of the real one does.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "app/main/untMain.h"
#include "framework/Dialogs.h"
#include "fake/FakeAtoms.h"
#include "fake/FakeProcess.h"
#include "fake/FakeShell.h"
#include "platform/linux/LinuxPlatform.h"

namespace hostile_test {

// A variable of the environment set for the fixture's lifetime.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

// The procfs files the backend reads, under a root of their own. Writes go
// in place (same inode), as procfs changes under a reader that keeps its
// files open.
class ProcTree {
 public:
  explicit ProcTree(std::string root);
  const std::string& Root() const { return root_; }
  std::string PathOf(const std::string& relative) const { return root_ + "/" + relative; }
  void Write(const std::string& relative, const std::string& content) const;
  void Remove(const std::string& relative) const;
  void MakeDirectory(const std::string& relative) const;

  // Content in the kernel's shapes. Sizes in kB.
  static std::string MemInfo(unsigned long total, unsigned long available, unsigned long swapTotal,
                             unsigned long swapFree);
  // One "cpuN" line per entry of numbers (so a gap is an offline processor),
  // each with `total` ticks of which a quarter idle: every processor stays at
  // a load of 75 % from one write to the next however `total` grows.
  static std::string Stat(const std::vector<unsigned>& numbers, unsigned long total);
  static std::vector<unsigned> Processors(unsigned count);

  // The healthy tree: 131072 kB memory, 32768 kB available, swap 300000 kB
  // with 180000 kB free, file handles 10 % and tasks 20 % used, two
  // processors. Healthy(file) is the content of one of its files.
  static std::string Healthy(const std::string& relative);
  void WriteHealthy() const;
  static constexpr const char* kFiles[] = {"meminfo", "stat", "loadavg", "sys/fs/file-nr", "sys/kernel/threads-max",
                                           "sys/kernel/pid_max"};

 private:
  std::string root_;
};

struct Box {
  std::string text;
  std::string caption;
};

class HostileFixture : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes the form (after the test has shaped the tree); its construction
  // takes the first snapshot. Logging into the fixture's folder when asked.
  lumitrax::TfrmMain& Form();
  void SetLogging(bool on) { logging_ = on; }
  void SetShowFree(bool on) { showFree_ = on; }
  // One timer tick as the timer delivers it: errors go to the exception display.
  void Tick();
  std::string LogPath() const { return dir_.filePath("hostile.log").toStdString(); }

  // The indicators' tooltips as the form set them.
  std::string SwapHint();
  std::string ResHint();
  std::string RamHint();
  std::string CpuHint();

  std::unique_ptr<ProcTree> proc;
  std::vector<Box> boxes;
  // Ticks run by each box while it is on screen.
  int ticksInsideBox = 0;
  int deepestBox = 0;

 private:
  QTemporaryDir dir_;
  std::unique_ptr<ScopedEnv> hostProc_;
  std::unique_ptr<ScopedEnv> configHome_;
  std::unique_ptr<platform::LinuxPlatform> linux_;
  platform::FakeAtoms atoms_;
  platform::FakeProcess process_;
  platform::FakeShell shell_;
  framework::MessageBoxHook previousHook_;
  bool logging_ = false;
  bool showFree_ = false;
  int openBoxes_ = 0;
  bool unitStarted_ = false;
  std::unique_ptr<lumitrax::TfrmMain> form_;  // last: made over the services above
};

// What the healthy tree shows in used mode.
inline constexpr const char* kHealthySwap = "Swap: 40 % belegt (120.000 KB von 300.000 KB)";
inline constexpr const char* kHealthyRes = "System: 20 % belegt (GDI: 10 % User: 20 %)";
inline constexpr const char* kHealthyRam = "RAM: 75 % belegt (98.304 KB von 131.072 KB)";

}  // namespace hostile_test
