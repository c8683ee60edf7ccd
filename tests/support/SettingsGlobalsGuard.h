#pragma once
// The globals that a run of the main form reads and changes (its display
// settings, the modal depth, the format settings, the application's title and
// its memory of the last error shown), set as the program starts with them
// while the guard lives and given back after, so that no test leaves them to
// the next.
#include <cstdint>
#include <string>

#include <QString>

#include "app/main/DisplaySettings.h"
#include "app/main/untMain.h"
#include "framework/Application.h"
#include "framework/FormatSettings.h"

class SettingsGlobalsGuard {
 public:
  SettingsGlobalsGuard()
      : modalDepth_(lumitrax::ModalDepth),
        convertValues_(lumitrax::ConvertValues),
        showFree_(lumitrax::ShowFree),
        showSomeNiceMessages_(lumitrax::ShowSomeNiceMessages),
        logging_(lumitrax::Logging),
        logFile_(lumitrax::LogFile),
        formats_(framework::FormatSettings()),
        title_(framework::Application().Title()) {
    SetAtStart();
  }
  ~SettingsGlobalsGuard() {
    lumitrax::ModalDepth = modalDepth_;
    lumitrax::ConvertValues = convertValues_;
    lumitrax::ShowFree = showFree_;
    lumitrax::ShowSomeNiceMessages = showSomeNiceMessages_;
    lumitrax::Logging = logging_;
    lumitrax::LogFile = logFile_;
    framework::FormatSettings() = formats_;
    framework::Application().SetTitle(title_);
    framework::Application().ClearRepeatedException();
  }
  SettingsGlobalsGuard(const SettingsGlobalsGuard&) = delete;
  SettingsGlobalsGuard& operator=(const SettingsGlobalsGuard&) = delete;

  // The values as the program entry leaves them before the settings file is
  // read. The expected texts group thousands with "." beside a decimal ",";
  // log lines begin with an eight-character time.
  static void SetAtStart() {
    lumitrax::ModalDepth = 0;
    lumitrax::ConvertValues = false;
    lumitrax::ShowFree = false;
    lumitrax::ShowSomeNiceMessages = false;
    lumitrax::Logging = false;
    lumitrax::LogFile.clear();
    framework::FormatSettings().DecimalSeparator = ',';
    framework::FormatSettings().LongTimeFormat = QStringLiteral("HH:mm:ss");
    framework::Application().SetTitle("Lumitrax");
    framework::Application().ClearRepeatedException();
  }

 private:
  std::uint8_t modalDepth_;
  bool convertValues_;
  bool showFree_;
  bool showSomeNiceMessages_;
  bool logging_;
  std::string logFile_;
  framework::TFormatSettings formats_;
  std::string title_;
};
