#pragma once
// The user's configuration folder by the XDG rules: $XDG_CONFIG_HOME, else
// ~/.config (home from $HOME, else the password database). The variables'
// values are handed in (see HostEnvironment).
#include <string>
#include <string_view>

namespace platform {

// Without a trailing '/'; empty when neither gives an absolute path.
// Relative paths in the variables are invalid and ignored.
std::string UserConfigFolder(std::string_view xdgConfigHome, std::string_view home);

}  // namespace platform
