/*
 * Keeps a per-process hicolor icon theme under XDG_RUNTIME_DIR, so that hosts can look the item
 * pictures up by name and slot size. The singleton builds the folder tree and the index once;
 * without a usable runtime directory its path stays empty, and then every Add returns null. Add
 * writes each picture once, into the folders whose slot equals its own size at scale 1, and
 * hard-links it into the other folders. The shared pointer it returns removes those files when its
 * last copy goes. A failed write deletes the whole theme and clears the path, ending all later
 * Adds.
 */
#include "tray/SniIconTheme.h"

#include <unistd.h>

#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSaveFile>

#include "framework/TrayPictures.h"
#include "tray/TrayLog.h"

namespace tray {

namespace {

QString Folder(const QString& theme, const framework::TrayThemeFolder& folder) {
  return theme + QStringLiteral("/hicolor/") + folder.Name();
}

QString File(const QString& theme, const framework::TrayThemeFolder& folder, const QString& name) {
  return Folder(theme, folder) + QLatin1Char('/') + name + QStringLiteral(".png");
}

bool MakeTheme(const QString& path) {
  // mkdir below fails on an existing folder, so a leftover tree from a process that had the same
  // pid is cleared first.
  QDir(path).removeRecursively();  // left by an earlier process of the same id
  // Owner-only permissions: no other user can read or change the pictures.
  if (!QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) return false;
  for (const framework::TrayThemeFolder& folder : framework::TrayThemeFolders())
    if (!QDir().mkpath(Folder(path, folder))) return false;
  QSaveFile index(path + QStringLiteral("/hicolor/index.theme"));
  // QSaveFile writes to a temporary and renames it on commit, so a host never sees a half-written
  // index.
  return index.open(QIODevice::WriteOnly) && index.write(framework::TrayThemeIndex()) >= 0 && index.commit();
}

}  // namespace

SniIconTheme& SniIconTheme::Instance() {
  static SniIconTheme theme;
  return theme;
}

SniIconTheme::SniIconTheme() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (runtime.isEmpty() || !QDir(runtime).exists()) {
    qCDebug(lcTray) << "no XDG_RUNTIME_DIR: the items' pictures go over the bus alone, hosts that look them up by name"
                    << "scale the largest";
    return;
  }
  // The pid in the name keeps the folders of separate processes apart.
  const QString path = runtime + QStringLiteral("/lumitrax-icons-") + QString::number(QCoreApplication::applicationPid());
  if (!MakeTheme(path)) {
    qCDebug(lcTray) << "could not make the icon theme" << path << "- the items' pictures go over the bus alone";
    QDir(path).removeRecursively();
    return;
  }
  path_ = path;
  qCDebug(lcTray) << "the items' pictures for hosts that look them up by name and slot size:" << path_;
}

SniIconTheme::~SniIconTheme() {
  if (!path_.isEmpty()) QDir(path_).removeRecursively();
}

std::shared_ptr<const SniIconTheme::Picture> SniIconTheme::Add(const QString& stem, const QIcon& icon) {
  if (path_.isEmpty()) return {};
  const auto folders = framework::TrayThemeFolders();
  // A folder owns its pictures when its slot is the picture's own size at scale 1; other folders
  // only hold links.
  auto own = [](const framework::TrayThemeFolder& folder) { return folder.size == folder.picture && folder.scale == 1; };
  std::vector<std::pair<framework::TrayThemeFolder, QImage>> pictures;
  for (const framework::TrayThemeFolder& folder : folders) {
    if (!own(folder)) continue;
    QImage picture = icon.pixmap(QSize(folder.picture, folder.picture), 1.0).toImage();
    // An icon that cannot give the exact size, such as 22 for a slot of 22, gets no name at all,
    // and hosts then fall back to the pixmaps.
    if (picture.size() != QSize(folder.picture, folder.picture)) return {};  // not an icon made for the tray
    pictures.emplace_back(folder, std::move(picture));
  }
  // The serial makes every name new: stem "app" with serial_ at 2 becomes "app_3", and the alias
  // below is "v3".
  const QString name = stem + QLatin1Char('_') + QString::number(++serial_);
  // Each picture once, in the folder of its own size; the others link to it.
  bool written = true;
  for (const auto& [folder, picture] : pictures) written = written && picture.save(File(path_, folder, name), "PNG");
  // An alias of the folder for this picture: a symbolic link to itself.
  const QString alias = QStringLiteral("v") + QString::number(serial_);
  // The link target "." resolves relative to the link's own folder, so path_/v3 leads back to
  // path_ itself.
  written = written && QFile::link(QStringLiteral("."), path_ + QLatin1Char('/') + alias);
  for (const framework::TrayThemeFolder& folder : folders) {
    if (!written) break;
    if (own(folder)) continue;
    // The folder that owns a picture of this size, where the file was written above.
    const framework::TrayThemeFolder source{folder.picture, 1, folder.picture};
    // A hard link, not a copy: one set of data, and the file stays readable until every folder's
    // link is removed.
    written = ::link(QFile::encodeName(File(path_, source, name)).constData(),
                     QFile::encodeName(File(path_, folder, name)).constData()) == 0;
  }
  if (!written) {
    // A full or broken file system: no second try on every host's read.
    qCDebug(lcTray) << "could not write" << name << "to the icon theme" << path_ << "- hosts get the pictures over the bus alone";
    QDir(path_).removeRecursively();
    path_.clear();
    return {};
  }
  // The alias stays: a host may keep the path it read first (LXQt does).
  return std::shared_ptr<const Picture>(new Picture{name, path_ + QLatin1Char('/') + alias}, [this](const Picture* done) {
    Remove(done->name);
    delete done;
  });
}

void SniIconTheme::Remove(const QString& name) const {
  if (path_.isEmpty()) return;
  // Removes the owned file and every hard link; folders without this name simply have nothing to
  // remove.
  for (const framework::TrayThemeFolder& folder : framework::TrayThemeFolders()) QFile::remove(File(path_, folder, name));
}

}  // namespace tray
