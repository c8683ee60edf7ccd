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
// An icon holding the design at every tray size; for a dark panel each size
// gets the outline below.
QIcon CrispTrayIcon(const QImage& design, bool darkPanel = false);

// The contrast ratio of two opaque colours, 1 to 21 (relative luminance, as
// the accessibility guidelines measure it).
double ContrastRatio(QRgb a, QRgb b);
// Colours darker than this against black vanish on a dark panel.
inline constexpr double kDarkPanelContrast = 3.0;
// The picture with a one-pixel light outline around whatever is too dark for a
// black panel: the transparent pixels touching it turn light, and where it
// reaches the picture's edge its own edge pixels do.
QImage OutlinedForDarkPanel(const QImage& picture);

}  // namespace framework
