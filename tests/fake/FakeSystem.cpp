#include "fake/FakeSystem.h"

#include "platform/Error.h"

namespace platform {

void FakeSystem::GlobalMemoryStatus(MemoryStatus& status) {
  ++memoryCalls;
  if (memoryFailure) throw Error(*memoryFailure);
  status = memory;
}

bool FakeSystem::GetVersionEx(OsVersionInfo& info) {
  if (!version) return false;
  info = *version;
  return true;
}

std::string FakeSystem::ExpandEnvironmentStrings(std::string_view source) {
  lastExpandSource = source;
  return source == "%TEMP%" ? tempPath : std::string(source);
}

}  // namespace platform
