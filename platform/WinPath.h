#pragma once
// File paths as the settings file may hold them, written for Windows
// ("C:\QUOBAL.LOG"): drive C is the root file system, other drives do not
// exist here.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// "C:\A\B" and "c:/A/B" name "/A/B" (backslashes become slashes); "C:A" is
// relative ("A"), "C:" alone the current folder. Any other drive letter, an
// empty path or one holding a NUL byte names nothing: nullopt, which callers
// report as "path not found". Every other path is a POSIX path and is
// returned as it stands, relative or absolute.
std::optional<std::string> NativePath(std::string_view path);

}  // namespace platform
