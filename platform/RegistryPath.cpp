#include "platform/RegistryPath.h"

#include "platform/AsciiCase.h"

namespace platform {

std::string FoldRegistryName(std::string_view name) { return FoldAscii(name); }

bool SameRegistryName(std::string_view a, std::string_view b) { return SameIgnoringAsciiCase(a, b); }

bool RegistryPathIsWithin(std::string_view path, std::string_view prefix) {
  if (path.size() < prefix.size() || !SameRegistryName(path.substr(0, prefix.size()), prefix)) return false;
  return path.size() == prefix.size() || path[prefix.size()] == '\\';
}

}  // namespace platform
