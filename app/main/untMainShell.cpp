// The tray menu, the two modal windows' share of the tray, and the ends.
#include "app/main/DisplaySettings.h"
#include "app/main/untMain.h"
#include "framework/Actions.h"
#include "framework/Application.h"
#include "framework/Exception.h"
#include "framework/TextFile.h"
#include "tray/TrayIcon.h"

namespace lumitrax {

void TfrmMain::WithdrawTrayMenus() {
  for (tray::TRxTrayIcon* icon : {imgTrayCPU, imgTrayRAM, imgTrayRes, imgTraySwap}) icon->SetPopupMenu(nullptr);
}

void TfrmMain::RestoreTrayMenus() {
  for (tray::TRxTrayIcon* icon : {imgTrayCPU, imgTrayRAM, imgTrayRes, imgTraySwap}) icon->SetPopupMenu(mnuPopMain);
}

void TfrmMain::ReleaseModal() {
  --ModalDepth;
  if (ModalDepth == 0) RestoreTrayMenus();
}

void TfrmMain::FormShow() { BringToFront(); }

void TfrmMain::actInfoExecute() {
  if (ModalDepth == 0) WithdrawTrayMenus();
  ++ModalDepth;
  if (ShowInfoForm) ShowInfoForm();
}

void TfrmMain::actShutdownExecute() {
  // A log that could not be opened at start has nothing to close; closing it
  // would fail on every end command and leave no way to end the program.
  if (Logging && LogText().IsOpen()) {
    // On a disk that stays full the user was told when it filled; the last
    // lines are dropped like the ones before, and the program ends.
    const bool failing = LogText().Failing();
    try {
      LogText().CloseFile();
    } catch (const framework::EInOutError&) {
      if (!failing) throw;
      LogText().CloseFile();  // the buffer is empty now
    }
  }
  framework::Application().Terminate();
}

void TfrmMain::btnQuitClick() {
  actWriteIni->Execute();
  actShutdown->Execute();
}

}  // namespace lumitrax
