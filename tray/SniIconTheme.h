#pragma once
// The items' pictures as a small icon theme of the program's own, named in
// IconName and IconThemePath: the XFCE panel draws the largest IconPixmap
// scaled down to its slot, which blurs every slot the largest is no whole
// multiple of, but looks a named picture up at its slot size and shows it
// unscaled. GNOME's extension, MATE, LXQt, Cinnamon and waybar take the name
// too; Plasma keeps to the pixmaps.
//
// One folder per process under $XDG_RUNTIME_DIR, removed when the program
// ends. A picture is written once, the first time it is shown, into the
// folder for its size, and linked into the other folders that show it; its
// files go when no item holds it any more.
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
  // The icon's pictures under a new name beginning with stem, in every folder
  // of the theme; the files are removed with the last copy of the name. Null
  // when the theme has no folder or the icon lacks a tray size; a file that
  // cannot be written ends the theme.
  std::shared_ptr<const QString> Add(const QString& stem, const QIcon& icon);

 private:
  SniIconTheme();
  void Remove(const QString& name) const;

  QString path_;
  unsigned serial_ = 0;
};

}  // namespace tray
