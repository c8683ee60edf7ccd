#pragma once
// Message boxes with the Win32 flags and results the system's code uses. Tests
// replace the display with a hook.
#include <functional>
#include <string_view>

namespace framework {

inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_OKCANCEL = 0x1;
inline constexpr unsigned MB_ICONERROR = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_TOPMOST = 0x40000;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

using MessageBoxHook = std::function<int(std::string_view text, std::string_view caption, unsigned flags)>;

// Modal; the timer keeps running in its loop. Every box stands on top of the
// program's windows and takes the focus (MB_TOPMOST or not), with the buttons
// "OK" and "Abbrechen". Returns IDOK or IDCANCEL.
int MessageBox(std::string_view text, std::string_view caption, unsigned flags);
// Replaces the display (null restores it); returns the previous hook.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

}  // namespace framework
