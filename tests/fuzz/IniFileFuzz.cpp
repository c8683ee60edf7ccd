// The settings file with any content: every key the program reads, then one
// write, through framework::TIniFile on a real file. The write must read back
// as written, leave every other key as it read before, change at most one of
// the file's lines (or add the lines of a missing key) and leave no other file
// behind. StrToIntDef is checked on every value against its documented rule.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "framework/Exception.h"
#include "framework/IniFile.h"

namespace {

struct Key {
  const char* section;
  const char* ident;
};

// The program's keys, and a few that differ from them only in case.
constexpr Key kKeys[] = {
    {"Icons", "IconCPU"},        {"Icons", "IconRAM"},          {"Icons", "IconSwap"},
    {"Icons", "IconRes"},        {"System", "ConvertValues"},   {"System", "ShowFree"},
    {"System", "ShowSomeNiceMessages"}, {"System", "RefreshInterval"}, {"System", "Logging"},
    {"System", "LogFile"},       {"SYSTEM", "logfile"},         {"icons", "ICONCPU"},
};

// Values the write stores: plain, padded, quoted, empty, long, with '=' or ';'.
const std::string kValues[] = {
    "250", " 1 ", "\"C:\\QUOBAL.LOG\"", "", "'x'", "a=b", "; not a comment", "[Icons]",
    "/var/log/quobal.log", std::string(3000, 'v'), "0x7FFFFFFF", "\tx\t",
};

class ScratchFile {
 public:
  ScratchFile() {
    // A crash leaves the folder behind: scripts/fuzz.sh points TMPDIR at a folder it removes.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = tmp && *tmp ? tmp : access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    pattern += "/lumitrax-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    folder_ = pattern;
    path_ = folder_ + "/Quobal.ini";
  }
  ~ScratchFile() {
    unlink(path_.c_str());
    rmdir(folder_.c_str());
  }
  const std::string& Path() const { return path_; }

  void Write(std::string_view content) const {
    const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    FUZZ_CHECK(fd >= 0);
    FUZZ_CHECK(write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size()));
    close(fd);
  }
  std::string Read() const {
    std::string content;
    const int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    FUZZ_CHECK(fd >= 0);
    char chunk[4096];
    for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) > 0;) content.append(chunk, static_cast<std::size_t>(got));
    close(fd);
    return content;
  }
  // The names in the folder other than the settings file.
  std::vector<std::string> Others() const {
    std::vector<std::string> names;
    DIR* dir = opendir(folder_.c_str());
    FUZZ_CHECK(dir != nullptr);
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != ".." && name != "Quobal.ini") names.push_back(name);
    }
    closedir(dir);
    return names;
  }

 private:
  std::string folder_;
  std::string path_;
};

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// What ReadString gives for a stored value.
std::string Readable(std::string_view stored) {
  stored = TrimBlanks(stored);
  if (stored.size() >= 2 && (stored.front() == '"' || stored.front() == '\'') && stored.back() == stored.front())
    stored = stored.substr(1, stored.size() - 2);
  return std::string(stored.substr(0, framework::TIniFile::kMaxValueLength));
}

// StrToIntDef's rule as documented, for comparison.
std::int32_t ReferenceStrToIntDef(std::string_view text, std::int32_t fallback) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return fallback;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  std::string_view digits = text.substr(i);
  unsigned base = 10;
  if (digits.substr(0, 1) == "$") {
    base = 16;
    digits.remove_prefix(1);
  } else if (digits.substr(0, 2) == "0x" || digits.substr(0, 2) == "0X") {
    base = 16;
    digits.remove_prefix(2);
  }
  if (digits.empty()) return fallback;
  if (digits.find_first_not_of(base == 16 ? "0123456789abcdefABCDEF" : "0123456789") != std::string_view::npos)
    return fallback;
  digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
  if (digits.size() > (base == 16 ? 8u : 10u)) return fallback;
  const std::uint64_t value = digits.empty() ? 0 : std::stoull(std::string(digits), nullptr, static_cast<int>(base));
  if (base == 10 && value > (negative ? 0x80000000u : 0x7FFFFFFFu)) return fallback;
  const auto bits = static_cast<std::uint32_t>(value);
  return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

void CheckStrToIntDef(std::string_view text) {
  FUZZ_CHECK(framework::StrToIntDef(text, -7) == ReferenceStrToIntDef(text, -7));
  FUZZ_CHECK(framework::StrToIntDef(text, 11) == ReferenceStrToIntDef(text, 11));
}

std::vector<std::string_view> Lines(std::string_view content) {
  std::vector<std::string_view> lines;
  for (;;) {
    const std::size_t lf = content.find('\n');
    lines.push_back(content.substr(0, lf));
    if (lf == std::string_view::npos) return lines;
    content.remove_prefix(lf + 1);
  }
}

// after is before with at most one line replaced by up to four new ones (a
// last line that gains its line end, a blank line, a header and the key).
void CheckOneChange(std::string_view before, std::string_view after) {
  const auto a = Lines(before);
  const auto b = Lines(after);
  std::size_t prefix = 0;
  while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
         a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
    ++suffix;
  FUZZ_CHECK(a.size() - prefix - suffix <= 1);
  FUZZ_CHECK(b.size() - prefix - suffix <= 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ScratchFile file;
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  file.Write(content);

  CheckStrToIntDef(content.substr(0, 64));
  std::vector<std::string> values;
  {
    framework::TIniFile ini(file.Path());
    for (const Key& key : kKeys) {
      const std::string value = ini.ReadString(key.section, key.ident, "<none>");
      FUZZ_CHECK(value.size() <= framework::TIniFile::kMaxValueLength);
      CheckStrToIntDef(value);
      FUZZ_CHECK(ini.ReadInteger(key.section, key.ident, -7) == framework::StrToIntDef(value == "<none>" ? "" : value, -7));
      FUZZ_CHECK(ini.ReadBool(key.section, key.ident, true) == (framework::StrToIntDef(value, 1) != 0));
      values.push_back(value);
    }
  }

  const std::size_t target = size % std::size(kKeys);
  const std::string& written = kValues[(size / std::size(kKeys)) % std::size(kValues)];
  const Key& key = kKeys[target];
  framework::TIniFile writer(file.Path());
  writer.WriteString(key.section, key.ident, written);
  FUZZ_CHECK(writer.ReadString(key.section, key.ident, "<none>") == Readable(written));

  const std::string after = file.Read();
  CheckOneChange(content, after);
  FUZZ_CHECK(file.Others().empty());
  framework::TIniFile reader(file.Path());
  for (std::size_t i = 0; i < std::size(kKeys); ++i) {
    const std::string value = reader.ReadString(kKeys[i].section, kKeys[i].ident, "<none>");
    const bool sameKey = strcasecmp(kKeys[i].section, key.section) == 0 && strcasecmp(kKeys[i].ident, key.ident) == 0;
    FUZZ_CHECK(value == (sameKey ? Readable(written) : values[i]));
  }
  return 0;
}
