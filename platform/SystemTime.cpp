/*
 * Converts between calendar fields and a count of 100-nanosecond ticks from 1601 by way of a day
 * count. DaysFromCivil and CivilFromDays number days from 0000-03-01 in 400-year eras, and
 * kDaysTo1601 shifts that count so 1601-01-01 is day zero. The range checks in
 * SystemTimeToFileTime and the year bound in FileTimeToSystemTime keep every count non-negative,
 * which the helpers' truncating divisions rely on.
 */
#include "platform/SystemTime.h"

namespace platform {

namespace {

constexpr std::int64_t kTicksPerMillisecond = 10000;
constexpr std::int64_t kMillisecondsPerDay = 86400000;
constexpr int kFirstYear = 1601;
constexpr int kLastYear = 30827;

constexpr bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must already be 1 to 12, since it indexes the table directly; 1900 gets 28 days in
  // February (a century not divisible by 400), 2000 gets 29.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 0000-03-01 based eras (Hinnant's civil calendar algorithms).
constexpr std::int64_t DaysFromCivil(int year, int month, int day) {
  // January and February count as months 13 and 14 of the year before, so the leap day falls at
  // the end of the shifted year and mp runs from March = 0 to February = 11.
  const int y = year - (month <= 2 ? 1 : 0);
  const int era = y / 400;  // years here are positive
  const int yoe = y - era * 400;
  const int mp = (month + 9) % 12;
  // The expression gives the days before each shifted month; for April (mp = 1), (153 + 2) / 5 =
  // 31, the days of March.
  const int doy = (153 * mp + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<std::int64_t>(era) * 146097 + doe;
}

void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
  const std::int64_t era = days / 146097;  // days here are positive
  const auto doe = static_cast<int>(days - era * 146097);
  const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int mp = (5 * doy + 2) / 153;
  day = doy - (153 * mp + 2) / 5 + 1;
  month = mp < 10 ? mp + 3 : mp - 9;
  year = static_cast<int>(era * 400) + yoe + (month <= 2 ? 1 : 0);
}

// For 1601-01-01: y = 1600, era = 4, yoe = 0, mp = 10, doy = 1532 / 5 = 306, so 4 * 146097 + 306 =
// 584694.
constexpr std::int64_t kDaysTo1601 = DaysFromCivil(kFirstYear, 1, 1);

}  // namespace

bool SystemTimeToFileTime(const SystemTime& time, std::int64_t& fileTime) {
  if (time.wYear < kFirstYear || time.wYear > kLastYear || time.wMonth < 1 || time.wMonth > 12 ||
      time.wDay < 1 || time.wDay > DaysInMonth(time.wYear, time.wMonth) || time.wHour > 23 ||
      time.wMinute > 59 || time.wSecond > 59 || time.wMilliseconds > 999)
    return false;
  const std::int64_t days = DaysFromCivil(time.wYear, time.wMonth, time.wDay) - kDaysTo1601;
  const std::int64_t ms = days * kMillisecondsPerDay + time.wHour * 3600000LL + time.wMinute * 60000LL +
                          time.wSecond * 1000LL + time.wMilliseconds;
  // Even the last millisecond of 30827 stays below the int64 maximum, so the multiplication cannot
  // overflow once the checks above pass.
  fileTime = ms * kTicksPerMillisecond;
  return true;
}

bool FileTimeToSystemTime(std::int64_t fileTime, SystemTime& time) {
  // Ticks before 1601 are refused, which also keeps every division below non-negative.
  if (fileTime < 0) return false;
  // Ticks below a whole millisecond are dropped.
  const std::int64_t ms = fileTime / kTicksPerMillisecond;
  const std::int64_t days = ms / kMillisecondsPerDay;
  std::int64_t rest = ms % kMillisecondsPerDay;
  int year = 0, month = 0, day = 0;
  CivilFromDays(days + kDaysTo1601, year, month, day);
  if (year > kLastYear) return false;
  time.wYear = static_cast<std::uint16_t>(year);
  time.wMonth = static_cast<std::uint16_t>(month);
  time.wDay = static_cast<std::uint16_t>(day);
  time.wDayOfWeek = static_cast<std::uint16_t>((days + 1) % 7);  // 1601-01-01 was a Monday
  time.wHour = static_cast<std::uint16_t>(rest / 3600000);
  rest %= 3600000;
  time.wMinute = static_cast<std::uint16_t>(rest / 60000);
  rest %= 60000;
  time.wSecond = static_cast<std::uint16_t>(rest / 1000);
  time.wMilliseconds = static_cast<std::uint16_t>(rest % 1000);
  return true;
}

}  // namespace platform
