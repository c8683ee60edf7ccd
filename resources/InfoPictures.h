#pragma once
// The info window's pictures, drawn in code at their controls' exact sizes:
// 24-bit colour, opaque, shown unscaled. The face already holds every other
// picture in its place, so the window looks whole even before they are laid on.
#include <QImage>
#include <QPoint>
#include <QSize>

namespace resources {

inline constexpr QSize kInfoFaceSize{368, 373};        // imgOK
inline constexpr QSize kInfoTitleStripSize{326, 14};   // Image1
inline constexpr QSize kInfoBoxSize{13, 13};           // Image2, Image3
inline constexpr QSize kInfoOkButtonSize{78, 26};      // btnOKdown, btnOKup
inline constexpr QSize kInfoMakerLogoSize{259, 35};    // Image4

// Where the face expects the other pictures and the memo (client coordinates).
inline constexpr QPoint kInfoTitleStripAt{21, 4};
inline constexpr QPoint kInfoCloseBoxAt{4, 4};
inline constexpr QPoint kInfoShadeBoxAt{351, 4};
inline constexpr QPoint kInfoOkButtonAt{276, 319};
inline constexpr QPoint kInfoMakerLogoAt{3, 317};
inline constexpr QPoint kInfoMemoAt{16, 80};
inline constexpr QSize kInfoMemoSize{289, 225};
// The memo's colour, and the light area of the face behind it.
inline constexpr int kInfoMemoGrey = 222;

// imgOK: the whole face: striped title bar with the title, the program's icon
// with name and version, the maker's brand, the light area behind the memo,
// and the places of the logo and the OK button.
QImage InfoFacePicture();
// Image1: the striped title strip with "Lumitrax" in its middle.
QImage InfoTitleStripPicture();
// Image2: a plain square box.
QImage InfoCloseBoxPicture();
// Image3: a square box divided by a bar.
QImage InfoShadeBoxPicture();
// btnOKdown: the OK button pressed (darker face).
QImage InfoOkPressedPicture();
// btnOKup: the OK button raised.
QImage InfoOkRaisedPicture();
// Image4: the maker's logo.
QImage InfoMakerLogoPicture();

}  // namespace resources
