/*
 * Checks STI, which pulls a saturating 32-bit integer out of a display text, against tables of
 * texts and against DeleteAndRetrySti. DeleteAndRetrySti is a plain reference: it parses the text
 * and, while the parse stops short, deletes the character it stopped at and parses again. The
 * tables cover snapshot texts, deleted characters, hexadecimal prefixes, texts without a number
 * and values beyond the int32 range. Two further tests compare STI with the reference on every
 * text of up to six characters over an eight-letter alphabet and on 100000 random texts of up to
 * 40 characters.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "app/main/ValueText.h"

namespace {

using lumitrax::STI;

// The saturation bounds: a value above the int32 range comes back as kMax, one below it as kMin.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

struct StiCase {
  const char* text;
  std::int32_t expected;
};

class StiTable : public testing::TestWithParam<StiCase> {};

// The text goes into the failure message, so a failing row names its input.
TEST_P(StiTable, ExtractsTheInteger) { EXPECT_EQ(STI(GetParam().text), GetParam().expected) << GetParam().text; }

INSTANTIATE_TEST_SUITE_P(SnapshotTexts, StiTable,
                         testing::Values(StiCase{"85 %", 85}, StiCase{"100 %", 100}, StiCase{"0 %", 0},
                                         StiCase{"-12", -12}, StiCase{"123456 KB", 123456},
                                         StiCase{"131072 KB", 131072}, StiCase{"98304", 98304}));

// The characters that stop the parse are deleted one by one; what is left
// is parsed again, blanks and sign and prefix included.
INSTANTIATE_TEST_SUITE_P(DeletedCharacters, StiTable,
                         testing::Values(StiCase{"   42", 42}, StiCase{"+7", 7}, StiCase{"- 12", -12},
                                         StiCase{"1 2 3", 123}, StiCase{"a 5", 5}, StiCase{"5-3", 53},
                                         StiCase{"--4", -4}, StiCase{"12 AB", 12}, StiCase{"007", 7},
                                         StiCase{"1.024 KB", 1024}));

// Traced through the reference, "x1f KB" stops at the blank, which is deleted, then at "K",
// leaving "x1fB", which is read as hexadecimal 0x1fB, 507.
INSTANTIATE_TEST_SUITE_P(Hexadecimal, StiTable,
                         testing::Values(StiCase{"$1F", 31}, StiCase{"0x10", 16}, StiCase{"0X10", 16},
                                         StiCase{"x ff", 255}, StiCase{"-$10", -16},
                                         // "0" and "x" meet once the blank is gone
                                         StiCase{"0 x10", 16},
                                         // "B" is a hexadecimal digit, "K" and the blank are not
                                         StiCase{"x1f KB", 0x1fB}, StiCase{"00x5", 5}, StiCase{"$0x5", 5}));

// Each text here is left with nothing after its blanks, sign and prefix once the other characters
// are deleted: "- x" loses its blank, and "-x" is then a sign and a prefix with no digits.
INSTANTIATE_TEST_SUITE_P(NoNumberGivesZero, StiTable,
                         testing::Values(StiCase{"", 0}, StiCase{"   ", 0}, StiCase{"-", 0}, StiCase{"+", 0},
                                         StiCase{"%", 0}, StiCase{"KB", 0}, StiCase{"abc", 0}, StiCase{"$", 0},
                                         StiCase{"0x", 0}, StiCase{"- x", 0}));

// "2147483648" reaches 2^31 and is cut to kMax, while "-2147483648" is exactly kMin; longer runs
// stay clamped at 2^31 however many digits follow.
INSTANTIATE_TEST_SUITE_P(Saturates, StiTable,
                         testing::Values(StiCase{"2147483647", kMax}, StiCase{"2147483648", kMax},
                                         StiCase{"99999999999 KB", kMax}, StiCase{"-2147483648", kMin},
                                         StiCase{"-2147483649", kMin}, StiCase{"-99999999999", kMin},
                                         StiCase{"$7FFFFFFF", kMax}, StiCase{"$FFFFFFFFFFFF", kMax},
                                         StiCase{"-$FFFFFFFFFFFF", kMin}));

TEST(Sti, ThousandDigitRunSaturates) {
  // A thousand digits overflow any fixed-width accumulator, so this shows that the magnitude is
  // clamped as it grows, not once at the end.
  EXPECT_EQ(STI(std::string(1000, '9')), kMax);
  EXPECT_EQ(STI("-" + std::string(1000, '7') + " KB"), kMin);
}

TEST(Sti, ReadsOnlyTheGivenView) {
  const std::string text = "12345";
  // Only "12" is passed, and reading on into "345" would give 12345.
  EXPECT_EQ(STI(std::string_view(text).substr(0, 2)), 12);
}

// The straightforward form: parse the whole text; on failure delete the
// character the parse stopped at and try again.
std::int32_t DeleteAndRetrySti(std::string text) {
  // 2^31 is the largest magnitude needed: it is kMin's magnitude, and positive results are cut to
  // 2^31 - 1 at the end.
  constexpr std::int64_t limit = std::int64_t{1} << 31;
  for (;;) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    // At most one sign is taken; a second one, as in "--4", stops the digit loop and is deleted on
    // the next round.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    // The "0x" form needs two characters, so a lone "0" stays a decimal digit.
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
      base = 16;
      ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
      base = 16;
      i += 2;
    }
    // Reached once every character after the blanks, sign and prefix has been deleted, as with "-"
    // or "0x"; an empty text ends here at once.
    if (i == text.size()) return 0;  // nothing left to delete: no number in the text
    std::int64_t magnitude = 0;
    std::size_t stop = text.size();
    for (; i < text.size(); ++i) {
      const char c = text[i];
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      if (digit < 0) {
        stop = i;
        break;
      }
      // Clamping at each step keeps magnitude at most 2^31, so magnitude * 16 + 15 never overflows
      // int64.
      magnitude = std::min(magnitude * base + digit, limit);
    }
    if (stop == text.size()) {
      // A negative magnitude of up to 2^31 fits int32 as it is; a positive one is cut to 2^31 - 1.
      return static_cast<std::int32_t>(negative ? -magnitude : std::min(magnitude, limit - 1));
    }
    // Because each retry parses from the start, blanks, signs and prefixes can form anew: "0 x10"
    // becomes "0x10", which is read as 16.
    text.erase(stop, 1);
  }
}

TEST(Sti, EqualsDeleteAndRetryOnEveryShortText) {
  // One letter of each kind: blank, sign, zero, digit, prefix letter, prefix
  // sign, hexadecimal-only digit, never a digit.
  const std::string alphabet = " -07x$aK";
  std::string text;
  std::size_t checked = 0;
  // Odometer over all texts of length 0..6 from the alphabet.
  for (std::size_t length = 0; length <= 6; ++length) {
    std::vector<std::size_t> digits(length, 0);
    for (;;) {
      text.assign(length, ' ');
      for (std::size_t k = 0; k < length; ++k) text[k] = alphabet[digits[k]];
      // ASSERT stops at the first mismatch instead of reporting thousands of them.
      ASSERT_EQ(STI(text), DeleteAndRetrySti(text)) << '"' << text << '"';
      ++checked;
      // The indices count in base 8, lowest first. A carry runs on while a digit wraps to 0, and a
      // carry out of the last digit means every text of this length has been tried. Length 0 tests
      // the empty text once.
      std::size_t k = 0;
      while (k < length && ++digits[k] == alphabet.size()) digits[k++] = 0;
      if (k == length) break;
    }
  }
  // 1 + 8 + 64 + 512 + 4096 + 32768 + 262144 = 299593, the count of texts of lengths 0 to 6 over
  // eight letters.
  EXPECT_EQ(checked, 299593u);
}

TEST(Sti, EqualsDeleteAndRetryOnLongRandomTexts) {
  // Adds '+', 'X', more digits and hexadecimal letters, and characters that never parse, so longer
  // digit runs and more mixtures occur than in the exhaustive test.
  const std::string alphabet = " +-0123456789abcdefxX$%KBG,.";
  // A fixed seed makes every run draw the same texts, so a failure repeats.
  std::mt19937 random(20240601);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<std::size_t> length(0, 40);
  for (int n = 0; n < 100000; ++n) {
    std::string text(length(random), ' ');
    for (char& c : text) c = alphabet[pick(random)];
    ASSERT_EQ(STI(text), DeleteAndRetrySti(text)) << '"' << text << '"';
  }
}

}  // namespace
