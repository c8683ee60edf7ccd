#include "framework/LocalTime.h"

#include <ctime>

namespace framework {

QTime CurrentLocalTime() {
  static std::time_t zoneMinute = -1;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  if (now.tv_sec / 60 != zoneMinute) {
    ::tzset();
    zoneMinute = now.tv_sec / 60;
  }
  std::tm local{};
  if (!::localtime_r(&now.tv_sec, &local)) return QTime::currentTime();
  // A leap second (60) is not a time QTime holds.
  return QTime(local.tm_hour, local.tm_min, local.tm_sec < 60 ? local.tm_sec : 59,
               static_cast<int>(now.tv_nsec / 1000000));
}

}  // namespace framework
