/*
 * Trailing slashes are removed, except from a lone "/"; an empty $HOST_PROC counts as unset.
 */
#include "platform/linux/ProcRoot.h"

#include <cstdlib>

namespace platform {

std::string ProcRoot() {
  const char* host = std::getenv("HOST_PROC");
  std::string root = (host && *host) ? host : "/proc";
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

}  // namespace platform
