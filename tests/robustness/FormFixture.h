#pragma once
// The main form over fakes, with its program file (and so its settings file
// and log) in a scratch folder, message boxes recorded instead of shown, and
// the refresh timer stopped: the test runs the ticks. A test may hand the
// form another registry (the Linux autostart folders) before making it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main/untMain.h"
#include "framework/Dialogs.h"
#include "fake/FakeAtoms.h"
#include "fake/FakeProcess.h"
#include "fake/FakeRegistry.h"
#include "fake/FakeShell.h"
#include "fake/FakeSystem.h"
#include "fake/FakeThunk16.h"
#include "robustness/FaultInjection.h"

namespace robustness {

class FormFixture : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The running form, made on first use: a start of the program.
  lumitrax::TfrmMain& Form();
  // Ends the running form, so that the next Form() is the next start.
  void EndForm();

  std::string IniPath() const { return dir / "Quobal.ini"; }

  ScratchDir dir;
  platform::FakeSystem system;
  platform::FakeThunk16 thunk;
  platform::FakeRegistry registry;
  platform::FakeAtoms atoms;
  platform::FakeProcess process;
  platform::FakeShell shell;
  platform::IRegistry* formRegistry = &registry;
  std::vector<std::string> boxes;

 private:
  framework::MessageBoxHook previousHook_;
  std::unique_ptr<lumitrax::TfrmMain> form_;
};

}  // namespace robustness
