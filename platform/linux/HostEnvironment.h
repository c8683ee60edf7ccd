#pragma once
// The environment variables that tell the Linux backend where to find the
// system and the user's folders. Read once at start-up and handed to the
// backend, so the services (and their tests) never consult the environment
// for them.
#include <functional>
#include <string>

namespace platform {

struct HostEnvironment {
  std::string procRoot = "/proc";  // $HOST_PROC, without trailing '/'
  std::string configHome;          // $XDG_CONFIG_HOME; empty = unset
  std::string home;                // $HOME
  std::string runtimeDir;          // $XDG_RUNTIME_DIR
  std::string tempDir;             // $TMPDIR
};

// The values from a lookup that answers like std::getenv (nullptr when unset).
using EnvironmentLookup = std::function<const char*(const char* name)>;
HostEnvironment HostEnvironmentFrom(const EnvironmentLookup& lookup);
// The values of this process's environment: for the program entry only.
HostEnvironment ReadHostEnvironment();

}  // namespace platform
