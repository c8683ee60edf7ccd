// The main form comes to life: its components in form order, each given its
// stored settings while loading, then the creation handler.
#include "app/main/untMain.h"
#include "components/AppEx.h"
#include "components/AutoRunner.h"
#include "framework/Actions.h"
#include "framework/Application.h"
#include "framework/GradientCaption.h"
#include "framework/ImageList.h"
#include "framework/Menus.h"
#include "framework/SafeCall.h"
#include "framework/TextFile.h"
#include "framework/Timer.h"
#include "framework/Translate.h"
#include "tray/TrayIcon.h"
#include "measure/sysinfo.h"
#include "resources/BarPictures.h"

namespace lumitrax {

using components::TAppEx;
using components::TAutoRunner;
using components::TAutoRunWhere;
using components::TRegLocation;
using measure::TSysInfo;

namespace {

template <typename T>
T* Loading(T* component) {
  component->BeginLoading();
  return component;
}

framework::TImageList* BarImages(framework::TComponent* owner, resources::Emblem emblem) {
  auto* list = Loading(owner->Make<framework::TImageList>());
  resources::FillIndicatorImageList(*list, emblem);
  return list;
}

}  // namespace

TfrmMain::TfrmMain(const platform::Services& services)
    : framework::TForm(nullptr), services_(services), logText_(std::make_unique<framework::TTextFile>()) {
  // Its own uses: the autostart entry and the settings file's folder.
  constexpr const char* kServicesNeeded = "TfrmMain needs the registry and process services";
  platform::Required(services_.registry, kServicesNeeded);
  platform::Required(services_.process, kServicesNeeded);
  SetUpSettingsWindow();

  infSystem = Loading(Make<TSysInfo>(services_));
  imgTrayRes = Loading(Make<tray::TRxTrayIcon>());
  RxGradientCaption1 = Loading(Make<framework::TGradientCaption>(*this));
  RxGradientCaption1->SetStartColor(Qt::black);
  RxGradientCaption1->SetGradientSteps(128);
  RxGradientCaption1->AddCaption("T O L V A R E K I N ", QColor(204, 204, 204), /*glueNext=*/true);
  RxGradientCaption1->AddCaption("Lumitrax", QColor(153, 153, 153), /*glueNext=*/false);
  tmrMain = Loading(Make<framework::TTimer>());
  tmrMain->SetInterval(500);
  tmrMain->SetOnTimer([this] { actCheckExecute(); });

  auto action = [this](const char* caption, void (TfrmMain::*handler)()) {
    return Loading(Make<framework::TAction>(caption, [this, handler] { (this->*handler)(); }));
  };
  actCheck = action("actCheck", &TfrmMain::actCheckExecute);
  actShutdown = action(framework::Translate("TfrmMain", "&Beenden").c_str(), &TfrmMain::actShutdownExecute);
  actOptions = action(framework::Translate("TfrmMain", "&Einstellungen").c_str(), &TfrmMain::actOptionsExecute);
  actInfo = action(framework::Translate("TfrmMain", "&Info über ...").c_str(), &TfrmMain::actInfoExecute);
  actReadIni = action(framework::Translate("TfrmMain", "Einstellungen &lesen").c_str(), &TfrmMain::actReadIniExecute);
  actWriteIni =
      action(framework::Translate("TfrmMain", "Einstellungen sch&reiben").c_str(), &TfrmMain::actWriteIniExecute);
  actOptionsOut = action("actOptionsOut", &TfrmMain::actOptionsOutExecute);

  imlRes = BarImages(this, resources::Emblem::Gear);
  mnuPopMain = Loading(Make<framework::TPopupMenu>());
  mnuPopMain->Add(actOptions, /*isDefault=*/true);
  mnuPopMain->Add(actInfo);
  mnuPopMain->AddSeparator();
  mnuPopMain->Add(actShutdown);
  imgTraySwap = Loading(Make<tray::TRxTrayIcon>());
  imlSwap = BarImages(this, resources::Emblem::Floppy);
  imgTrayRAM = Loading(Make<tray::TRxTrayIcon>());
  imlRAM = BarImages(this, resources::Emblem::MemoryChip);
  imlCPU = BarImages(this, resources::Emblem::Processor);
  imgTrayCPU = Loading(Make<tray::TRxTrayIcon>());
  for (tray::TRxTrayIcon* icon : {imgTrayRes, imgTraySwap, imgTrayRAM, imgTrayCPU}) {
    icon->SetPopupMenu(mnuPopMain);
    icon->SetOnDblClick([this] { actOptionsExecute(); });
  }
  // Trays that tell items apart (and screen readers) name each by these; the
  // part comes first, so that a list cut short still tells them apart.
  imgTraySwap->SetIdentity("lumitrax-swap", framework::Translate("TfrmMain", "Auslagerungsdatei – Lumitrax"));
  imgTrayRes->SetIdentity("lumitrax-res", framework::Translate("TfrmMain", "Systemresourcen – Lumitrax"));
  imgTrayRAM->SetIdentity("lumitrax-ram", framework::Translate("TfrmMain", "Hauptspeicher – Lumitrax"));
  imgTrayCPU->SetIdentity("lumitrax-cpu", framework::Translate("TfrmMain", "Prozessor – Lumitrax"));

  appMain = Loading(Make<TAppEx>(services_));
  appMain->SetShowOnTaskBar(false);
  appMain->SetAutoRunStyle(components::arsLogin);
  appMain->SetAutoRun(false);
  appMain->SetGlobalAutoRun(true);
  appMain->SetServiceProcess(false);
  appMain->SetOnlyOnceRun(true);
  appMain->SetPriorityClass(components::pcNormal);

  appAutoRunner = Loading(Make<TAutoRunner>(*services_.registry, services_.process->ProgramPath()));
  appAutoRunner->SetRegLocation(TRegLocation::CurrentUser);
  appAutoRunner->SetAutoRunWhere(TAutoRunWhere::Run);
  appAutoRunner->SetAutoRun(true);
  appAutoRunner->SetAppName("Quobal");

  for (framework::TComponent* component :
       std::initializer_list<framework::TComponent*>{infSystem, imgTrayRes, RxGradientCaption1, tmrMain, actCheck, actShutdown, actOptions,
                                                     actInfo, actReadIni, actWriteIni, actOptionsOut, imlRes,
                                                     mnuPopMain, imgTraySwap, imlSwap, imgTrayRAM, imlRAM, imlCPU,
                                                     imgTrayCPU, appMain, appAutoRunner})
    component->EndLoading();

  // The platform reports an error of the creation handler and start-up goes on.
  framework::SafeCall([this] { FormCreate(); });
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::FormCreate() {
  // An instance already asked to end (a second start) leaves the settings and
  // the first instance's log alone.
  if (framework::Application().Terminated()) return;
  actReadIni->Execute();
  // A stored interval of 0 or less stops the timer; without one refresh no
  // icon would ever get a picture, and the settings window, which sets a
  // working interval, could not be reached.
  if (tmrMain->Interval() <= 0) actCheck->Execute();
}

}  // namespace lumitrax
