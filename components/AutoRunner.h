#pragma once
// The autostart value: a string value named AppName in one of the autostart
// keys whose data is the program's full path. While the stored form loads, the
// component finds out whether the value exists; at run time setting AutoRun
// writes or removes it. Registry failures are swallowed: the visible outcome of
// a refused write is that the next start reads AutoRun as false.
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/Component.h"
#include "platform/Registry.h"

namespace components {

enum class TRegLocation : std::uint8_t { CurrentUser, LocalMachine };
enum class TAutoRunWhere : std::uint8_t { Run, RunOnce, RunServices, RunServicesOnce };

class TAutoRunner : public framework::TComponent {
 public:
  TAutoRunner(framework::TComponent* owner, platform::IRegistry& registry, std::string programPath);

  // Published, in the order the stored form applies them.
  TRegLocation RegLocation() const { return regLocation_; }
  void SetRegLocation(TRegLocation value);
  TAutoRunWhere AutoRunWhere() const { return autoRunWhere_; }
  void SetAutoRunWhere(TAutoRunWhere value);
  bool AutoRun() const { return autoRun_; }
  void SetAutoRun(bool value);
  const std::string& AppName() const { return appName_; }
  void SetAppName(std::string_view value);

  // "\Software\Microsoft\Windows\CurrentVersion\<key of AutoRunWhere>".
  const std::string& KeyPath() const { return keyPath_; }

  // Neither designing, nor reading, nor loading.
  bool IsRunTime() const;
  // The current user has no RunServices keys: falls back to Run.
  void CheckAutoRunWhere();
  // Deletes the value AppName under both roots, then, when AutoRun, writes name
  // with the program path under location's root. Only at run time.
  void UpdateRegistry(TRegLocation location, std::string_view name);

 protected:
  ~TAutoRunner() override = default;

 private:
  // Sets RegLocation and AutoRun from where the value is found.
  void ProbeRegistry();

  platform::IRegistry& registry_;
  std::string programPath_;
  TRegLocation regLocation_ = TRegLocation::CurrentUser;
  TAutoRunWhere autoRunWhere_ = TAutoRunWhere::Run;
  bool autoRun_ = false;
  std::string appName_;
  std::string keyPath_;
};

}  // namespace components
