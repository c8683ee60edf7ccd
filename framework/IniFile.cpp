#include "framework/IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <cstdlib>
#include <system_error>

#include "framework/Exception.h"
#include "framework/FileUtils.h"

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

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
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
  // Non-blocking, so that a FIFO in the file's place reads as empty instead of hanging.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  content.clear();
  char chunk[4096];
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      const int err = errno;
      close(fd);
      errno = err;
      return got == 0;
    }
    content.append(chunk, static_cast<std::size_t>(got));
  }
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t done = write(fd, data.data(), data.size());
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return false;
    if (done == 0) {
      errno = ENOSPC;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(done));
  }
  return true;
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
    } else if (base == 16 && FoldAscii(c) >= 'a' && FoldAscii(c) <= 'f') {
      digit = static_cast<unsigned>(FoldAscii(c) - 'a' + 10);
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
    if (name && SameName(*name, section)) {
      at.section = i;
      break;
    }
  }
  if (at.section == npos) return at;
  at.insertAt = at.section + 1;
  for (std::size_t i = at.section + 1; i < lines_.size() && !SectionNameOf(lines_[i].text); ++i) {
    const auto key = KeyLineOf(lines_[i].text);
    if (!key) continue;
    if (SameName(key->name, ident)) {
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
    if (part.find('\n') != npos) RaiseWriteError("Zeilenumbruch in Name oder Wert");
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
  // Write through a symbolic link to the file it names rather than replace the link.
  std::string target = fileName_;
  if (char* real = realpath(fileName_.c_str(), nullptr)) {
    target = real;
    std::free(real);
  }
  struct stat old {};
  const bool existed = stat(target.c_str(), &old) == 0;
  // Renaming over a device or FIFO would destroy it.
  if (existed && !S_ISREG(old.st_mode)) RaiseWriteError("keine gewöhnliche Datei");

  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    temp = target + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, existed ? 0600 : 0666);
    if (fd < 0 && existed && (errno == EACCES || errno == EPERM)) return SaveInPlace(target, content, previous);
    if (fd < 0 && (errno != EEXIST || attempt == 100)) RaiseWriteError(ErrnoText(errno));
  }

  bool ok = true;
  if (existed) {
    // Best effort: only a privileged writer can hand the file back to its owner.
    if (old.st_uid != geteuid() || old.st_gid != getegid()) (void)fchown(fd, old.st_uid, old.st_gid);
    ok = fchmod(fd, old.st_mode & 07777) == 0;
  }
  ok = ok && WriteAll(fd, content) && fsync(fd) == 0;
  int err = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    unlink(temp.c_str());
    RaiseWriteError(ErrnoText(err));
  }
  // Make the rename itself durable; the new content is complete either way.
  std::string folder = ExtractFilePath(target);
  const int dirFd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    (void)fsync(dirFd);
    close(dirFd);
  }
}

void TIniFile::SaveInPlace(const std::string& target, const std::string& content,
                           const std::string& previous) const {
  const int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) RaiseWriteError(ErrnoText(errno));
  const auto overwrite = [fd](const std::string& data) {
    return lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, data) &&
           ftruncate(fd, static_cast<off_t>(data.size())) == 0 && fsync(fd) == 0;
  };
  bool ok = overwrite(content);
  int err = errno;
  // The file may now hold part of the new content: put the old one back.
  if (!ok) (void)overwrite(previous);
  if (close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) RaiseWriteError(ErrnoText(err));
}

void TIniFile::RaiseWriteError(const std::string& reason) const {
  throw Exception("Die Datei " + fileName_ + " kann nicht geschrieben werden: " + reason);
}

}  // namespace framework
