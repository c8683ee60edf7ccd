#pragma once
// ASCII case folding for the names the system compares without regard to case
// (registry names, settings sections and keys, atom names): bytes outside A-Z,
// UTF-8 included, stay as they are.
#include <algorithm>
#include <string>
#include <string_view>

namespace platform {

constexpr char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string FoldAscii(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = FoldAscii(c);
  return folded;
}

constexpr bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  // Names mostly come in the same spelling: equal bytes need no folding.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return x == y || FoldAscii(x) == FoldAscii(y); });
}

}  // namespace platform
