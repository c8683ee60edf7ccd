#include "tray/TrayLog.h"

namespace tray {
// Debug lines off by default: a user switches them on to see why no icon shows.
Q_LOGGING_CATEGORY(lcTray, "lumitrax.tray", QtInfoMsg)
}  // namespace tray
