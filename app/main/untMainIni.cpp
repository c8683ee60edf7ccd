// The settings file "Quobal.ini": beside the program file, or in the user's
// configuration folder where the program's folder is not the user's.
#include "app/main/DisplaySettings.h"
#include "app/main/untMain.h"
#include "framework/Dialogs.h"
#include "framework/FileUtils.h"
#include "framework/ImageList.h"
#include "framework/IniFile.h"
#include "framework/TextFile.h"
#include "framework/Timer.h"
#include "framework/Translate.h"
#include "tray/TrayIcon.h"

namespace lumitrax {

namespace {
constexpr const char* kIcons = "Icons";
constexpr const char* kSystem = "System";

void WriteLogHeader(framework::TTextFile& log) {
  for (const char* line : {"Lumitrax Logdatei", "==========================", "SWP Auslagerungsdatei",
                           "RES Systemresourcen", "RAM Hauptspeicher", "CPU Prozessor", "", "FRE frei",
                           "USE belegt/ausgelastet", ""})
    log.Writeln(line);
}
}  // namespace

std::string TfrmMain::IniFileName() const {
  return services_.process->SettingsFolder() + "Quobal.ini";
}

void TfrmMain::actReadIniExecute() {
  framework::TIniFile ini(IniFileName());
  imgTrayCPU->SetActive(ini.ReadBool(kIcons, "IconCPU", true));
  imgTrayRAM->SetActive(ini.ReadBool(kIcons, "IconRAM", true));
  imgTraySwap->SetActive(ini.ReadBool(kIcons, "IconSwap", true));
  imgTrayRes->SetActive(ini.ReadBool(kIcons, "IconRes", true));
  // Only the user knows the panel's colour; the settings window does not offer it.
  const bool darkPanel = ini.ReadBool(kIcons, "DarkPanel", false);
  for (framework::TImageList* list : {imlCPU, imlRAM, imlSwap, imlRes}) list->SetDarkPanel(darkPanel);
  ConvertValues = ini.ReadBool(kSystem, "ConvertValues", false);
  ShowFree = ini.ReadBool(kSystem, "ShowFree", false);
  ShowSomeNiceMessages = ini.ReadBool(kSystem, "ShowSomeNiceMessages", true);
  tmrMain->SetInterval(ini.ReadInteger(kSystem, "RefreshInterval", 500));
  if (ini.ReadBool(kSystem, "Logging", false)) {
    Logging = true;
    LogFile = ini.ReadString(kSystem, "LogFile", "C:\\QUOBAL.LOG");
    LogText().AssignFile(LogFile);
    LogText().Rewrite();
    WriteLogHeader(LogText());
  }
}

void TfrmMain::actWriteIniExecute() {
  const std::string path = IniFileName();
  // The user's configuration folder may not exist yet; the program's does.
  framework::ForceDirectories(framework::ExtractFilePath(path));
  bool writable = false;
  if (!framework::FileExists(path) && framework::FileCreateEmpty(path)) writable = true;
  int attr = framework::FileGetAttr(path);
  if (attr == -1 || (attr & framework::faReadOnly)) {
    framework::FileSetAttr(path, attr & ~framework::faReadOnly);
    attr = framework::FileGetAttr(path);
  }
  if (attr != -1 && !(attr & framework::faReadOnly)) writable = true;

  if (!writable) {
    if (ShowSomeNiceMessages)
      framework::MessageBox(
          framework::Translate("TfrmMain",
                               "Die Einstellungen können nicht geschrieben werden. Bitte prüfen Sie, ob der "
                               "Datenträger schreibgeschützt ist."),
          framework::Translate("TfrmMain", "Schreibfehler"),
          framework::MB_OK | framework::MB_ICONERROR | framework::MB_TOPMOST);
    return;
  }
  framework::TIniFile ini(path);
  ini.WriteBool(kIcons, "IconCPU", imgTrayCPU->Active());
  ini.WriteBool(kIcons, "IconRAM", imgTrayRAM->Active());
  ini.WriteBool(kIcons, "IconSwap", imgTraySwap->Active());
  ini.WriteBool(kIcons, "IconRes", imgTrayRes->Active());
  ini.WriteBool(kSystem, "ConvertValues", ConvertValues);
  ini.WriteBool(kSystem, "ShowFree", ShowFree);
  ini.WriteBool(kSystem, "ShowSomeNiceMessages", ShowSomeNiceMessages);
  ini.WriteInteger(kSystem, "RefreshInterval", tmrMain->Interval());
  ini.WriteBool(kSystem, "Logging", Logging);
  ini.WriteString(kSystem, "LogFile", LogFile);
}

}  // namespace lumitrax
