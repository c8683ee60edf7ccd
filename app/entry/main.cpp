// Program entry: the platform is checked, the units start, the forms are made
// and the message loop runs until the program is asked to end.
#include <csignal>
#include <cstdio>

#include <QApplication>

#include "app/entry/DisplayCheck.h"
#include "app/entry/EndSignals.h"
#include "app/main/untMain.h"
#include "framework/Actions.h"
#include "framework/Application.h"
#include "framework/ApplicationWindow.h"
#include "framework/FormatSettings.h"
#include "framework/Forms.h"
#include "framework/SafeCall.h"
#include "info/untInfo.h"
#include "measure/untCPU.h"
#include "platform/linux/LinuxPlatform.h"

int main(int argc, char** argv) {
  if (const auto problem = lumitrax::DisplayProblem()) {
    std::fprintf(stderr, "lumitrax: %s\n", problem->c_str());
    return 2;
  }
  // A log on a closed pipe must give a write error, not end the program.
  std::signal(SIGPIPE, SIG_IGN);
  QApplication qtApplication(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  framework::UseDialogFontThroughout();
  framework::LoadFormatSettingsFromSystem();

  platform::LinuxPlatform linuxPlatform;
  const platform::Services& services = linuxPlatform.services();
  try {
    untCPU::InitializeUnit(services);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "lumitrax: %s\n", error.what());
    return 1;
  }

  int exitCode = 0;
  {
    framework::Application().SetTitle("Lumitrax");
    framework::ApplicationWindow applicationWindow(framework::Application().Title());
    std::unique_ptr<lumitrax::TfrmMain> frmMain;
    try {
      frmMain = std::make_unique<lumitrax::TfrmMain>(services);
    } catch (const std::exception& error) {
      framework::Application().ShowException(error);
      untCPU::FinalizeUnit();
      return 1;
    }
    lumitrax::TfrmMain* mainForm = frmMain.get();
    auto frmInfo = std::make_unique<lumitrax::TfrmInfo>(nullptr, *services.shell, [mainForm] { mainForm->ReleaseModal(); });
    frmMain->ShowInfoForm = [info = frmInfo.get()] { info->ShowModal(); };

    // The end of the session and the end signals end the program as the tray
    // menu's end command does.
    lumitrax::EndSignals endSignals([mainForm] { framework::SafeCall([mainForm] { mainForm->actShutdown->Execute(); }); });
    QObject::connect(&qtApplication, &QGuiApplication::commitDataRequest, [mainForm](QSessionManager&) {
      framework::SafeCall([mainForm] { mainForm->actShutdown->Execute(); });
    });

    exitCode = framework::Application().Run();
  }
  untCPU::FinalizeUnit();
  return exitCode;
}
