#include "platform/linux/UserAccount.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace platform {

std::string_view FullNameFromGecos(std::string_view gecos) { return gecos.substr(0, gecos.find(',')); }

UserAccount CurrentUserAccount() {
  UserAccount account;
  std::vector<char> buffer(4096);
  passwd entry{};
  passwd* found = nullptr;
  int rc = 0;
  while ((rc = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
         buffer.size() < (1u << 20))
    buffer.resize(buffer.size() * 2);
  if (rc == 0 && found) {
    account.loginName = found->pw_name ? found->pw_name : "";
    account.fullName = found->pw_gecos ? std::string(FullNameFromGecos(found->pw_gecos)) : "";
    return account;
  }
  for (const char* variable : {"LOGNAME", "USER"}) {
    if (const char* name = std::getenv(variable); name && *name) {
      account.loginName = name;
      break;
    }
  }
  return account;
}

}  // namespace platform
