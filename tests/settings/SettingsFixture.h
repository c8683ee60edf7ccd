#pragma once
// The main form's fixture with what the settings window's tests read: the
// settings file as text and the autostart value the autostart box works on.
#include <string>

#include "support/MainFormFixture.h"

namespace settings_test {

class SettingsFixture : public MainFormFixture {
 protected:
  // The form with the settings window's controls, as its first opening makes
  // them: these tests look at the controls without opening the window too.
  lumitrax::TfrmMain& Form() {
    lumitrax::TfrmMain& form = MainFormFixture::Form();
    form.CreateSettingsControls();
    return form;
  }
  std::string ReadIni() const { return ReadFileBytes(IniPath()); }  // empty when there is no file
  void SetAutostartValue() { registry.SetString(platform::RootKey::CurrentUser, kRunKey, "Quobal", "x"); }
  bool AutostartValueExists() const {
    return registry.Get(platform::RootKey::CurrentUser, kRunKey, "Quobal").has_value();
  }
};

}  // namespace settings_test
