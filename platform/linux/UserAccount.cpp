/*
 * Looks up the effective user in the password database and reduces the entry to the login and full
 * names.
 */
#include "platform/linux/UserAccount.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace platform {

std::string_view FullNameFromGecos(std::string_view gecos) { return gecos.substr(0, gecos.find(',')); }

std::optional<PasswordEntry> EffectiveUserEntry() {
  const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  int rc = 0;
  // The buffer starts at the suggested size, or 16384 when none is given, and doubles while
  // getpwuid_r reports ERANGE, until it is at least 1 MiB. A further ERANGE, any other error or a
  // missing entry gives nullopt.
  while ((rc = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
         buffer.size() < (1u << 20))
    buffer.resize(buffer.size() * 2);
  if (rc != 0 || !found) return std::nullopt;
  // Null fields of the entry become empty strings.
  return PasswordEntry{found->pw_name ? found->pw_name : "", found->pw_gecos ? found->pw_gecos : "",
                       found->pw_dir ? found->pw_dir : ""};
}

UserAccount CurrentUserAccount() {
  UserAccount account;
  if (const auto entry = EffectiveUserEntry()) {
    account.loginName = entry->loginName;
    account.fullName = std::string(FullNameFromGecos(entry->gecos));
    return account;
  }
  // $LOGNAME is tried before $USER, and an empty value is skipped; on this path the full name
  // stays empty.
  for (const char* variable : {"LOGNAME", "USER"}) {
    if (const char* name = std::getenv(variable); name && *name) {
      account.loginName = name;
      break;
    }
  }
  return account;
}

}  // namespace platform
