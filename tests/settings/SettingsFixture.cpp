#include "settings/SettingsFixture.h"

#include <fstream>
#include <sstream>

#include <QTimer>

#include "app/main/DisplaySettings.h"
#include "framework/Application.h"
#include "framework/Forms.h"
#include "framework/Timer.h"
#include "framework/TrayIcon.h"
#include "measure/untCPU.h"

namespace settings_test {

void SettingsFixture::SetUp() {
  ASSERT_TRUE(dir.isValid());
  const std::string program = dir.filePath("lumitrax").toStdString();
  process.SetProgramPath(program);
  process.AddFile(program);
  // As on the Linux backend, the autostart keys always exist.
  registry.AddKey(platform::RootKey::CurrentUser, kRunKey);
  registry.AddKey(platform::RootKey::LocalMachine, kRunKey);
  // The processor probe's unit starts before the form, as in the program: a
  // refresh at start (a stored interval of 0) reads it. The fake system is a
  // Windows 9x one, whose kernel statistics are these keys.
  registry.AddKey(platform::RootKey::DynData, "PerfStats\\StartStat");
  registry.AddKey(platform::RootKey::DynData, "PerfStats\\StatData");
  measure::InitializeCPUUnit({.system = &system, .registry = &registry});
  framework::Application().SetTitle("Lumitrax");
  lumitrax::ModalDepth = 0;
  lumitrax::Logging = false;
  previousHook_ = framework::SetMessageBoxHook([this](std::string_view text, std::string_view caption, unsigned flags) {
    boxes.push_back({std::string(text), std::string(caption), flags});
    return boxAnswer;
  });
}

void SettingsFixture::TearDown() {
  form_.reset();
  measure::FinalizeCPUUnit();
  framework::SetMessageBoxHook(previousHook_);
  lumitrax::ModalDepth = 0;
}

lumitrax::TfrmMain& SettingsFixture::Form() {
  if (!form_) {
    platform::Services services;
    services.system = &system;
    services.thunk16 = &thunk;
    services.registry = &registry;
    services.atoms = &atoms;
    services.process = &process;
    services.shell = &shell;
    form_ = std::make_unique<lumitrax::TfrmMain>(services);
    form_->tmrMain->SetEnabled(false);
    form_->ShowInfoForm = [this] { ++infoShown; };
  }
  return *form_;
}

std::string SettingsFixture::IniPath() const { return dir.filePath("Quobal.ini").toStdString(); }

void SettingsFixture::WriteIni(const std::string& content) const { std::ofstream(IniPath(), std::ios::binary) << content; }

std::string SettingsFixture::ReadIni() const {
  std::ifstream file(IniPath(), std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

bool SettingsFixture::MenusWithdrawn() {
  lumitrax::TfrmMain& f = Form();
  return !f.imgTrayRes->PopupMenu() && !f.imgTraySwap->PopupMenu() && !f.imgTrayRAM->PopupMenu() &&
         !f.imgTrayCPU->PopupMenu();
}

bool SettingsFixture::MenusAttached() {
  lumitrax::TfrmMain& f = Form();
  for (framework::TRxTrayIcon* icon : {f.imgTrayRes, f.imgTraySwap, f.imgTrayRAM, f.imgTrayCPU})
    if (icon->PopupMenu() != f.mnuPopMain) return false;
  return true;
}

void SettingsFixture::OpenSettings(const std::function<void()>& inside) {
  lumitrax::TfrmMain& form = Form();
  bool ran = false;
  QTimer modal;  // dies with this call, so it never fires in a later test
  modal.setSingleShot(true);
  QObject::connect(&modal, &QTimer::timeout, [&] {
    ran = true;
    inside();
    if (form.Visible() && !framework::Application().Terminated()) {
      ADD_FAILURE() << "the settings window is still open";
      form.Close();
    }
  });
  modal.start(0);
  form.actOptionsExecute();
  EXPECT_TRUE(ran) << "the settings window did not open";
}

}  // namespace settings_test
