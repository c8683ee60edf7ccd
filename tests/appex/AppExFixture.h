#pragma once
// A TAppEx over the fakes, with the application window captioned "Lumitrax"
// whose original procedure records what reaches it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "components/AppEx.h"
#include "framework/Application.h"
#include "framework/ApplicationWindow.h"
#include "framework/Dialogs.h"
#include "fake/FakeAtoms.h"
#include "fake/FakeProcess.h"
#include "fake/FakeRegistry.h"

struct Message {
  unsigned msg;
  std::uintptr_t wParam;
  std::intptr_t lParam;
  bool taskbarShown;  // the button's state when the message reached the procedure
  bool operator==(const Message&) const = default;
};

// The window's original procedure: records each message and answers 1000 + msg.
struct RecordingProc {
  std::vector<Message>* seen;
  framework::ApplicationWindow* window;
  std::intptr_t operator()(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) const {
    seen->push_back({msg, wParam, lParam, window->TaskbarShown()});
    return 1000 + static_cast<std::intptr_t>(msg);
  }
};

struct Box {
  std::string text;
  std::string caption;
  unsigned flags;
  bool operator==(const Box&) const = default;
};

class AppExTest : public ::testing::Test {
 protected:
  static constexpr const char* kProgram = "/opt/lumitrax/lumitrax";
  static constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

  AppExTest() {
    framework::Application().SetTitle("Lumitrax");
    window->SetWindowProc(RecordingProc{&seen, window.get()});
    previousBoxHook = framework::SetMessageBoxHook([this](std::string_view text, std::string_view caption,
                                                          unsigned flags) {
      boxes.push_back({std::string(text), std::string(caption), flags});
      return framework::IDOK;
    });
  }
  ~AppExTest() override { framework::SetMessageBoxHook(previousBoxHook); }

  // Held here even with an owner: the tests end it before its owner.
  framework::ComponentPtr<components::TAppEx> Make(platform::FakeAtoms& atomTable,
                                                   framework::TComponent* owner = nullptr) {
    platform::Services services;
    services.registry = &registry;
    services.atoms = &atomTable;
    services.process = &process;
    framework::ComponentPtr<components::TAppEx> app(new components::TAppEx(owner, services));
    app->SetTerminateRequest([this] { ++terminations; });
    return app;
  }
  framework::ComponentPtr<components::TAppEx> Make() { return Make(atoms); }

  // What the main form stores for its component, applied as a stored form does.
  static void LoadStoredForm(components::TAppEx& app) {
    app.BeginLoading();
    app.SetShowOnTaskBar(false);
    app.SetAutoRunStyle(components::arsLogin);
    app.SetAutoRun(false);
    app.SetGlobalAutoRun(true);
    app.SetServiceProcess(false);
    app.SetOnlyOnceRun(true);
    app.SetPriorityClass(components::pcNormal);
    app.EndLoading();
  }

  // True while the window's procedure is the original one.
  bool OriginalProcInstalled() {
    framework::WndProc current = window->SetWindowProc(nullptr);
    const bool original = current.target<RecordingProc>() != nullptr;
    window->SetWindowProc(std::move(current));
    return original;
  }

  platform::FakeRegistry registry;
  platform::FakeAtoms atoms;
  platform::FakeProcess process{kProgram};
  std::vector<Message> seen;
  std::unique_ptr<framework::ApplicationWindow> window = std::make_unique<framework::ApplicationWindow>("Lumitrax");
  std::vector<Box> boxes;
  int terminations = 0;
  framework::MessageBoxHook previousBoxHook;
};
