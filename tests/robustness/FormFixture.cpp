#include "robustness/FormFixture.h"

#include "app/main/DisplaySettings.h"
#include "framework/Application.h"
#include "framework/FormatSettings.h"
#include "framework/Timer.h"

namespace robustness {

namespace {
constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
}

void FormFixture::SetUp() {
  const std::string program = dir / "lumitrax";
  process.SetProgramPath(program);
  process.AddFile(program);
  registry.AddKey(platform::RootKey::CurrentUser, kRunKey);
  registry.AddKey(platform::RootKey::LocalMachine, kRunKey);
  system.version = platform::OsVersionInfo{5, 1, 2600, platform::VER_PLATFORM_WIN32_NT};
  system.memory = {131072ull * 1024, 32768ull * 1024, 300000ull * 1024, 180000ull * 1024};

  framework::FormatSettings().DecimalSeparator = ',';
  framework::FormatSettings().LongTimeFormat = QStringLiteral("HH:mm:ss");
  framework::Application().SetTitle("Lumitrax");
  framework::Application().ClearRepeatedException();
  lumitrax::ModalDepth = 0;
  lumitrax::ConvertValues = false;
  lumitrax::ShowFree = false;
  lumitrax::ShowSomeNiceMessages = false;
  lumitrax::Logging = false;
  lumitrax::LogFile.clear();
  previousHook_ = framework::SetMessageBoxHook([this](std::string_view text, std::string_view, unsigned) {
    boxes.emplace_back(text);
    return framework::IDOK;
  });
}

void FormFixture::TearDown() {
  EndForm();
  framework::SetMessageBoxHook(previousHook_);
  lumitrax::ModalDepth = 0;
  lumitrax::Logging = false;
  lumitrax::LogFile.clear();
}

lumitrax::TfrmMain& FormFixture::Form() {
  if (!form_) {
    platform::Services services;
    services.system = &system;
    services.thunk16 = &thunk;
    services.registry = formRegistry;
    services.atoms = &atoms;
    services.process = &process;
    services.shell = &shell;
    form_ = std::make_unique<lumitrax::TfrmMain>(services);
    form_->tmrMain->SetEnabled(false);
  }
  return *form_;
}

void FormFixture::EndForm() {
  form_.reset();
  lumitrax::Logging = false;
}

}  // namespace robustness
