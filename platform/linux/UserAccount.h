#pragma once
// The account the process runs as, from the password database.
#include <string>
#include <string_view>

namespace platform {

struct UserAccount {
  std::string loginName;
  std::string fullName;  // empty when the database has none
};

// The effective user's account; the login name falls back to $LOGNAME or
// $USER when the user is not in the password database.
UserAccount CurrentUserAccount();

// The full name in a GECOS field: the text up to the first comma.
std::string_view FullNameFromGecos(std::string_view gecos);

}  // namespace platform
