// DOS date and time values: decoding, text, and the encoding of the Linux
// identity provider that must decode back to the same calendar time.
#include <gtest/gtest.h>

#include <ctime>

#include "framework/FormatSettings.h"
#include "measure/DosDateTime.h"
#include "platform/linux/IdentityRegistry.h"

namespace {

// Packs a DOS value: year-1980 in bits 9 and up, month in bits 5..8 and day in bits 0..4 of the
// high word; hours, minutes and two-second units likewise in the low word. Dos(1998,9,26,9,25,10)
// gives date 18<<9|9<<5|26 = 0x253A and time 9<<11|25<<5|10 = 0x4B2A. Nothing is masked. The
// invalid cases below, such as month 13, hour 24, minute 60 and 30 two-second units, still fit
// their bit widths, so only the decoder's calendar checks reject them.
std::uint32_t Dos(int year, int month, int day, int hours, int minutes, int secondsField) {
  const auto date = static_cast<std::uint32_t>(((year - 1980) << 9) | (month << 5) | day);
  const auto time = static_cast<std::uint32_t>((hours << 11) | (minutes << 5) | secondsField);
  return (date << 16) | time;
}

TEST(DosDateTime, DecodesValidFieldsAndRejectsOutOfRange) {
  struct Case {
    const char* name;
    std::uint32_t value;
    bool valid;
  };
  // "latest" uses year offset 127, the largest the seven bits hold, and a seconds field of 29,
  // which means 58 seconds. "zero" fails because its month and day are 0.
  const Case cases[] = {
      {"stored example", 0x253A4B2A, true},
      {"zero", 0, false},
      {"earliest", Dos(1980, 1, 1, 0, 0, 0), true},
      {"latest", Dos(2107, 12, 31, 23, 59, 29), true},
      {"month 0", Dos(1998, 0, 1, 0, 0, 0), false},
      {"month 13", Dos(1998, 13, 1, 0, 0, 0), false},
      {"day 0", Dos(1998, 9, 0, 0, 0, 0), false},
      {"31 September", Dos(1998, 9, 31, 0, 0, 0), false},
      {"29 February of a leap year", Dos(2000, 2, 29, 0, 0, 0), true},
      {"29 February otherwise", Dos(1999, 2, 29, 0, 0, 0), false},
      {"hour 24", Dos(1998, 9, 26, 24, 0, 0), false},
      {"minute 60", Dos(1998, 9, 26, 9, 60, 0), false},
      {"58 seconds", Dos(1998, 9, 26, 9, 25, 29), true},
      {"60 seconds", Dos(1998, 9, 26, 9, 25, 30), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(measure::DecodeDosDateTime(c.value).has_value(), c.valid);
  }
  // 0x253A4B2A is the packed value traced at Dos above: 26 September 1998, 9:25 and 10 two-second
  // units, which is 20 seconds.
  const auto example = measure::DecodeDosDateTime(0x253A4B2A);
  ASSERT_TRUE(example);
  EXPECT_EQ(example->date, QDate(1998, 9, 26));
  EXPECT_EQ(example->time, QTime(9, 25, 20));
}

// The format settings are shared state, so they are copied first and restored at the end to keep
// later tests on the defaults.
TEST(DosDateTime, TextUsesTheLocaleFormatsAndDropsMidnight) {
  const framework::TFormatSettings saved = framework::FormatSettings();
  framework::FormatSettings().ShortDateFormat = QStringLiteral("d/M/yy");
  framework::FormatSettings().LongTimeFormat = QStringLiteral("h:mm:ss");
  // A seconds field of 3 is shown as 6 seconds. Only an exact 0:00:00 drops the time part: 0:00:02
  // keeps it. An invalid date such as 30 February gives empty text.
  EXPECT_EQ(measure::DosDateTimeText(Dos(2004, 3, 7, 8, 5, 3)), "7/3/04 8:05:06");
  EXPECT_EQ(measure::DosDateTimeText(Dos(2004, 3, 7, 0, 0, 0)), "7/3/04");
  EXPECT_EQ(measure::DosDateTimeText(Dos(2004, 3, 7, 0, 0, 1)), "7/3/04 0:00:02");
  EXPECT_EQ(measure::DosDateTimeText(Dos(2004, 2, 30, 8, 5, 3)), "");
  framework::FormatSettings() = saved;
}

// The same packed value is asked for again after each format change, and the new text is expected
// each time, so the cache must not return text built under the old formats.
TEST(DosDateTime, CachedTextFollowsValueAndFormats) {
  const framework::TFormatSettings saved = framework::FormatSettings();
  framework::FormatSettings().ShortDateFormat = QStringLiteral("dd.MM.yyyy");
  framework::FormatSettings().LongTimeFormat = QStringLiteral("HH:mm:ss");
  measure::DosDateTimeTextCache cache;
  EXPECT_EQ(cache.Text(0), "");
  EXPECT_EQ(cache.Text(0x253A4B2A), "26.09.1998 09:25:20");
  framework::FormatSettings().ShortDateFormat = QStringLiteral("yyyy-MM-dd");
  EXPECT_EQ(cache.Text(0x253A4B2A), "1998-09-26 09:25:20");
  framework::FormatSettings().LongTimeFormat = QStringLiteral("HH.mm");
  EXPECT_EQ(cache.Text(0x253A4B2A), "1998-09-26 09.25");
  // 0x253A0000 is the same date with every time field 0, which is midnight, so only the date is
  // shown.
  EXPECT_EQ(cache.Text(0x253A0000), "1998-09-26");
  EXPECT_EQ(cache.Text(0), "");
  framework::FormatSettings() = saved;
}

// Encoding runs from local calendar fields to a packed value and back. 21 seconds encodes like 20
// because the field counts two-second units. 23:59:58 on 31 December 2107 is the last value that
// can be encoded; 1979 and 2108 fall outside the seven-bit year range and give no value.
TEST(DosDateTime, CalendarEncodingDecodesToTheSameTime) {
  struct Case {
    int year, month, day, hours, minutes, seconds;
    std::optional<std::uint32_t> value;
  };
  const Case cases[] = {
      {1998, 9, 26, 9, 25, 20, 0x253A4B2Au},
      {1998, 9, 26, 9, 25, 21, 0x253A4B2Au},  // odd seconds are halved down
      {2107, 12, 31, 23, 59, 58, Dos(2107, 12, 31, 23, 59, 29)},
      {1979, 12, 31, 23, 59, 59, std::nullopt},
      {2108, 1, 1, 0, 0, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year);
    // Value-initialisation zeroes the fields that are not set below. tm_year counts from 1900 and
    // tm_mon from 0.
    std::tm local{};
    local.tm_year = c.year - 1900;
    local.tm_mon = c.month - 1;
    local.tm_mday = c.day;
    local.tm_hour = c.hours;
    local.tm_min = c.minutes;
    local.tm_sec = c.seconds;
    const auto value = platform::DosDateTimeFromCalendar(local);
    EXPECT_EQ(value, c.value);
    if (!value) continue;
    const auto decoded = measure::DecodeDosDateTime(*value);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->date, QDate(c.year, c.month, c.day));
    // c.seconds / 2 * 2 rounds down to even, for example 21 to 20, matching the halving done on
    // encode.
    EXPECT_EQ(decoded->time, QTime(c.hours, c.minutes, c.seconds / 2 * 2));
  }
}

}  // namespace
