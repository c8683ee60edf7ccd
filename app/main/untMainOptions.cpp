// The settings window: its controls, its filling, and the handlers by which
// every change takes effect at once.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/main/DisplaySettings.h"
#include "app/main/ValueText.h"
#include "app/main/untMain.h"
#include "components/AutoRunner.h"
#include "framework/Actions.h"
#include "framework/Application.h"
#include "framework/ComCtrls.h"
#include "framework/Dialogs.h"
#include "framework/ExtCtrls.h"
#include "framework/FitToFace.h"
#include "framework/StdCtrls.h"
#include "framework/Timer.h"
#include "framework/Translate.h"
#include "tray/TrayIcon.h"
#include "resources/BarPictures.h"


namespace lumitrax {

namespace {

constexpr std::int32_t kMinInterval = 50;
constexpr std::int32_t kMaxInterval = 5000;

// Named after its part: inside the group a reader would otherwise call each
// of the four by the group's title.
framework::TImage* EmblemPicture(QWidget* parent, resources::Emblem emblem, std::string_view part, int left,
                                 int top) {
  auto* image = new framework::TImage(parent, left, top, 16, 16);
  image->SetPicture(resources::DrawEmblem(emblem));
  framework::SetAccessibleText(image, framework::Arg(framework::Translate("TfrmMain", "Symbol für %1"), part));
  return image;
}

}  // namespace

void TfrmMain::SetUpSettingsWindow() {
  SetClientSize(313, 345);
  SetStayOnTop(true);
  SetCentred(/*onlyFirstTime=*/false);
  Window()->setFont(framework::DialogFont());
  UseButtonFaceColour();
  SetOnShow([this] { FormShow(); });
  // No cancel handler: the window has no cancel button, so Escape does nothing.
}

// Made when the window is first opened: laying out their texts loads the font
// machinery (some megabytes), which a program that only shows its tray icons
// never needs.
void TfrmMain::CreateSettingsControls() {
  using namespace framework;
  if (bntOK) return;

  // Created in tab order, which makes it the focus chain.
  QWidget* client = Client();
  grpIcons = new TGroupBox(client, Translate("TfrmMain", "Sy&mbole"), 8, 8, 297, 137);
  Label2 =
      new TLabel(grpIcons, Translate("TfrmMain", "Informationen anzeigen zu folgenden Systemteilen:"), 8, 16, 281, 13);
  Image6 = EmblemPicture(grpIcons, resources::Emblem::Gear, Translate("TfrmMain", "Systemresourcen"), 8, 40);
  chkResInfo = new TCheckBox(grpIcons, Translate("TfrmMain", "&Systemresourcen"), 32, 40, 105, 17);
  Image5 = EmblemPicture(grpIcons, resources::Emblem::Floppy, Translate("TfrmMain", "Auslagerungsdatei"), 8, 64);
  chkSwapInfo = new TCheckBox(grpIcons, Translate("TfrmMain", "&Auslagerungsdatei"), 32, 64, 113, 17);
  Image3 = EmblemPicture(grpIcons, resources::Emblem::MemoryChip, Translate("TfrmMain", "RAM-Auslastung"), 8, 88);
  chkRAMInfo = new TCheckBox(grpIcons, Translate("TfrmMain", "&RAM-Auslastung"), 32, 88, 105, 17);
  Image2 =
      EmblemPicture(grpIcons, resources::Emblem::Processor, Translate("TfrmMain", "Prozessor(en)auslastung"), 8, 112);
  chkCPUInfo = new TCheckBox(grpIcons, Translate("TfrmMain", "&Prozessor(en)auslastung"), 32, 112, 137, 17);

  grpInterval = new TGroupBox(client, Translate("TfrmMain", "Andere &Einstellungen"), 8, 152, 297, 153);
  Label3 = new TLabel(grpInterval,
                      Translate("TfrmMain",
                                "Legen Sie hier das Abfrageintervall fest. Ein kleines Intervall kann die "
                                "Systembelastung erhöhen."),
                      8, 16, 281, 26);
  Label3->setWordWrap(true);
  Label4 = new TLabel(grpInterval, Translate("TfrmMain", "Ab&frage alle"), 24, 51, 56, 13);
  edtInterval = new TEdit(grpInterval, "500", 88, 48, 49, 21);
  Label4->setBuddy(edtInterval);  // Qt shows the accelerator of a label only with a buddy
  udInterval = new TUpDown(grpInterval, edtInterval, 137, 48, 15, 21);
  udInterval->SetRange(kMinInterval, kMaxInterval);
  udInterval->SetIncrement(10);
  udInterval->SetThousands(true);
  udInterval->SetArrowNames(Translate("TfrmMain", "Abfrage-Intervall erhöhen"),
                            Translate("TfrmMain", "Abfrage-Intervall verringern"));
  SetAccessibleText(edtInterval, Translate("TfrmMain", "Abfrage alle"),
                    Translate("TfrmMain", "Millisekunden, von 50 bis 5.000, mit den Pfeiltasten in Schritten von 10"));
  Label5 = new TLabel(grpInterval, Translate("TfrmMain", "Millisekunden"), 160, 51, 64, 13);
  chkAutoStart =
      new TCheckBox(grpInterval, Translate("TfrmMain", "Beim Systems&tart Lumitrax starten"), 8, 80, 233, 17);
  chkConvertValues =
      new TCheckBox(grpInterval, Translate("TfrmMain", "&Größenangaben gegebenenfalls konvertieren"), 8, 104, 233, 17);
  Label1 = new TLabel(grpInterval, Translate("TfrmMain", "Werte anzeigen:"), 8, 128, 78, 13);
  optFree = new TRadioButton(grpInterval, Translate("TfrmMain", "&frei"), 96, 127, 41, 17);
  optUsed = new TRadioButton(grpInterval, Translate("TfrmMain", "be&legt"), 136, 127, 57, 17);

  btnInfo = new TButton(client, Translate("TfrmMain", "&Info über ..."), 72, 312, 73, 25);
  btnQuit = new TButton(client, Translate("TfrmMain", "&Beenden"), 152, 312, 73, 25);
  bntOK = new TButton(client, Translate("TfrmMain", "&OK"), 232, 312, 73, 25);
  bntOK->setDefault(true);

  UseClassicStyle();
  ShrinkFontToFit(Window(), Label2, Label3);
  for (TLabel* label : {Label2, Label3}) DeepenToText(label);
  for (TLabel* label : {Label4, Label5, Label1}) label->adjustSize();  // labels that size themselves
  AlignTextWithField(Label4, edtInterval);
  AlignTextWithField(Label5, edtInterval);
  AlignTextWith(Label1, optFree);
  for (QWidget* button : std::initializer_list<QWidget*>{chkResInfo, chkSwapInfo, chkRAMInfo, chkCPUInfo,
                                                         chkAutoStart, chkConvertValues, optFree, optUsed})
    WidenToText(button);

  // The form as created: the indicators checked, set before any handler is wired.
  for (TCheckBox* box : {chkResInfo, chkSwapInfo, chkRAMInfo, chkCPUInfo}) box->SetChecked(true);
  // A group box without a focus policy hands its focus on to its first check box.
  grpIcons->setFocusPolicy(Qt::ClickFocus);
  grpIcons->setFocus();

  chkResInfo->SetOnClick([this] { chkResInfoClick(); });
  chkSwapInfo->SetOnClick([this] { chkSwapInfoClick(); });
  chkRAMInfo->SetOnClick([this] { chkRAMInfoClick(); });
  chkCPUInfo->SetOnClick([this] { chkCPUInfoClick(); });
  edtInterval->SetOnChange([this] { edtIntervalChange(); });
  chkAutoStart->SetOnClick([this] { chkAutoStartClick(); });
  chkConvertValues->SetOnClick([this] { chkConvertValuesClick(); });
  optFree->SetOnClick([this] { optFreeClick(); });
  optUsed->SetOnClick([this] { optUsedClick(); });
  btnInfo->SetOnClick([this] { actInfoExecute(); });
  btnQuit->SetOnClick([this] { btnQuitClick(); });
  bntOK->SetOnClick([this] { actOptionsOutExecute(); });
}

void TfrmMain::actOptionsExecute() {
  if (ModalDepth != 0) {
    // This window or the info window is open: the double-click that asked
    // for it finds it wherever it went.
    framework::Application().BringToFront();
    return;
  }
  CreateSettingsControls();
  // The click handlers these steps run write back what was just read.
  edtInterval->SetText(std::to_string(tmrMain->Interval()));
  WithdrawTrayMenus();
  chkCPUInfo->SetChecked(imgTrayCPU->Active());
  chkSwapInfo->SetChecked(imgTraySwap->Active());
  chkRAMInfo->SetChecked(imgTrayRAM->Active());
  chkResInfo->SetChecked(imgTrayRes->Active());
  chkConvertValues->SetChecked(ConvertValues);
  chkAutoStart->SetChecked(appAutoRunner->AutoRun());
  if (ShowFree) optFree->SetChecked(true);
  else optUsed->SetChecked(true);
  ++ModalDepth;
  ShowModal();
}

void TfrmMain::chkResInfoClick() { imgTrayRes->SetActive(chkResInfo->Checked()); }
void TfrmMain::chkSwapInfoClick() { imgTraySwap->SetActive(chkSwapInfo->Checked()); }
void TfrmMain::chkRAMInfoClick() { imgTrayRAM->SetActive(chkRAMInfo->Checked()); }
void TfrmMain::chkCPUInfoClick() { imgTrayCPU->SetActive(chkCPUInfo->Checked()); }

void TfrmMain::edtIntervalChange() {
  const std::int32_t interval = std::clamp(STI(edtInterval->Text()), kMinInterval, kMaxInterval);
  const std::string text = std::to_string(interval);
  // Runs this handler once more, which then finds a clean number.
  if (edtInterval->Text() != text) edtInterval->SetText(text);
  tmrMain->SetInterval(interval);
}

void TfrmMain::chkAutoStartClick() { appAutoRunner->SetAutoRun(chkAutoStart->Checked()); }
void TfrmMain::chkConvertValuesClick() { ConvertValues = chkConvertValues->Checked(); }
void TfrmMain::optFreeClick() { ShowFree = optFree->Checked(); }
void TfrmMain::optUsedClick() { ShowFree = !optUsed->Checked(); }

void TfrmMain::actOptionsOutExecute() {
  if (imgTrayRes->Active() || imgTraySwap->Active() || imgTrayRAM->Active() || imgTrayCPU->Active()) {
    actWriteIni->Execute();
    ReleaseModal();
    Close();
    return;
  }
  if (ShowSomeNiceMessages &&
      framework::MessageBox(framework::Translate("TfrmMain",
                                                 "Es sind keine Anzeigen ausgewählt. Dadurch wird die Lumitrax "
                                                 "beendet. Soeben veränderte Einstellungen werden nicht gespeichert."),
                            framework::Translate("TfrmMain", "Lumitrax beenden"),
                            framework::MB_OKCANCEL | framework::MB_ICONQUESTION | framework::MB_TOPMOST) !=
          framework::IDOK)
    return;  // cancelled: the window stays open
  actShutdown->Execute();
}

}  // namespace lumitrax
