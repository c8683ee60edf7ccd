#include "platform/linux/UserConfigFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

std::string PasswordDatabaseHome() {
  long bufferSize = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(bufferSize > 0 ? static_cast<std::size_t>(bufferSize) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  int rc = 0;
  while ((rc = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
         buffer.size() < (1u << 20))
    buffer.resize(buffer.size() * 2);
  if (rc != 0 || !found || !found->pw_dir) return {};
  return found->pw_dir;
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

std::string DefaultUserConfigFolder() {
  const char* xdgConfigHome = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  return UserConfigFolder(xdgConfigHome ? xdgConfigHome : "", home ? home : "");
}

}  // namespace platform
