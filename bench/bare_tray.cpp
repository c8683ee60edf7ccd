// The memory baseline for compare-conky.sh: a bare Qt Widgets program with four
// 16 x 16 tray icons and a tooltip each, and nothing else. It runs until it is
// ended by a signal.
#include <QApplication>
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <array>
#include <memory>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  std::array<std::unique_ptr<QSystemTrayIcon>, 4> icons;
  const QColor colours[] = {Qt::red, Qt::yellow, Qt::green, Qt::blue};
  for (std::size_t i = 0; i < icons.size(); ++i) {
    QPixmap picture(16, 16);
    picture.fill(colours[i]);
    icons[i] = std::make_unique<QSystemTrayIcon>(QIcon(picture));
    icons[i]->setToolTip(QStringLiteral("bare tray icon %1").arg(i + 1));
    icons[i]->show();
  }
  return QApplication::exec();
}
