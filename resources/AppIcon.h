#pragma once
// The application's icon for menus and software centres: the system
// resources indicator's 16 x 16 picture (gauge with the gear emblem), scaled
// by whole pixels and centred, so it stays as crisp as the tray icons at
// every size.
#include <QImage>
#include <array>

namespace resources {

// The sizes the icon theme folders hold.
inline constexpr std::array kAppIconSizes{16, 22, 24, 32, 48, 64, 128, 256};

// A size x size picture (Format_ARGB32, transparent around the design); a
// null image below 16.
QImage DrawAppIcon(int size);

}  // namespace resources
