#include "framework/IniFile.h"

#include <cerrno>
#include <optional>
#include <system_error>

#include "framework/Exception.h"
#include "framework/Translate.h"
#include "platform/AsciiCase.h"
#include "platform/PosixFile.h"

namespace framework {

namespace {

constexpr std::size_t npos = std::string::npos;
// Line end of the lines we add to a file that has none yet.
constexpr std::string_view kNewFileEol = "\n";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The name of a section header line ("[name]", blanks allowed around both).
std::optional<std::string_view> SectionNameOf(std::string_view line) {
  const std::string_view t = Trim(line);
  if (t.empty() || t.front() != '[') return std::nullopt;
  const auto close = t.rfind(']');
  if (close == npos || close == 0) return std::nullopt;
  return Trim(t.substr(1, close - 1));
}

struct KeyLine {
  std::string_view name;
  std::string_view value;    // trimmed, quotes kept
  std::size_t valueStart;    // offset in the line where the written value begins
};

std::optional<KeyLine> KeyLineOf(std::string_view line) {
  const std::string_view t = Trim(line);
  if (t.empty() || t.front() == ';' || SectionNameOf(line)) return std::nullopt;
  const auto eq = line.find('=');
  if (eq == npos) return std::nullopt;
  std::size_t valueStart = eq + 1;
  while (valueStart < line.size() && IsBlank(line[valueStart])) ++valueStart;
  return KeyLine{Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)), valueStart};
}

// The file's content; false with errno set when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& content) {
  const platform::FileDescriptor file = platform::OpenForReading(path);
  return file.IsOpen() && platform::ReadAll(file.Get(), content);
}

std::string ErrnoText(int err) { return std::generic_category().message(err); }

// Strips one pair of enclosing quotes and cuts to the length Windows reads.
std::string ReadableValue(std::string_view raw) {
  if (raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'') && raw.back() == raw.front()) {
    raw = raw.substr(1, raw.size() - 2);
  }
  if (raw.size() > TIniFile::kMaxValueLength) {
    std::size_t cut = TIniFile::kMaxValueLength;
    while (cut > 0 && (static_cast<unsigned char>(raw[cut]) & 0xC0) == 0x80) --cut;
    raw = raw.substr(0, cut);
  }
  return std::string(raw);
}

}  // namespace

std::int32_t StrToIntDef(std::string_view text, std::int32_t defaultValue) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  unsigned base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    i += 1;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i == text.size()) return defaultValue;

  const std::uint64_t limit = base == 16 ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
  std::uint64_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    unsigned digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (base == 16 && platform::FoldAscii(c) >= 'a' && platform::FoldAscii(c) <= 'f') {
      digit = static_cast<unsigned>(platform::FoldAscii(c) - 'a' + 10);
    } else {
      return defaultValue;
    }
    value = value * base + digit;
    if (value > limit) return defaultValue;
  }
  // Two's complement wrap, as Delphi reads hexadecimal values above MaxInt.
  const auto bits = static_cast<std::uint32_t>(negative ? (0u - static_cast<std::uint32_t>(value))
                                                        : static_cast<std::uint32_t>(value));
  return static_cast<std::int32_t>(bits);
}

struct TIniFile::Location {
  std::size_t section = npos;  // index of the header line of the first matching section
  std::size_t key = npos;      // index of the first matching key line in it
  std::size_t insertAt = npos; // where a missing key goes: after the section's last key line
};

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) {}

std::vector<TIniFile::Line> TIniFile::Parse(std::string_view content) {
  std::vector<Line> lines;
  while (!content.empty()) {
    const auto lf = content.find('\n');
    if (lf == npos) {
      lines.push_back({std::string(content), ""});
      break;
    }
    const bool crlf = lf > 0 && content[lf - 1] == '\r';
    lines.push_back({std::string(content.substr(0, crlf ? lf - 1 : lf)), crlf ? "\r\n" : "\n"});
    content.remove_prefix(lf + 1);
  }
  return lines;
}

TIniFile::Location TIniFile::Find(std::string_view section, std::string_view ident) const {
  Location at;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const auto name = SectionNameOf(lines_[i].text);
    if (name && platform::SameIgnoringAsciiCase(*name, section)) {
      at.section = i;
      break;
    }
  }
  if (at.section == npos) return at;
  at.insertAt = at.section + 1;
  for (std::size_t i = at.section + 1; i < lines_.size() && !SectionNameOf(lines_[i].text); ++i) {
    const auto key = KeyLineOf(lines_[i].text);
    if (!key) continue;
    if (platform::SameIgnoringAsciiCase(key->name, ident)) {
      at.key = i;
      return at;
    }
    at.insertAt = i + 1;
  }
  return at;
}

