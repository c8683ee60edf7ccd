// The baseline of compare-conky.sh and desktop-cost.sh: a plain Qt Widgets
// program that does what Lumitrax does with the least code. Every interval it
// reads the same procfs files (support/MinimalTick, $HOST_PROC or /proc), and
// it shows four tray icons, each with a tooltip set when its text changes and
// a 16 x 16 bar picture set when its level (in tenths) changes. It runs until a
// signal ends it.
//
// Usage: bare_tray [interval in ms, default 500]
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

#include <array>
#include <cstdlib>
#include <memory>

#include "bench/support/MinimalTick.h"

namespace {

constexpr int kLevels = 11;

QIcon BarPicture(QRgb colour, int level) {
  QImage picture(16, 16, QImage::Format_ARGB32);
  picture.fill(qRgb(0, 0, 128));
  for (int y = 15; y > 15 - level - level / 2; --y)
    for (int x = 2; x < 14; ++x) picture.setPixel(x, y, colour);
  return QIcon(QPixmap::fromImage(picture));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  const int interval = argc > 1 ? std::atoi(argv[1]) : 500;
  const char* procRoot = std::getenv("HOST_PROC");
  bench::MinimalTick reader(procRoot && *procRoot ? procRoot : "/proc", "");

  const QRgb colours[] = {qRgb(255, 0, 0), qRgb(255, 255, 0), qRgb(0, 255, 0), qRgb(0, 255, 255)};
  std::array<std::array<QIcon, kLevels>, 4> pictures;
  std::array<std::unique_ptr<QSystemTrayIcon>, 4> icons;
  std::array<int, 4> levels{};
  std::array<QString, 4> tips;
  for (std::size_t i = 0; i < icons.size(); ++i) {
    for (int level = 0; level < kLevels; ++level) pictures[i][static_cast<std::size_t>(level)] = BarPicture(colours[i], level);
    icons[i] = std::make_unique<QSystemTrayIcon>();
    levels[i] = -1;
  }

  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    reader.Run();
    for (std::size_t i = 0; i < icons.size(); ++i) {
      const int indicator = static_cast<int>(i);
      const int level = (reader.UsedPercent(indicator) + 5) / 10;
      if (level != levels[i]) {
        levels[i] = level;
        icons[i]->setIcon(pictures[i][static_cast<std::size_t>(level < 0 ? 0 : level > 10 ? 10 : level)]);
      }
      const QString tip = QString::fromUtf8(reader.Tooltip(indicator));
      if (tip != tips[i]) {
        tips[i] = tip;
        icons[i]->setToolTip(tip);
      }
      if (!icons[i]->isVisible()) icons[i]->show();
    }
  });
  timer.start(interval);
  return QApplication::exec();
}
