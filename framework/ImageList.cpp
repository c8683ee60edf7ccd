#include "framework/ImageList.h"

namespace framework {

TImageList::TImageList(TComponent* owner) : TComponent(owner) {}

int TImageList::Add(const QImage& image, PictureAtSize drawn) {
  QImage stored = image.convertToFormat(QImage::Format_ARGB32);
  if (stored.size() != QSize(kWidth, kHeight)) {
    stored = stored.scaled(kWidth, kHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  }
  images_.push_back(std::move(stored));
  drawn_.push_back(std::move(drawn));
  icons_.emplace_back();
  return Count() - 1;
}

const QImage& TImageList::Image(int index) const {
  static const QImage none;
  return index >= 0 && index < Count() ? images_[static_cast<std::size_t>(index)] : none;
}

QIcon TImageList::GetIcon(int index) const {
  const QImage& image = Image(index);
  if (image.isNull()) return QIcon();
  QIcon& icon = icons_[static_cast<std::size_t>(index)];
  if (icon.isNull()) icon = CrispTrayIcon(image, darkPanel_, drawn_[static_cast<std::size_t>(index)]);
  return icon;
}

void TImageList::SetDarkPanel(bool darkPanel) {
  if (darkPanel == darkPanel_) return;
  darkPanel_ = darkPanel;
  for (QIcon& icon : icons_) icon = QIcon();
}

}  // namespace framework
