#pragma once
// The indicators' 22 bar pictures of 16 x 16 pixels: a sunken gauge in the
// upper right whose bar rises from the bottom in tenths, and an emblem in the
// lower left that tells the indicators apart. Pictures 0..10 show the free
// amount (a red top means little left), 11..21 the used amount (a red top
// means much in use). Pure drawing, in the colours of the 16-colour palette.
#include <QImage>
#include <QRgb>

namespace framework {
class TImageList;
}

namespace resources {

enum class Emblem { Gear, Floppy, MemoryChip, Processor };

// The 16-colour system palette.
namespace palette {
constexpr QRgb Black = 0xFF000000;
constexpr QRgb Maroon = 0xFF800000;
constexpr QRgb Green = 0xFF008000;
constexpr QRgb Olive = 0xFF808000;
constexpr QRgb Navy = 0xFF000080;
constexpr QRgb Purple = 0xFF800080;
constexpr QRgb Teal = 0xFF008080;
constexpr QRgb Silver = 0xFFC0C0C0;
constexpr QRgb Grey = 0xFF808080;
constexpr QRgb Red = 0xFFFF0000;
constexpr QRgb Lime = 0xFF00FF00;
constexpr QRgb Yellow = 0xFFFFFF00;
constexpr QRgb Blue = 0xFF0000FF;
constexpr QRgb Fuchsia = 0xFFFF00FF;
constexpr QRgb Aqua = 0xFF00FFFF;
constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Transparent = 0x00000000;
}  // namespace palette

constexpr int kBarPictureCount = 22;
constexpr int kUsedSetStart = 11;

// Picture index (0..21) with its emblem, Format_ARGB32; a null image for
// another index.
QImage DrawBarPicture(Emblem emblem, int index);
// The same picture drawn for a tray slot of size x size pixels (16, 22 or 24):
// the gauge takes the full height, each tenth whole rows, the emblem its own
// pixels. A null image for another size: those are whole multiples of the
// 16 or 22 px picture (framework/TrayPictures.h).
QImage DrawBarPicture(Emblem emblem, int index, int size);
// The emblem alone, centred on a transparent 16 x 16 picture.
QImage DrawEmblem(Emblem emblem);
// Appends the 22 pictures in index order, each with its drawings for the
// larger slots.
void FillIndicatorImageList(framework::TImageList& list, Emblem emblem);

}  // namespace resources
