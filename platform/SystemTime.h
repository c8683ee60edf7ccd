#pragma once
// SYSTEMTIME and FILETIME as the Win32 conversions see them: a calendar time in
// UTC with millisecond resolution, and a count of 100-nanosecond intervals
// since 1601-01-01 00:00 UTC (proleptic Gregorian calendar).
#include <cstdint>

namespace platform {

struct SystemTime {
  std::uint16_t wYear = 0;
  std::uint16_t wMonth = 0;  // 1 to 12
  std::uint16_t wDayOfWeek = 0;  // 0 = Sunday; ignored by SystemTimeToFileTime
  std::uint16_t wDay = 0;
  std::uint16_t wHour = 0;
  std::uint16_t wMinute = 0;
  std::uint16_t wSecond = 0;
  std::uint16_t wMilliseconds = 0;
};

// false, leaving fileTime untouched, when a field is out of range (years 1601
// to 30827, a real day of the month, 0:00:00.000 to 23:59:59.999).
bool SystemTimeToFileTime(const SystemTime& time, std::int64_t& fileTime);

// false, leaving time untouched, for a negative count or one past year 30827.
bool FileTimeToSystemTime(std::int64_t fileTime, SystemTime& time);

}  // namespace platform
