// The items' pictures by name: the icon theme in the runtime folder holds each
// picture shown at every slot size, hard-linked where folders share one, and
// lets it go with the last item that shows it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <memory>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTest>

#include "framework/TrayPictures.h"
#include "support/PrivateBus.h"
#include "tray/SniIconTheme.h"
#include "tray/StatusNotifierItem.h"

namespace {

QImage Filled(QRgb colour) {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(colour);
  image.setPixel(0, 0, qRgb(1, 2, 3));  // one pixel of its own, to tell a shifted picture
  return image;
}

QString File(const framework::TrayThemeFolder& folder, const QString& name) {
  return tray::SniIconTheme::Instance().Path() + QStringLiteral("/hicolor/") + folder.Name() + QLatin1Char('/') + name +
         QStringLiteral(".png");
}

bool AnyFileOf(const QString& name) {
  for (const auto& folder : framework::TrayThemeFolders())
    if (QFileInfo::exists(File(folder, name))) return true;
  return false;
}

TEST(SniIconTheme, LivesInTheRuntimeFolderWithAnIndexHostsRead) {
  const QString path = tray::SniIconTheme::Instance().Path();
  ASSERT_FALSE(path.isEmpty()) << "the tests run with XDG_RUNTIME_DIR set";
  EXPECT_TRUE(path.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR") + QLatin1Char('/')));
  EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions())
      << "private to the user";
  QFile index(path + QStringLiteral("/hicolor/index.theme"));
  ASSERT_TRUE(index.open(QIODevice::ReadOnly));
  EXPECT_EQ(index.readAll(), framework::TrayThemeIndex());
}

// Each folder holds the picture for its slot: the icon's own at its size, the
// same file (one inode) where folders share it, the design centred.
TEST(SniIconTheme, WritesThePictureForEverySlotOnceAndLinksTheRest) {
  const QIcon icon = framework::CrispTrayIcon(Filled(qRgb(200, 30, 30)));
  auto picture = tray::SniIconTheme::Instance().Add(QStringLiteral("lumitrax_test"), icon);
  ASSERT_TRUE(picture);
  EXPECT_EQ(QFileInfo(picture->themePath).canonicalFilePath(), QFileInfo(tray::SniIconTheme::Instance().Path()).canonicalFilePath())
      << "a path of its own to the one theme";
  std::map<int, ino_t> inodeOfPicture;
  for (const auto& folder : framework::TrayThemeFolders()) {
    const QString file = File(folder, picture->name);
    QImage written(file);
    ASSERT_FALSE(written.isNull()) << file.toStdString();
    EXPECT_EQ(written.size(), QSize(folder.picture, folder.picture)) << folder.Name().toStdString();
    EXPECT_EQ(written.convertToFormat(QImage::Format_ARGB32),
              icon.pixmap(QSize(folder.picture, folder.picture), 1.0).toImage().convertToFormat(QImage::Format_ARGB32))
        << folder.Name().toStdString();
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(file).constData(), &info), 0);
    const auto [known, fresh] = inodeOfPicture.emplace(folder.picture, info.st_ino);
    EXPECT_EQ(known->second, info.st_ino) << folder.Name().toStdString() << " holds a copy, not a link";
  }
  EXPECT_EQ(inodeOfPicture.size(), framework::kTrayPictureSizes.size());
  const QString written = picture->name;
  auto copy = picture;
  picture.reset();
  EXPECT_TRUE(AnyFileOf(written)) << "a copy of the name still holds the files";
  copy.reset();
  EXPECT_FALSE(AnyFileOf(written)) << "the last copy took the files with it";
}

// What a host reads over the bus.
QString Read(QDBusConnection& host, const tray::TStatusNotifierItem& item, const char* property) {
  QDBusMessage call = QDBusMessage::createMethodCall(item.ServiceName(), QStringLiteral("/StatusNotifierItem"),
                                                     QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  call.setArguments({QStringLiteral("org.kde.StatusNotifierItem"), QString::fromLatin1(property)});
  QDBusPendingCallWatcher answer(host.asyncCall(call));
  EXPECT_TRUE(QTest::qWaitFor([&] { return answer.isFinished(); }, 5000));
  return answer.reply().arguments().value(0).value<QDBusVariant>().variant().toString();
}

// The item names its picture when a host first asks; a new picture gets a new
// name (hosts cache by name), a picture shown before its old one, and the
// files go with the item.
TEST(SniIconTheme, AnItemNamesEachPictureItShowsWhenAHostAsks) {
  PrivateBus bus;
  ASSERT_TRUE(bus.Start());
  QDBusConnection host = bus.Connect("host");
  auto item = std::make_unique<tray::TStatusNotifierItem>(bus.Connect("item"), tray::TStatusNotifierItem::Handlers{});
  item->SetIdentity(QStringLiteral("lumitrax-ram"), QStringLiteral("Hauptspeicher – Lumitrax"));
  EXPECT_EQ(Read(host, *item, "IconName"), QString());
  EXPECT_EQ(Read(host, *item, "IconThemePath"), QString()) << "no picture, no theme";

  const QIcon red = framework::CrispTrayIcon(Filled(qRgb(200, 30, 30)));
  const QIcon blue = framework::CrispTrayIcon(Filled(qRgb(30, 30, 200)));
  item->SetIcon(red);
  EXPECT_EQ(item->IconName(), QString()) << "no file before a host asks";
  const QString redName = Read(host, *item, "IconName");
  EXPECT_TRUE(redName.startsWith(QStringLiteral("lumitrax_ram_"))) << redName.toStdString();
  EXPECT_FALSE(redName.contains(QLatin1Char('-'))) << "a dash-part dropped in a lookup must not lead to other icons";
  EXPECT_TRUE(AnyFileOf(redName));
  const QString redPath = Read(host, *item, "IconThemePath");
  EXPECT_TRUE(QFileInfo::exists(redPath + QStringLiteral("/hicolor/64x64/apps/") + redName + QStringLiteral(".png")));
  EXPECT_EQ(Read(host, *item, "IconName"), redName) << "written once";

  item->SetIcon(blue);
  const QString blueName = Read(host, *item, "IconName");
  EXPECT_NE(blueName, redName);
  EXPECT_NE(Read(host, *item, "IconThemePath"), redPath) << "hosts that keep the theme loaded read it again";
  item->SetIcon(framework::CrispTrayIcon(Filled(qRgb(30, 30, 200))));
  EXPECT_EQ(Read(host, *item, "IconName"), blueName) << "the same picture in a new icon keeps its name";
  item->SetIcon(red);
  EXPECT_EQ(Read(host, *item, "IconName"), redName) << "a change back";
  EXPECT_EQ(Read(host, *item, "IconThemePath"), redPath);
  EXPECT_TRUE(AnyFileOf(blueName)) << "kept for a change back";

  item.reset();
  EXPECT_FALSE(AnyFileOf(redName));
  EXPECT_FALSE(AnyFileOf(blueName));
}

}  // namespace
