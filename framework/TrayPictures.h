#pragma once
// A tray picture at every size trays ask for. Hosts want 16 to 64 px (and
// twice that at scale 2); a picture stretched by a fraction turns to mush, so
// each size is the design grown by a whole factor, without smoothing, and
// centred on a transparent canvas where the size is no multiple of it.
#include <array>

#include <QIcon>
#include <QImage>

namespace framework {

inline constexpr std::array<int, 6> kTrayPictureSizes{16, 22, 24, 32, 48, 64};

// The design at size x size pixels: grown by the largest whole factor that fits.
QImage CrispPicture(const QImage& design, int size);
// An icon holding the design at every tray size.
QIcon CrispTrayIcon(const QImage& design);

}  // namespace framework
