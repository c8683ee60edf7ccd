#pragma once
// The registry keys the system and its Linux backend agree on, below the
// roots (names compare without regard to case).
#include <string_view>

namespace platform {

inline constexpr std::string_view kWindowsKey = "Software\\Microsoft\\Windows";
// The system's identity; the autostart keys (Run, RunOnce, ...) lie below it.
inline constexpr std::string_view kCurrentVersionKey = "Software\\Microsoft\\Windows\\CurrentVersion";
// The key whose values start programs at logon.
inline constexpr std::string_view kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

}  // namespace platform
