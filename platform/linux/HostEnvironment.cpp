/*
 * Collects the backend's environment variables through a lookup that can be swapped in tests, with
 * unset values read as empty strings; only ReadHostEnvironment consults std::getenv.
 */
#include "platform/linux/HostEnvironment.h"

#include <cstdlib>

namespace platform {

namespace {

std::string Value(const EnvironmentLookup& lookup, const char* name) {
  const char* value = lookup(name);
  return value ? value : "";
}

// $HOST_PROC is the convention of container-aware monitors; unset or empty, /proc.
std::string ProcRootFrom(std::string hostProc) {
  if (hostProc.empty()) return "/proc";
  while (hostProc.size() > 1 && hostProc.back() == '/') hostProc.pop_back();
  return hostProc;
}

}  // namespace

HostEnvironment HostEnvironmentFrom(const EnvironmentLookup& lookup) {
  HostEnvironment environment;
  environment.procRoot = ProcRootFrom(Value(lookup, "HOST_PROC"));
  environment.configHome = Value(lookup, "XDG_CONFIG_HOME");
  environment.home = Value(lookup, "HOME");
  environment.runtimeDir = Value(lookup, "XDG_RUNTIME_DIR");
  environment.tempDir = Value(lookup, "TMPDIR");
  return environment;
}

HostEnvironment ReadHostEnvironment() {
  return HostEnvironmentFrom([](const char* name) { return std::getenv(name); });
}

}  // namespace platform
