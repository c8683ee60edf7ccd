#pragma once
// The account the process runs as, from the password database.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct UserAccount {
  std::string loginName;
  std::string fullName;  // empty when the database has none
};

// The effective user's entry in the password database. The effective user,
// not the real one: every file the system reads or writes (settings,
// autostart entries, lock files) is reached with its rights, so the name
// shown and the home folder used belong to the owner of those files.
struct PasswordEntry {
  std::string loginName;
  std::string gecos;
  std::string home;
};
std::optional<PasswordEntry> EffectiveUserEntry();

// The effective user's account; the login name falls back to $LOGNAME or
// $USER when the user is not in the password database.
UserAccount CurrentUserAccount();

// The full name in a GECOS field: the text up to the first comma.
std::string_view FullNameFromGecos(std::string_view gecos);

}  // namespace platform
