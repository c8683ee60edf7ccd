#pragma once
// The main form: owner of every working component, and at the same time the
// settings window. Its behaviour lies in its handlers, split over untMain*.cpp.
#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "app/main/LogKeptAtExit.h"
#include "framework/Forms.h"
#include "platform/Services.h"

namespace framework {
class TAction;
class TButton;
class TCheckBox;
class TEdit;
class TGradientCaption;
class TGroupBox;
class TImage;
class TImageList;
class TLabel;
class TPopupMenu;
class TRadioButton;
class TTextFile;
class TTimer;
class TUpDown;
}  // namespace framework

namespace tray {
class TRxTrayIcon;
}  // namespace tray

namespace measure {
class TSysInfo;
}
namespace components {
class TAppEx;
class TAutoRunner;
}

namespace lumitrax {

// The number of the program's modal windows that are open (8 bits, as stored).
inline std::uint8_t ModalDepth = 0;

class TfrmMain : public framework::TForm {
 public:
  // Creates the components in form order, applies their stored settings while
  // they are loading, then runs FormCreate.
  explicit TfrmMain(const platform::Services& services);
  ~TfrmMain() override;

  // Settings window controls: made when the window is first opened, null until then.
  framework::TButton* bntOK = nullptr;
  framework::TButton* btnQuit = nullptr;
  framework::TButton* btnInfo = nullptr;
  framework::TGroupBox* grpIcons = nullptr;
  framework::TGroupBox* grpInterval = nullptr;
  framework::TLabel* Label1 = nullptr;
  framework::TLabel* Label2 = nullptr;
  framework::TLabel* Label3 = nullptr;
  framework::TLabel* Label4 = nullptr;
  framework::TLabel* Label5 = nullptr;
  framework::TImage* Image2 = nullptr;
  framework::TImage* Image3 = nullptr;
  framework::TImage* Image5 = nullptr;
  framework::TImage* Image6 = nullptr;
  framework::TCheckBox* chkResInfo = nullptr;
  framework::TCheckBox* chkSwapInfo = nullptr;
  framework::TCheckBox* chkRAMInfo = nullptr;
  framework::TCheckBox* chkCPUInfo = nullptr;
  framework::TEdit* edtInterval = nullptr;
  framework::TUpDown* udInterval = nullptr;
  framework::TCheckBox* chkAutoStart = nullptr;
  framework::TCheckBox* chkConvertValues = nullptr;
  framework::TRadioButton* optFree = nullptr;
  framework::TRadioButton* optUsed = nullptr;

  // Working components, in the order the form creates them.
  measure::TSysInfo* infSystem = nullptr;
  tray::TRxTrayIcon* imgTrayRes = nullptr;
  framework::TGradientCaption* RxGradientCaption1 = nullptr;
  framework::TTimer* tmrMain = nullptr;
  framework::TAction* actCheck = nullptr;
  framework::TAction* actShutdown = nullptr;
  framework::TAction* actOptions = nullptr;
  framework::TAction* actInfo = nullptr;
  framework::TAction* actReadIni = nullptr;
  framework::TAction* actWriteIni = nullptr;
  framework::TAction* actOptionsOut = nullptr;
  framework::TImageList* imlRes = nullptr;
  framework::TPopupMenu* mnuPopMain = nullptr;
  tray::TRxTrayIcon* imgTraySwap = nullptr;
  framework::TImageList* imlSwap = nullptr;
  tray::TRxTrayIcon* imgTrayRAM = nullptr;
  framework::TImageList* imlRAM = nullptr;
  framework::TImageList* imlCPU = nullptr;
  tray::TRxTrayIcon* imgTrayCPU = nullptr;
  components::TAppEx* appMain = nullptr;
  components::TAutoRunner* appAutoRunner = nullptr;

  // Last picture index copied into each tray icon; 200 is no index.
  std::uint8_t LastResIcon = 200;
  std::uint8_t LastSwapIcon = 200;
  std::uint8_t LastRAMIcon = 200;
  std::uint8_t LastCPUIcon = 200;

  // Handlers.
  void FormCreate();
  void FormShow();
  void actCheckExecute();
  void GetSystemInfo();
  void GetSwapInfo();
  void GetRAMInfo();
  void GetCPUInfo();
  void actReadIniExecute();
  void actWriteIniExecute();
  void actOptionsExecute();
  void actInfoExecute();
  void actShutdownExecute();
  void actOptionsOutExecute();
  void btnQuitClick();
  void chkResInfoClick();
  void chkSwapInfoClick();
  void chkRAMInfoClick();
  void chkCPUInfoClick();
  void edtIntervalChange();
  void chkAutoStartClick();
  void chkConvertValuesClick();
  void optFreeClick();
  void optUsedClick();

  // The info window's Info handler runs through this; set by the program entry.
  std::function<void()> ShowInfoForm;
  // The closing rule's first two steps: lower ModalDepth, give the menus back at 0.
  void ReleaseModal();
  // The settings window's controls and their wiring, made once: by the
  // window's first opening, or earlier by whoever wants to look at them.
  void CreateSettingsControls();
  // Full path of the settings file (see IProcess::SettingsFolder).
  std::string IniFileName() const;
  framework::TTextFile& LogText() { return *logText_; }

 private:
  void SetUpSettingsWindow();  // the settings window's own settings
  void WithdrawTrayMenus();
  void RestoreTrayMenus();
  // A snapshot indicator's log line: the time, then pieces, written whole.
  void WriteLogLine(std::initializer_list<std::string_view> pieces);
  // Runs write on the log. A write that fails drops its text and the tick
  // goes on; the fault is kept for the end of the tick when the log begins
  // to fail.
  template <typename Write>
  void WriteLog(Write write);
  // A log that could not be opened at start is left alone, so that a failed
  // open does not make every later tick fail.
  bool LogWanted() const;

  platform::Services services_;
  std::unique_ptr<framework::TTextFile> logText_;
  LogKeptAtExit logKeptAtExit_{*logText_};  // the display's end must not cut the log short
  std::string line_;     // a tick's texts, kept to reuse their storage
  std::string logLine_;  // likewise for its log lines
  std::exception_ptr logFault_;  // the log's fault, to be raised at the end of a tick
};

}  // namespace lumitrax
