#pragma once
// The main form over the real Linux backend, reading a procfs tree that a
// test damages and repairs while the form runs. Ticks are run by the test as
// the timer delivers them; a message box can run ticks while it is "open", as
// the modal loop of the real one does.
#include <memory>
#include <string>

#include "tray/TrayIcon.h"
#include "platform/linux/LinuxPlatform.h"
#include "support/MainFormFixture.h"
#include "support/ProcTree.h"

namespace hostile_test {

class HostileFixture : public MainFormFixture {
 protected:
  void SetUp() override;

  // The next start logs into the fixture's folder / shows free shares.
  void SetLogging(bool on) { logging_ = on; }
  void SetShowFree(bool on) { showFree_ = on; }

  // The indicators' tooltips as the form set them.
  std::string SwapHint() { return Form().imgTraySwap->Hint(); }
  std::string ResHint() { return Form().imgTrayRes->Hint(); }
  std::string RamHint() { return Form().imgTrayRAM->Hint(); }
  std::string CpuHint() { return Form().imgTrayCPU->Hint(); }

  // Writes the settings file and makes the backend over the tree; the
  // form's construction takes the first snapshot.
  platform::Services StartServices() override;

  std::unique_ptr<ProcTree> proc = std::make_unique<ProcTree>();
  // Ticks run by each box while it is on screen.
  int ticksInsideBox = 0;
  int& deepestBox = boxRecorder.deepest;

 private:
  std::unique_ptr<platform::LinuxPlatform> linux_;
  bool logging_ = false;
  bool showFree_ = false;
};

// What the healthy tree shows in used mode.
inline constexpr const char* kHealthySwap = "Swap: 40 % belegt (120.000 KB von 300.000 KB)";
inline constexpr const char* kHealthyRes = "System: 20 % belegt (GDI: 10 % User: 20 %)";
inline constexpr const char* kHealthyRam = "RAM: 75 % belegt (98.304 KB von 131.072 KB)";

}  // namespace hostile_test
