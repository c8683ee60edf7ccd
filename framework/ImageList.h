#pragma once
// An image list of 16 x 16 pictures with transparency; the tray icons take
// their pictures from it by index.
#include <vector>

#include <QIcon>
#include <QImage>

#include "framework/Component.h"
#include "framework/TrayPictures.h"

namespace framework {

class TImageList : public TComponent {
 public:
  static constexpr int kWidth = 16;
  static constexpr int kHeight = 16;

  explicit TImageList(TComponent* owner);

  // Stores a copy as ARGB32, scaled to 16 x 16 if it has another size;
  // returns its index. drawn: the picture drawn for larger tray slots, if
  // any (TrayPictures.h); it is asked when the icon is made.
  int Add(const QImage& image, PictureAtSize drawn = {});
  int Count() const { return static_cast<int>(images_.size()); }
  // A null image for an index outside the list.
  const QImage& Image(int index) const;
  // The icon made from image index, at every tray size (TrayPictures.h); an
  // empty icon for an index outside the list.
  // Each image's icon is made once and handed out again: a new icon for every
  // change of a tray picture would leave Qt's caches growing with each one.
  QIcon GetIcon(int index) const;
  // Whether the icons are made for a dark panel (TrayPictures.h).
  void SetDarkPanel(bool darkPanel);

 protected:
  ~TImageList() override = default;

 private:
  std::vector<QImage> images_;
  std::vector<PictureAtSize> drawn_;
  mutable std::vector<QIcon> icons_;  // made on first request; null until then
  bool darkPanel_ = false;
};

}  // namespace framework
