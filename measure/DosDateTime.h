#pragma once
// DOS date and time in one 32-bit value: the date in the upper 16 bits (years
// since 1980 in bits 15-9, month 8-5, day 4-0), the time in the lower 16
// (hours 15-11, minutes 10-5, seconds halved 4-0).
#include <cstdint>
#include <optional>
#include <string>

#include "framework/FormatSettings.h"  // the date, time and format types the text is made with

namespace measure {

struct DosDateTime {
  QDate date;
  QTime time;
};

// Empty when a field is out of range (month 0 or 13, day 31 in a 30-day
// month, hour 24, minute 60, seconds field 30 and up, ...).
std::optional<DosDateTime> DecodeDosDateTime(std::uint32_t value);

// The locale's short date, a blank and its long time; the date alone when the
// time is exactly midnight; empty when the value is no valid date.
std::string DosDateTimeText(std::uint32_t value);

// DosDateTimeText for a value read on every timer tick: the text is made
// again only when the value or the locale's formats have changed.
class DosDateTimeTextCache {
 public:
  const std::string& Text(std::uint32_t value);

 private:
  std::optional<std::uint32_t> value_;
  QString shortDateFormat_;
  QString longTimeFormat_;
  std::string text_;
};

}  // namespace measure
