#pragma once
// The local time of day now, as the measurement log stamps its lines.
#include <QTime>

namespace framework {

// Now, to the millisecond, in the system's time zone. QTime::currentTime looks
// the zone up afresh on every call (a status query of the zone file each
// time, several per tick); this looks it up when the minute changes, so a
// change of the system's zone shows within a minute.
QTime CurrentLocalTime();

}  // namespace framework
