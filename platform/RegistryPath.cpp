#include "platform/RegistryPath.h"

#include <algorithm>

namespace platform {

namespace {
char FoldChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

std::string FoldRegistryName(std::string_view name) {
  std::string folded(name);
  std::transform(folded.begin(), folded.end(), folded.begin(), FoldChar);
  return folded;
}

bool SameRegistryName(std::string_view a, std::string_view b) {
  // Names mostly come in the same spelling: equal bytes need no folding.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return x == y || FoldChar(x) == FoldChar(y);
         });
}

bool RegistryPathIsWithin(std::string_view path, std::string_view prefix) {
  if (path.size() < prefix.size() || !SameRegistryName(path.substr(0, prefix.size()), prefix)) return false;
  return path.size() == prefix.size() || path[prefix.size()] == '\\';
}

}  // namespace platform
