#pragma once
// The tray's trace: which tray the icons went to and why, what a host read,
// where and at what size they docked. Silent unless switched on:
//   QT_LOGGING_RULES='lumitrax.tray.debug=true' lumitrax
#include <QLoggingCategory>

namespace tray {
Q_DECLARE_LOGGING_CATEGORY(lcTray)
}  // namespace tray
