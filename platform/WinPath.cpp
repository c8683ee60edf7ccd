/*
 * Maps a Windows-style path to a POSIX one: only a C or c drive prefix is removed and backslashes
 * turned to slashes; a path with no drive letter keeps its backslashes.
 */
#include "platform/WinPath.h"

#include <algorithm>

namespace platform {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::optional<std::string> NativePath(std::string_view path) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return std::nullopt;
  const bool hasDrive = path.size() >= 2 && path[1] == ':' && IsAsciiLetter(path[0]);
  if (!hasDrive) return std::string(path);
  if (path[0] != 'C' && path[0] != 'c') return std::nullopt;

  std::string native(path.substr(2));
  std::replace(native.begin(), native.end(), '\\', '/');
  if (native.empty()) return std::string(".");
  return native;
}

}  // namespace platform
