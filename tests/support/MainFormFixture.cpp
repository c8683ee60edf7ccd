#include "support/MainFormFixture.h"

#include <cstdio>
#include <cstdlib>

#include <QImage>
#include <QTimer>

#include "framework/Application.h"
#include "framework/ImageList.h"
#include "framework/SafeCall.h"
#include "framework/Timer.h"
#include "tray/TrayIcon.h"
#include "measure/untCPU.h"

void MainFormFixture::SetUp() {
  const std::string program = Path(kProgramName);
  process.SetProgramPath(program);
  process.AddFile(program);
  // As on the Linux backend, the autostart keys always exist.
  registry.AddKey(platform::RootKey::CurrentUser, kRunKey);
  registry.AddKey(platform::RootKey::LocalMachine, kRunKey);
  system.version = platform::OsVersionInfo{5, 1, 2600, platform::VER_PLATFORM_WIN32_NT};
  SetRam(131072, 32768);
  SetSwap(300000, 120000);
  SetResources(85, 90, 80);
}

void MainFormFixture::TearDown() {
  EndForms();
  if (unitStarted_) measure::FinalizeCPUUnit();
}

platform::Services MainFormFixture::StartServices() {
  platform::Services services;
  services.system = &system;
  services.thunk16 = &thunk;
  services.registry = &registry;
  services.atoms = &atoms;
  services.process = &process;
  services.shell = &shell;
  return services;
}

lumitrax::TfrmMain& MainFormFixture::Form() {
  if (!form_) {
    platform::Services services = StartServices();
    if (!unitStarted_) {
      measure::InitializeCPUUnit(services);
      unitStarted_ = true;
    }
    if (formRegistry) services.registry = formRegistry;
    form_ = std::make_unique<lumitrax::TfrmMain>(services);
    timerRanAtStart = form_->tmrMain->IsRunning();
    form_->tmrMain->SetEnabled(false);
    form_->ShowInfoForm = [this] { ++infoShown; };
    if (takeFirstSample) measure::TakeProcessorSample();
  }
  return *form_;
}

lumitrax::TfrmInfo& MainFormFixture::Info() {
  if (!info_) {
    lumitrax::TfrmMain& form = Form();
    info_ = std::make_unique<lumitrax::TfrmInfo>(nullptr, shell, [&form] { form.ReleaseModal(); });
    form.ShowInfoForm = [info = info_.get()] { info->ShowModal(); };
  }
  return *info_;
}

void MainFormFixture::EndForms() {
  info_.reset();
  form_.reset();
  SettingsGlobalsGuard::SetAtStart();
}

void MainFormFixture::SetRam(std::uint64_t totalKB, std::uint64_t freeKB) {
  system.memory.TotalPhys = totalKB * 1024;
  system.memory.AvailPhys = freeKB * 1024;
}

void MainFormFixture::SetSwap(std::uint64_t totalKB, std::uint64_t usedKB) {
  system.memory.TotalPageFile = totalKB * 1024;
  system.memory.AvailPageFile = (totalKB - usedKB) * 1024;
}

void MainFormFixture::SetResources(std::uint16_t systemPercent, std::uint16_t gdi, std::uint16_t user) {
  thunk.freePercent = {systemPercent, gdi, user};
}

void MainFormFixture::TimerTick() {
  lumitrax::TfrmMain& form = Form();
  framework::SafeCall([&form] { form.actCheckExecute(); });
}

void MainFormFixture::WriteIni(const std::string& content) const { WriteFileBytes(IniPath(), content); }

bool MainFormFixture::MenusWithdrawn() {
  lumitrax::TfrmMain& f = Form();
  for (tray::TRxTrayIcon* icon : {f.imgTrayRes, f.imgTraySwap, f.imgTrayRAM, f.imgTrayCPU})
    if (icon->PopupMenu()) return false;
  return true;
}

bool MainFormFixture::MenusAttached() {
  lumitrax::TfrmMain& f = Form();
  for (tray::TRxTrayIcon* icon : {f.imgTrayRes, f.imgTraySwap, f.imgTrayRAM, f.imgTrayCPU})
    if (icon->PopupMenu() != f.mnuPopMain) return false;
  return true;
}

void MainFormFixture::RunModal(framework::TForm& window, const std::function<void()>& open,
                               const std::function<void()>& inside) {
  bool ran = false;
  QTimer modal;  // dies with this call, so it never fires in a later test
  modal.setSingleShot(true);
  QObject::connect(&modal, &QTimer::timeout, [&] {
    ran = true;
    inside();
    if (window.Visible() && !framework::Application().Terminated()) {
      ADD_FAILURE() << "the window is still open";
      window.Close();
    }
  });
  modal.start(0);
  open();
  EXPECT_TRUE(ran) << "the window did not open";
}

void MainFormFixture::OpenSettings(const std::function<void()>& inside) {
  lumitrax::TfrmMain& form = Form();
  RunModal(form, [&form] { form.actOptionsExecute(); }, inside);
}

void MainFormFixture::UseFreshProcessForDeathTests() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

void MainFormFixture::EndChild(const std::string& problems) {
  dir.Remove();  // the child ends without running the fixture's destructor
  std::fprintf(stderr, "%s", problems.empty() ? kChildPassed : problems.c_str());
  std::fflush(stderr);
  std::_Exit(problems.empty() ? 0 : 1);
}

bool MainFormFixture::ShowsPicture(const tray::TRxTrayIcon& icon, const framework::TImageList& images,
                                   int index) {
  if (icon.Icon().isNull()) return false;
  const QImage shown = icon.Icon().pixmap(framework::TImageList::kWidth, framework::TImageList::kHeight).toImage();
  return shown.convertToFormat(QImage::Format_ARGB32_Premultiplied) ==
         images.Image(index).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
