#pragma once
// The items' pictures as a small icon theme of the program's own, named in
// IconName and IconThemePath: the XFCE panel draws the largest IconPixmap
// scaled down to its slot, which blurs every slot the largest is no whole
// multiple of, but looks a named picture up at its slot size and shows it
// unscaled. GNOME's extension, MATE, LXQt, Cinnamon and waybar take the name
// too; Plasma keeps to the pixmaps.
//
// One folder per process under $XDG_RUNTIME_DIR, removed when the program
// ends. A picture is written once, the first time a host asks for it, into
// the folder for its size, and linked into the other folders that show it;
// its files go when no item holds it any more. GTK reads a theme's folders
// once and misses files added later (MATE and waybar keep theirs loaded), so
// each picture comes with a path of its own to the theme, an alias of the one
// folder: a new path makes them read it again.
#include <memory>

#include <QIcon>
#include <QString>

namespace tray {

class SniIconTheme {
 public:
  // The process's theme, made on first use; calls come on one thread.
  static SniIconTheme& Instance();
  ~SniIconTheme();
  SniIconTheme(const SniIconTheme&) = delete;
  SniIconTheme& operator=(const SniIconTheme&) = delete;

  // The folder for IconThemePath; empty when none could be made.
  const QString& Path() const { return path_; }
  struct Picture {
    QString name;
    QString themePath;  // an alias of Path() made for this picture
  };
  // The icon's pictures under a new name beginning with stem, in every folder
  // of the theme; the files are removed with the last copy. Null when the
  // theme has no folder or the icon lacks a tray size; a file that cannot be
  // written ends the theme.
  std::shared_ptr<const Picture> Add(const QString& stem, const QIcon& icon);

 private:
  SniIconTheme();
  void Remove(const QString& name) const;

  QString path_;
  unsigned serial_ = 0;
};

}  // namespace tray
