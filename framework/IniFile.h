#pragma once
// The INI file service with the Windows profile semantics: section and key
// names match without regard to case and the first match wins; a write
// replaces the key's line in place, adds a missing key after the last key of
// its section and a missing section at the end of the file, and leaves every
// other byte of the file as it was (comments, blank lines, line ends).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace framework {

// Delphi's StrToIntDef: optional leading blanks and sign, then decimal digits,
// or hexadecimal digits after "$", "0x" or "0X" (up to 32 bits, taken as
// two's complement: "$FFFFFFFF" is -1). Anything else, an empty text, trailing
// characters or a value out of range gives defaultValue.
std::int32_t StrToIntDef(std::string_view text, std::int32_t defaultValue);

class TIniFile {
 public:
  // Longest value ReadString returns, in bytes (never cutting a UTF-8 character).
  static constexpr std::size_t kMaxValueLength = 2047;

  explicit TIniFile(std::string fileName);

  const std::string& FileName() const { return fileName_; }

  // The value trimmed of blanks, without a pair of enclosing double or single
  // quotes; defaultValue when the file, the section or the key is missing.
  // The file is read once and kept until the next write.
  std::string ReadString(std::string_view section, std::string_view ident, std::string_view defaultValue);
  std::int32_t ReadInteger(std::string_view section, std::string_view ident, std::int32_t defaultValue);
  // Any integer other than 0 is true; what is no integer gives defaultValue.
  bool ReadBool(std::string_view section, std::string_view ident, bool defaultValue);

  // Each write reads the file afresh and replaces it as a whole, atomically
  // and with its permissions kept; a value equal to the stored text is not
  // written again. A file the user may write in a folder that takes no new
  // file (so no temporary file) is overwritten in place instead; when that
  // write fails, the old content is written back. A refused write raises
  // framework::Exception naming the file and leaves the file as it was.
  void WriteString(std::string_view section, std::string_view ident, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view ident, std::int32_t value);
  void WriteBool(std::string_view section, std::string_view ident, bool value);

 private:
  struct Line {
    std::string text;  // without its line end
    std::string eol;   // "\r\n", "\n", or "" for a last line without one
  };
  struct Location;

  static std::vector<Line> Parse(std::string_view content);
  Location Find(std::string_view section, std::string_view ident) const;
  // Puts the key into lines_; false when it holds that value already.
  bool Store(std::string_view section, std::string_view ident, std::string_view value);
  void InsertLine(std::size_t at, std::string text);
  void LoadForReading();
  void Save(const std::string& content, const std::string& previous) const;
  [[noreturn]] void RaiseWriteError(const std::string& reason) const;

  std::string fileName_;
  std::vector<Line> lines_;
  bool loaded_ = false;
};

}  // namespace framework
