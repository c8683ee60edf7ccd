// A tray picture that changes back and forth gets the same icon for the same
// image each time: a new icon per change would grow Qt's caches with every one.
#include <gtest/gtest.h>

#include "framework/ImageList.h"
#include "resources/BarPictures.h"

namespace {

TEST(ImageList, HandsOutOneIconPerImage) {
  framework::TComponent owner(nullptr);
  framework::TImageList& list = *owner.Make<framework::TImageList>();
  resources::FillIndicatorImageList(list, resources::Emblem::Processor);
  const qint64 first = list.GetIcon(3).cacheKey();
  const qint64 second = list.GetIcon(14).cacheKey();
  EXPECT_NE(first, second);
  for (int change = 0; change < 3; ++change) {
    EXPECT_EQ(list.GetIcon(3).cacheKey(), first);
    EXPECT_EQ(list.GetIcon(14).cacheKey(), second);
  }
}

TEST(ImageList, AnImageAddedLaterGetsItsOwnIcon) {
  framework::TComponent owner(nullptr);
  framework::TImageList& list = *owner.Make<framework::TImageList>();
  list.Add(resources::DrawEmblem(resources::Emblem::Gear));
  const qint64 gear = list.GetIcon(0).cacheKey();
  list.Add(resources::DrawEmblem(resources::Emblem::Floppy));
  EXPECT_EQ(list.GetIcon(0).cacheKey(), gear);
  EXPECT_NE(list.GetIcon(1).cacheKey(), gear);
  EXPECT_EQ(list.GetIcon(1).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32), list.Image(1));
}

}  // namespace
