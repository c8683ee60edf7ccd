// The indicators' text helpers on any bytes. STI is checked against the
// reading it documents: a strict integer parse that, while it stops at a
// character, deletes that character and starts again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "app/main/DisplaySettings.h"
#include "app/main/ValueText.h"
#include "framework/FormatSettings.h"

namespace {

constexpr std::int64_t kMagnitudeLimit = std::int64_t{1} << 31;
// The reference model deletes one character per round; longer texts only cost time.
constexpr std::size_t kModelMaxLength = 512;

int Digit(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct StrictParse {
  std::optional<std::int32_t> value;  // when the whole text was read
  std::size_t stop = 0;               // else the position it stopped at
};

// Blanks, one sign, a prefix "$", "x", "X", "0x" or "0X", then one or more
// digits to the end; runs of digits saturate beyond the 32-bit range.
StrictParse Strict(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  bool hex = false;
  if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i == s.size()) return {std::nullopt, i};
  std::int64_t magnitude = 0;
  for (; i < s.size(); ++i) {
    const int d = Digit(s[i], hex);
    if (d < 0) return {std::nullopt, i};
    magnitude = std::min(magnitude * (hex ? 16 : 10) + d, kMagnitudeLimit);
  }
  if (negative) return {static_cast<std::int32_t>(-magnitude), i};
  return {static_cast<std::int32_t>(std::min(magnitude, kMagnitudeLimit - 1)), i};
}

std::int32_t DeleteAndRetry(std::string text) {
  for (;;) {
    const StrictParse parse = Strict(text);
    if (parse.value) return *parse.value;
    if (parse.stop >= text.size()) return 0;  // nothing left to delete
    text.erase(parse.stop, 1);
  }
}

// The digits of a ValueConvert text, separators left out.
std::string DigitsOf(std::string_view text) {
  std::string digits;
  for (const char c : text)
    if ((c >= '0' && c <= '9') || c == '-') digits += c;
  return digits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const std::int32_t value = lumitrax::STI(text);
  if (size <= kModelMaxLength) FUZZ_CHECK(value == DeleteAndRetry(std::string(text)));

  const std::int64_t level = lumitrax::GetIconNumber(text);
  const std::int64_t off = level * 10 - value;
  FUZZ_CHECK(off >= -5 && off <= 5);
  if (off == 5 || off == -5) FUZZ_CHECK(level % 2 == 0);

  for (const char separator : {',', '.'}) {
    framework::FormatSettings().DecimalSeparator = separator;
    lumitrax::ConvertValues = false;
    const std::string plain = lumitrax::ValueConvert(text);
    FUZZ_CHECK(plain.size() > 3 && plain.substr(plain.size() - 3) == " KB");
    FUZZ_CHECK(DigitsOf(plain) == std::to_string(value));

    lumitrax::ConvertValues = true;
    const std::string converted = lumitrax::ValueConvert(text);
    const std::string_view unit = std::string_view(converted).substr(converted.size() - 3);
    FUZZ_CHECK(unit == (value > 1024000 ? " GB" : value > 1000 ? " MB" : " KB"));
    if (unit == " KB") FUZZ_CHECK(converted == plain);
  }
  return 0;
}
