#include "components/AutoRunner.h"

#include <exception>

#include "framework/Registry.h"
#include "platform/RegistryKeys.h"

namespace components {

using platform::RootKey;

namespace {

std::string KeyPathOf(TAutoRunWhere where) {
  // From the root, whatever key the registry object had open before.
  const std::string path = "\\" + std::string(platform::kCurrentVersionKey) + "\\";
  switch (where) {
    case TAutoRunWhere::Run: return path + "Run";
    case TAutoRunWhere::RunOnce: return path + "RunOnce";
    case TAutoRunWhere::RunServices: return path + "RunServices";
    case TAutoRunWhere::RunServicesOnce: return path + "RunServicesOnce";
  }
  return path + "Run";
}

RootKey RootOf(TRegLocation location) {
  return location == TRegLocation::LocalMachine ? RootKey::LocalMachine : RootKey::CurrentUser;
}

// Autostart is a convenience: no registry failure may reach the user.
template <class Step>
void Swallowing(Step&& step) {
  try {
    step();
  } catch (const std::exception&) {
  }
}

// The value's text; empty when the key or the value is missing or the value is
// not a text.
std::string ReadValue(framework::TRegistry& registry, RootKey root, const std::string& keyPath,
                      const std::string& name) {
  std::string text;
  Swallowing([&] {
    registry.SetRootKey(root);
    if (registry.OpenKey(keyPath, false)) text = registry.ReadString(name);
  });
  return text;
}

}  // namespace

TAutoRunner::TAutoRunner(framework::TComponent* owner, platform::IRegistry& registry, std::string programPath)
    : framework::TComponent(owner), registry_(registry), programPath_(std::move(programPath)) {
  if (!IsRunTime()) SetAppName("MyApplication");
  keyPath_ = KeyPathOf(TAutoRunWhere::Run);
}

bool TAutoRunner::IsRunTime() const {
  return (ComponentState() & (framework::csDesigning | framework::csReading | framework::csLoading)) == 0;
}

void TAutoRunner::CheckAutoRunWhere() {
  if (regLocation_ == TRegLocation::CurrentUser &&
      (autoRunWhere_ == TAutoRunWhere::RunServices || autoRunWhere_ == TAutoRunWhere::RunServicesOnce)) {
    autoRunWhere_ = TAutoRunWhere::Run;
    keyPath_ = KeyPathOf(TAutoRunWhere::Run);
  }
}

void TAutoRunner::SetRegLocation(TRegLocation value) {
  if (value == regLocation_) return;
  regLocation_ = value;
  CheckAutoRunWhere();
  UpdateRegistry(regLocation_, appName_);
}

// Only the key changes: a value written under the former key stays there.
void TAutoRunner::SetAutoRunWhere(TAutoRunWhere value) {
  if (value == autoRunWhere_) return;
  autoRunWhere_ = value;
  CheckAutoRunWhere();
  keyPath_ = KeyPathOf(autoRunWhere_);
}

// The stored form's AutoRun is never taken over: what the registry holds wins.
void TAutoRunner::SetAutoRun(bool value) {
  if (value == autoRun_ || !IsRunTime()) return;
  autoRun_ = value;
  CheckAutoRunWhere();
  UpdateRegistry(regLocation_, appName_);
}

// The name is fixed once loaded: a new name at run time would orphan the value.
void TAutoRunner::SetAppName(std::string_view value) {
  if (IsLoading()) {
    appName_ = value;
    ProbeRegistry();
  } else if (!IsRunTime() && !value.empty() && value != appName_) {
    appName_ = value;
  }
}

void TAutoRunner::ProbeRegistry() {
  framework::TRegistry registry(registry_);
  std::string found = ReadValue(registry, RootKey::CurrentUser, keyPath_, appName_);
  if (!found.empty()) {
    regLocation_ = TRegLocation::CurrentUser;
  } else {
    found = ReadValue(registry, RootKey::LocalMachine, keyPath_, appName_);
    if (!found.empty()) regLocation_ = TRegLocation::LocalMachine;
  }
  autoRun_ = !found.empty();
}

void TAutoRunner::UpdateRegistry(TRegLocation location, std::string_view name) {
  if (!IsRunTime()) return;
  framework::TRegistry registry(registry_);
  for (const RootKey root : {RootKey::CurrentUser, RootKey::LocalMachine}) {
    Swallowing([&] {
      registry.SetRootKey(root);
      if (registry.OpenKey(keyPath_, false)) registry.DeleteValue(appName_);
    });
  }
  Swallowing([&] {
    registry.SetRootKey(RootOf(location));
    if (registry.OpenKey(keyPath_, false) && autoRun_) registry.WriteString(name, programPath_);
  });
}

}  // namespace components