void TIniFile::LoadForReading() {
  if (loaded_) return;
  std::string content;
  // An unreadable or missing file reads as empty, as the profile service does.
  lines_ = ReadWholeFile(fileName_, content) ? Parse(content) : std::vector<Line>{};
  loaded_ = true;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view ident,
                                 std::string_view defaultValue) {
  LoadForReading();
  const Location at = Find(section, ident);
  if (at.key == npos) return std::string(defaultValue);
  return ReadableValue(KeyLineOf(lines_[at.key].text)->value);
}

std::int32_t TIniFile::ReadInteger(std::string_view section, std::string_view ident,
                                   std::int32_t defaultValue) {
  return StrToIntDef(ReadString(section, ident, ""), defaultValue);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view ident, bool defaultValue) {
  return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TIniFile::InsertLine(std::size_t at, std::string text) {
  std::string eol(kNewFileEol);
  for (const Line& line : lines_) {
    if (!line.eol.empty()) {
      eol = line.eol;
      break;
    }
  }
  // A file that ends without a line end keeps ending without one.
  if (at == lines_.size() && !lines_.empty() && lines_.back().eol.empty()) {
    // A bare "\n" after a last line that ends in '\r' would read back as one
    // CR LF line end and take that '\r' out of the line's value.
    Line& last = lines_.back();
    last.eol = !last.text.empty() && last.text.back() == '\r' ? "\r\n" : eol;
    eol.clear();
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(text), std::move(eol)});
}

bool TIniFile::Store(std::string_view section, std::string_view ident, std::string_view value) {
  const Location at = Find(section, ident);
  if (at.key != npos) {
    Line& line = lines_[at.key];
    const KeyLine key = *KeyLineOf(line.text);
    if (key.value == value) return false;
    line.text.replace(key.valueStart, npos, value);
    return true;
  }
  std::string keyLine = std::string(ident) + "=" + std::string(value);
  if (at.section != npos) {
    InsertLine(at.insertAt, std::move(keyLine));
    return true;
  }
  if (!lines_.empty() && !Trim(lines_.back().text).empty()) InsertLine(lines_.size(), "");
  InsertLine(lines_.size(), "[" + std::string(section) + "]");
  InsertLine(lines_.size(), std::move(keyLine));
  return true;
}

void TIniFile::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
  for (std::string_view part : {section, ident, value}) {
    // A line break would smuggle further lines into the file.
    if (part.find('\n') != npos) RaiseWriteError(Translate("TIniFile", "Zeilenumbruch in Name oder Wert"));
  }
  std::string content;
  if (!ReadWholeFile(fileName_, content)) {
    // Never replace a file that exists but could not be read.
    if (errno != ENOENT) RaiseWriteError(ErrnoText(errno));
    content.clear();
  }
  lines_ = Parse(content);
  loaded_ = true;
  if (!Store(section, ident, value)) return;

  std::string updated;
  updated.reserve(content.size() + ident.size() + value.size() + section.size() + 8);
  for (const Line& line : lines_) updated.append(line.text).append(line.eol);
  try {
    Save(updated, content);
  } catch (...) {
    loaded_ = false;  // the cached lines hold the value that was not written
    throw;
  }
}

void TIniFile::WriteInteger(std::string_view section, std::string_view ident, std::int32_t value) {
  WriteString(section, ident, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

void TIniFile::Save(const std::string& content, const std::string& previous) const {
  const platform::ReplaceOutcome outcome = platform::ReplaceFile(fileName_, content, platform::Links::WriteThrough);
  switch (outcome.kind) {
    case platform::ReplaceOutcome::Replaced:
      return;
    case platform::ReplaceOutcome::NotRegularFile:
      RaiseWriteError(Translate("TIniFile", "keine gewöhnliche Datei"));
    case platform::ReplaceOutcome::NoTemporaryFile:
      // A file we may write in a folder we may not: write it in place.
      if (const int err = platform::OverwriteFile(fileName_, content, previous)) RaiseWriteError(ErrnoText(err));
      return;
    case platform::ReplaceOutcome::Failed:
      RaiseWriteError(ErrnoText(outcome.error));
  }
}

void TIniFile::RaiseWriteError(const std::string& reason) const {
  throw Exception(Arg(Translate("TIniFile", "Die Datei %1 kann nicht geschrieben werden: "), fileName_) + reason);
}

}  // namespace framework
