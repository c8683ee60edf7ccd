#include "platform/linux/DesktopEntry.h"

#include <cstdint>

namespace platform {

namespace {

constexpr std::string_view kGroup = "Desktop Entry";
// Inside double quotes these are written with a backslash before them.
constexpr std::string_view kQuoteEscaped = "\"`$\\";

// A desktop file is UTF-8, and a string value has no control characters (the
// \n escape exists, but launchers disagree on what a newline in a program path
// means, so such a path is refused rather than written ambiguously).
bool IsWritableText(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      if (lead < 0x20 || lead == 0x7f) return false;
      ++i;
      continue;
    }
    // Sequence length, payload bits of the lead byte, smallest code point
    // that needs this length (anything below is an overlong form).
    struct Form {
      unsigned char mask, pattern, payload;
      std::size_t length;
      std::uint32_t smallest;
    };
    static constexpr Form kForms[] = {
        {0xe0, 0xc0, 0x1f, 2, 0x80}, {0xf0, 0xe0, 0x0f, 3, 0x800}, {0xf8, 0xf0, 0x07, 4, 0x10000}};
    const Form* form = nullptr;
    for (const Form& f : kForms)
      if ((lead & f.mask) == f.pattern) form = &f;
    if (!form) return false;
    const std::size_t length = form->length;
    const std::uint32_t smallest = form->smallest;
    std::uint32_t code = lead & form->payload;
    if (text.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xc0) != 0x80) return false;
      code = (code << 6) | (next & 0x3fu);
    }
    if (code < smallest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return false;
    i += length;
  }
  return true;
}

// The string level of a desktop file: readers undo these escapes first.
std::string EscapeString(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\') {
      escaped += "\\\\";
    } else if (i == 0 && text[i] == ' ') {
      escaped += "\\s";  // a plain leading blank would be dropped as padding after '='
    } else {
      escaped += text[i];
    }
  }
  return escaped;
}

// Unknown escapes keep their backslash, so a hand-written "\$" still reads as
// the quoting level's escape it was meant to be.
std::string UnescapeString(std::string_view value) {
  std::string text;
  text.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      text += value[i];
      continue;
    }
    const char next = value[++i];
    switch (next) {
      case 's': text += ' '; break;
      case 'n': text += '\n'; break;
      case 't': text += '\t'; break;
      case 'r': text += '\r'; break;
      case '\\': text += '\\'; break;
      default:
        text += '\\';
        text += next;
    }
  }
  return text;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimLeft(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Field codes are expanded after unquoting; only "%%" (a literal percent sign)
// belongs in a program path.
std::string ExpandPercent(std::string_view argument) {
  std::string expanded;
  expanded.reserve(argument.size());
  for (std::size_t i = 0; i < argument.size(); ++i) {
    expanded += argument[i];
    if (argument[i] == '%' && i + 1 < argument.size() && argument[i + 1] == '%') ++i;
  }
  return expanded;
}

// The program: the first argument of the command line, quoted in whole or a
// plain word.
std::optional<std::string> FirstExecArgument(std::string_view command) {
  command = TrimLeft(command);
  if (command.empty()) return std::nullopt;
  std::string argument;
  std::size_t i = 0;
  if (command.front() == '"') {
    bool closed = false;
    for (i = 1; i < command.size(); ++i) {
      const char c = command[i];
      if (c == '\\' && i + 1 < command.size() && kQuoteEscaped.find(command[i + 1]) != std::string_view::npos) {
        argument += command[++i];
      } else if (c == '"') {
        closed = true;
        ++i;
        break;
      } else {
        argument += c;
      }
    }
    if (!closed || (i < command.size() && !IsBlank(command[i]))) return std::nullopt;
  } else {
    while (i < command.size() && !IsBlank(command[i])) argument += command[i++];
  }
  return ExpandPercent(argument);
}

bool IsTrue(std::string_view value) {
  value = TrimRight(value);
  return value == "true" || value == "1";
}

}  // namespace

std::optional<std::string> QuoteExecArgument(std::string_view path) {
  if (!IsWritableText(path)) return std::nullopt;
  std::string quoted = "\"";
  for (const char c : path) {
    if (kQuoteEscaped.find(c) != std::string_view::npos) quoted += '\\';
    quoted += c;
    if (c == '%') quoted += '%';
  }
  quoted += '"';
  return EscapeString(quoted);
}

std::optional<std::string> MakeAutostartEntry(std::string_view name, std::string_view programPath) {
  if (name.empty() || programPath.empty() || !IsWritableText(name)) return std::nullopt;
  const auto exec = QuoteExecArgument(programPath);
  if (!exec) return std::nullopt;
  std::string entry = "[Desktop Entry]\nType=Application\nName=";
  entry += EscapeString(name);
  entry += "\nExec=";
  entry += *exec;
  entry += '\n';
  return entry;
}

std::optional<AutostartEntry> ParseAutostartEntry(std::string_view fileContent) {
  std::optional<std::string_view> exec;
  bool hidden = false;
  bool seenGroup = false;
  bool inEntry = false;
  std::size_t pos = 0;
  while (pos <= fileContent.size()) {
    std::size_t end = fileContent.find('\n', pos);
    if (end == std::string_view::npos) end = fileContent.size();
    std::string_view line = fileContent.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = TrimLeft(line);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      if (close == std::string_view::npos) return std::nullopt;
      const std::string_view group = line.substr(1, close - 1);
      // Only comments may come before the entry's own group.
      if (!seenGroup && group != kGroup) return std::nullopt;
      seenGroup = true;
      inEntry = group == kGroup;
      continue;
    }
    const std::size_t equals = line.find('=');
    if (!inEntry || equals == std::string_view::npos) continue;
    const std::string_view key = TrimRight(line.substr(0, equals));
    const std::string_view value = TrimLeft(line.substr(equals + 1));
    if (key == "Exec") {
      exec = value;
    } else if (key == "Hidden") {
      hidden = IsTrue(value);
    }
  }
  if (!exec) return std::nullopt;
  auto program = FirstExecArgument(UnescapeString(*exec));
  if (!program || program->empty()) return std::nullopt;
  return AutostartEntry{std::move(*program), hidden};
}

}  // namespace platform
