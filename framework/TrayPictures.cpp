#include "framework/TrayPictures.h"

#include <algorithm>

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

QIcon CrispTrayIcon(const QImage& design) {
  QIcon icon;
  for (int size : kTrayPictureSizes) icon.addPixmap(QPixmap::fromImage(CrispPicture(design, size)));
  return icon;
}

}  // namespace framework
