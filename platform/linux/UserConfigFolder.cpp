#include "platform/linux/UserConfigFolder.h"

#include "platform/linux/UserAccount.h"

namespace platform {

namespace {

std::string PasswordDatabaseHome() {
  const auto entry = EffectiveUserEntry();
  return entry ? entry->home : std::string();
}

std::string WithoutTrailingSlashes(std::string_view folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
  return std::string(folder);
}

}  // namespace

std::string UserConfigFolder(std::string_view xdgConfigHome, std::string_view home) {
  if (!xdgConfigHome.empty() && xdgConfigHome.front() == '/') return WithoutTrailingSlashes(xdgConfigHome);
  std::string homeFolder = !home.empty() && home.front() == '/' ? std::string(home) : PasswordDatabaseHome();
  if (homeFolder.empty()) return {};
  homeFolder = WithoutTrailingSlashes(homeFolder);
  return (homeFolder == "/" ? "" : homeFolder) + "/.config";
}

}  // namespace platform
