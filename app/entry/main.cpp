// Program entry: the platform is checked, the units start, the forms are made
// and the message loop runs until the program is asked to end.
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <QApplication>

#include "app/entry/DisplayCheck.h"
#include "app/entry/EndSignals.h"
#include "app/entry/SessionBusProbe.h"
#include "app/main/untMain.h"
#include "framework/Actions.h"
#include "framework/Application.h"
#include "framework/ApplicationWindow.h"
#include "framework/FormatSettings.h"
#include "framework/Forms.h"
#include "framework/SafeCall.h"
#include "framework/Translate.h"
#include "info/untInfo.h"
#include "measure/untCPU.h"
#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/StandardDescriptors.h"
#include "tray/TrayLog.h"

int main(int argc, char** argv) {
  platform::OpenClosedStandardDescriptors();
  // From the environment, before Qt: the errors of the start speak the
  // language the windows will.
  framework::UseLanguage(framework::LanguageFromEnvironment());
  const bool english = framework::LanguageInUse() == framework::Language::English;
  qCDebug(tray::lcTray) << "texts in" << (english ? "English" : "German") << "for LANGUAGE" << qgetenv("LANGUAGE")
                        << "LC_ALL" << qgetenv("LC_ALL") << "LC_MESSAGES" << qgetenv("LC_MESSAGES") << "LANG"
                        << qgetenv("LANG");
  if (const auto problem = lumitrax::DisplayProblem()) {
    std::fprintf(stderr, "lumitrax: %s\n", problem->c_str());
    return 2;
  }
  // A log on a closed pipe must give a write error, not end the program.
  std::signal(SIGPIPE, SIG_IGN);
  // Taken before anything can show a window or a box; after the standard
  // descriptors, so the signals' channel cannot take one of them, and after the
  // display check, which a signal must still be able to cut short.
  lumitrax::EndSignals endSignals;
  // Before Qt, whose accessibility bridge and tray would wait on a bus that
  // does not answer; without one the icons go to the XEmbed tray.
  if (const auto problem = lumitrax::SessionBusProblem(lumitrax::SessionBusAddress(), std::chrono::milliseconds(2000))) {
    std::fprintf(stderr, "lumitrax: %s; %s\n", problem->c_str(),
                 framework::Translate("main", "die Symbole kommen ohne ihn aus").c_str());
    ::setenv("DBUS_SESSION_BUS_ADDRESS", lumitrax::kNoSessionBus, 1);
  }
  QApplication qtApplication(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  lumitrax::ExplainDisplayLossAtExit();
  framework::UseDialogFontThroughout();

  // The end of the session and the end signals end the program as the tray
  // menu's end command does. A signal that comes while the main form is still
  // being made ends every box at once, and the end command follows once the
  // form is there.
  lumitrax::TfrmMain* mainForm = nullptr;
  bool endRequested = false;
  const auto endCommand = [&mainForm] { framework::SafeCall([&mainForm] { mainForm->actShutdown->Execute(); }); };
  endSignals.Deliver([&] {
    if (mainForm) return endCommand();
    endRequested = true;
    framework::Application().Terminate();
  });

  framework::LoadFormatSettingsFromSystem();

  platform::LinuxPlatform linuxPlatform(platform::ReadHostEnvironment());
  const platform::Services& services = linuxPlatform.services();
  try {
    measure::InitializeCPUUnit(services);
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
      measure::FinalizeCPUUnit();
      // Also when an end signal closed the box: the start failed all the same.
      return 1;
    }
    mainForm = frmMain.get();
    // Made when first opened: its memo lays out its text as soon as it exists,
    // which loads the font machinery that a program showing only its tray
    // icons never needs.
    std::unique_ptr<lumitrax::TfrmInfo> frmInfo;
    frmMain->ShowInfoForm = [&frmInfo, &services, form = mainForm] {
      if (!frmInfo)
        frmInfo = std::make_unique<lumitrax::TfrmInfo>(nullptr, *services.shell, [form] { form->ReleaseModal(); });
      frmInfo->ShowModal();
    };
    QObject::connect(&qtApplication, &QGuiApplication::commitDataRequest, [&](QSessionManager&) { endCommand(); });
    if (endRequested) endCommand();

    exitCode = framework::Application().Run();
    mainForm = nullptr;
  }
  measure::FinalizeCPUUnit();
  return exitCode;
}
