#pragma once
// Desktop entries for the XDG autostart folders: the program path written as
// the quoted first argument of Exec= and read back unchanged.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The Exec= value that runs exactly path: one argument in double quotes with
// ", `, $ and \ escaped and % doubled, then escaped for the desktop file's
// string level (each \ written as \\). nullopt for a text a desktop entry cannot
// carry: control characters (a newline among them) or invalid UTF-8.
std::optional<std::string> QuoteExecArgument(std::string_view path);

// A complete desktop file that starts programPath at logon; nullopt when the
// name or the path cannot be written (see QuoteExecArgument).
std::optional<std::string> MakeAutostartEntry(std::string_view name, std::string_view programPath);

struct AutostartEntry {
  std::string program;  // first argument of Exec=, unquoted and unescaped
  bool hidden = false;  // Hidden=true: the entry is switched off
};

// Reads the [Desktop Entry] group of any text; nullopt when it has no such
// first group or no Exec= with a program that can be unquoted.
std::optional<AutostartEntry> ParseAutostartEntry(std::string_view fileContent);

}  // namespace platform
