#include "app/main/ValueText.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "app/main/DisplaySettings.h"
#include "framework/FormatSettings.h"

namespace lumitrax {
namespace {

// The magnitude of the smallest signed 32-bit integer; larger runs of digits
// stop growing here.
constexpr std::int64_t kMagnitudeLimit = std::int64_t{1} << 31;

int DigitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The integer nearest to numerator / denominator (denominator > 0); an exact
// half goes to the even neighbour.
std::int64_t DivideRoundHalfEven(std::int64_t numerator, std::int64_t denominator) {
  std::int64_t quotient = numerator / denominator;
  std::int64_t remainder = numerator % denominator;
  if (remainder < 0) {
    --quotient;
    remainder += denominator;
  }
  if (2 * remainder > denominator || (2 * remainder == denominator && quotient % 2 != 0)) ++quotient;
  return quotient;
}

// Groups of three digits joined by separator; '\0' joins none.
void AppendGrouped(std::string& out, std::int64_t value, char separator) {
  if (value < 0) out += '-';
  std::array<char, 24> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value < 0 ? -value : value).ptr;
  const auto count = end - digits.data();
  for (std::ptrdiff_t i = 0; i < count; ++i) {
    if (separator != '\0' && i > 0 && (count - i) % 3 == 0) out += separator;
    out += digits[static_cast<std::size_t>(i)];
  }
}

}  // namespace

std::int32_t STI(std::string_view text) {
  // A strict parse that deletes the first character it stops at and starts
  // again ends with the text of the characters it never stopped at, so one
  // scan that passes over those characters gives the same number. The parse's
  // one look-ahead, "0" then "x" as hexadecimal prefix, may meet an "x" that
  // followed the "0" only after deletions: a lone leading "0" still turns into
  // the prefix when an "x" comes.
  enum class Stage { Start, Signed, Digits };
  Stage stage = Stage::Start;
  bool negative = false;
  bool hex = false;
  int digits = 0;
  std::int64_t magnitude = 0;
  for (const char c : text) {
    switch (stage) {
      case Stage::Start:
        if (c == ' ') continue;
        if (c == '+' || c == '-') {
          negative = c == '-';
          stage = Stage::Signed;
          continue;
        }
        [[fallthrough]];
      case Stage::Signed:
        if (c == '$' || c == 'x' || c == 'X') {
          hex = true;
          stage = Stage::Digits;
          continue;
        }
        break;
      case Stage::Digits:
        if (!hex && digits == 1 && magnitude == 0 && (c == 'x' || c == 'X')) {
          hex = true;
          digits = 0;
          continue;
        }
        break;
    }
    const int digit = DigitValue(c, hex);
    if (digit < 0) continue;
    stage = Stage::Digits;
    ++digits;
    magnitude = std::min(magnitude * (hex ? 16 : 10) + digit, kMagnitudeLimit);
  }
  if (negative) return static_cast<std::int32_t>(-magnitude);
  return static_cast<std::int32_t>(std::min(magnitude, kMagnitudeLimit - 1));
}

std::int32_t GetIconNumber(std::string_view text) {
  return static_cast<std::int32_t>(DivideRoundHalfEven(STI(text), 10));
}

std::string ValueConvert(std::string_view text) {
  const std::int64_t kilobytes = STI(text);
  std::int64_t tenths = 0;  // of a MB or GB
  const char* unit = " KB";
  bool converted = false;
  if (ConvertValues && kilobytes > 1024000) {
    tenths = DivideRoundHalfEven(kilobytes, 102400);
    unit = " GB";
    converted = true;
  } else if (ConvertValues && kilobytes > 1000) {
    tenths = DivideRoundHalfEven(kilobytes * 10, 1024);
    unit = " MB";
    converted = true;
  }
  const char decimal = framework::FormatSettings().DecimalSeparator;
  // Thousands take "." everywhere, as log readers expect. A KB figure is a
  // whole number, so it cannot be misread; beside a decimal "." a grouped MB
  // or GB figure could ("1.000 MB"), so there its integer part stays whole.
  const char thousands = converted && decimal == '.' ? '\0' : '.';

  std::string out;  // short enough to stay in the string itself
  AppendGrouped(out, converted ? tenths / 10 : kilobytes, thousands);
  if (converted && tenths % 10 != 0) {
    out += decimal;
    out += static_cast<char>('0' + tenths % 10);
  }
  out += unit;
  return out;
}

}  // namespace lumitrax
