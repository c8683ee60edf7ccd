#pragma once
// A tray picture at every size trays ask for. Hosts want 16 to 64 px (and
// twice that at scale 2); a picture stretched by a fraction turns to mush, so
// each size is either a picture drawn for it or a picture grown by a whole
// factor, without smoothing.
#include <array>
#include <functional>
#include <span>
#include <vector>

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QString>

namespace framework {

// Every size a tray icon holds: 22 and 24 are the common slots, 44 the 22 px
// slot at scale 2.
inline constexpr std::array<int, 7> kTrayPictureSizes{16, 22, 24, 32, 44, 48, 64};

// The picture drawn for a slot of size x size pixels, or a null image where
// none is drawn for that size.
using PictureAtSize = std::function<QImage(int size)>;

// The design at size x size pixels: grown by the largest whole factor that fits.
QImage CrispPicture(const QImage& design, int size);
// What the picture for a slot of size x size pixels grows from: the design
// where a whole factor of it fills the slot; else the picture drawn for the
// slot, or for a whole part of it; else the design (grown as far as it fits,
// centred).
QImage SlotSource(const QImage& design, const PictureAtSize& drawn, int size);
// An icon holding the picture at every tray size; for a dark panel each size
// gets the outline below.
QIcon CrispTrayIcon(const QImage& design, bool darkPanel = false, const PictureAtSize& drawn = {});

// The sizes a StatusNotifierItem offers its host. Hosts pick by rules of their
// own and scale what they pick with smoothing: the XFCE panel and waybar take
// the largest and bring it down to their slot (both look the picture up by
// name first, see TrayThemeFolders); Plasma, LXQt and GNOME's extension take
// the smallest not below their slot. So the largest is a whole multiple of the
// common slots of the hosts that scale it down: 44 on X11 (XFCE's 22 px), 64
// on Wayland (waybar's 16 px).
std::span<const int> OfferedTraySizes(bool wayland);

// The size of the picture a slot of size x size pixels shows whole and
// unscaled: the largest size the icon holds that fits, the design where none
// does.
int SlotPictureSize(int slot);

// One folder of the icon theme the items' pictures are also written to: hosts
// that find a picture by name (the XFCE panel, MATE, LXQt, Cinnamon, waybar,
// GNOME's extension) take the folder for their slot, by the theme's index or
// by the standard folder names of the hicolor theme. Each holds the picture
// for its slot at its own size: GTK shows a fixed-size folder's picture
// unscaled, and XFCE centres one smaller than the slot.
struct TrayThemeFolder {
  int size;     // the slot, in units of scale
  int scale;
  int picture;  // pixels
  // "22x22/apps", "22x22@2/apps": the hicolor theme's names
  QString Name() const;
};
// Every even slot from 16 to 64 (XFCE's slots are even), and the 22 px slot at
// scale 2 for the hosts that read the system's hicolor index, which has no
// 44 px folder.
std::vector<TrayThemeFolder> TrayThemeFolders();
// The theme's index.theme: every folder of a fixed size.
QByteArray TrayThemeIndex();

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
