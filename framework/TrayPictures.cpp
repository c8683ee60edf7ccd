#include "framework/TrayPictures.h"

#include <algorithm>
#include <cmath>

#include <QPixmap>

namespace framework {

QImage CrispPicture(const QImage& design, int size) {
  const QImage source = design.convertToFormat(QImage::Format_ARGB32);
  const int factor = std::max(1, std::min(size / std::max(1, source.width()), size / std::max(1, source.height())));
  QImage canvas(size, size, QImage::Format_ARGB32);
  canvas.fill(Qt::transparent);
  const int left = (size - source.width() * factor) / 2;
  const int top = (size - source.height() * factor) / 2;
  for (int y = 0; y < source.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    for (int dy = 0; dy < factor; ++dy) {
      const int row = top + y * factor + dy;
      if (row < 0 || row >= size) continue;
      auto* out = reinterpret_cast<QRgb*>(canvas.scanLine(row));
      for (int x = 0; x < source.width(); ++x)
        for (int dx = 0; dx < factor; ++dx) {
          const int column = left + x * factor + dx;
          if (column >= 0 && column < size) out[column] = in[x];
        }
    }
  }
  return canvas;
}

QImage SlotSource(const QImage& design, const PictureAtSize& drawn, int size) {
  const int unit = std::max(1, design.width());
  if (size % unit == 0 || !drawn) return design;
  for (int factor = 1; factor * unit < size; ++factor) {
    if (size % factor != 0) continue;
    QImage part = drawn(size / factor);
    if (part.width() == size / factor && part.height() == size / factor) return part;
  }
  return design;
}

QIcon CrispTrayIcon(const QImage& design, bool darkPanel, const PictureAtSize& drawn) {
  QIcon icon;
  for (int size : kTrayPictureSizes) {
    // Outlined before it grows: a grown picture stays a whole multiple of its
    // source, outline included, so a host that halves the 44 px picture gets
    // the 22 px one back.
    const QImage source = SlotSource(design, drawn, size);
    icon.addPixmap(QPixmap::fromImage(CrispPicture(darkPanel ? OutlinedForDarkPanel(source) : source, size)));
  }
  return icon;
}

std::span<const int> OfferedTraySizes(bool wayland) {
  static constexpr std::array<int, 5> kX11{16, 22, 24, 32, 44};
  if (wayland) return kTrayPictureSizes;
  return kX11;
}

int SlotPictureSize(int slot) {
  int fits = kTrayPictureSizes.front();
  for (int size : kTrayPictureSizes)
    if (size <= slot) fits = size;
  return fits;
}

QString TrayThemeFolder::Name() const {
  const QString side = QString::number(size);
  return side + QLatin1Char('x') + side + (scale == 1 ? QString() : QStringLiteral("@%1").arg(scale)) + QStringLiteral("/apps");
}

std::vector<TrayThemeFolder> TrayThemeFolders() {
  constexpr int kSmallest = kTrayPictureSizes.front(), kLargest = kTrayPictureSizes.back();
  std::vector<TrayThemeFolder> folders;
  for (int slot = kSmallest; slot <= kLargest; slot += 2) folders.push_back({slot, 1, SlotPictureSize(slot)});
  folders.push_back({22, 2, 44});
  return folders;
}

QByteArray TrayThemeIndex() {
  QByteArray index = "[Icon Theme]\nName=hicolor\nDirectories=";
  QByteArray sections;
  for (const TrayThemeFolder& folder : TrayThemeFolders()) {
    const QByteArray name = folder.Name().toLatin1();
    if (!index.endsWith('=')) index += ',';
    index += name;
    sections += "\n[" + name + "]\nSize=" + QByteArray::number(folder.size) + "\nScale=" + QByteArray::number(folder.scale) +
                "\nType=Fixed\n";
  }
  return index + '\n' + sections;
}

namespace {

double Luminance(QRgb colour) {
  auto linear = [](int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) + 0.0722 * linear(qBlue(colour));
}

// Silver: light on black, and still of the pictures' own palette.
constexpr QRgb kOutline = 0xFFC0C0C0;

}  // namespace

double ContrastRatio(QRgb a, QRgb b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QImage OutlinedForDarkPanel(const QImage& picture) {
  const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
  QImage outlined = source;
  const int width = source.width(), height = source.height();
  auto dark = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    const QRgb pixel = source.pixel(x, y);
    return qAlpha(pixel) != 0 && ContrastRatio(pixel, qRgb(0, 0, 0)) < kDarkPanelContrast;
  };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool transparent = qAlpha(source.pixel(x, y)) == 0;
      const bool onEdge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
      bool touchesDark = false;
      for (int dy = -1; dy <= 1 && !touchesDark; ++dy)
        for (int dx = -1; dx <= 1 && !touchesDark; ++dx) touchesDark = (dx || dy) && dark(x + dx, y + dy);
      if ((transparent && touchesDark) || (onEdge && dark(x, y))) outlined.setPixel(x, y, kOutline);
    }
  return outlined;
}

}  // namespace framework
