#include <gtest/gtest.h>

#include "framework/ImageList.h"
#include "resources/BarPictures.h"

namespace {

using framework::TImageList;
using resources::Emblem;

TEST(IndicatorImageList, HoldsTheTwentyTwoPicturesAsIcons) {
  for (const Emblem e : {Emblem::Gear, Emblem::Floppy, Emblem::MemoryChip, Emblem::Processor}) {
    framework::TComponent owner(nullptr);
    TImageList& list = *owner.Make<TImageList>();
    resources::FillIndicatorImageList(list, e);
    ASSERT_EQ(list.Count(), 22);
    for (int i = 0; i < list.Count(); ++i) {
      EXPECT_EQ(list.Image(i), resources::DrawBarPicture(e, i)) << i;
      const QIcon icon = list.GetIcon(i);
      ASSERT_FALSE(icon.isNull()) << i;
      EXPECT_EQ(icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32), list.Image(i)) << i;
    }
  }
}

TEST(ImageList, IndexOutsideTheListGivesNothing) {
  framework::TComponent owner(nullptr);
  TImageList& list = *owner.Make<TImageList>();
  list.Add(resources::DrawEmblem(Emblem::Gear));
  EXPECT_TRUE(list.GetIcon(-1).isNull());
  EXPECT_TRUE(list.GetIcon(1).isNull());
  EXPECT_TRUE(list.Image(1).isNull());
  EXPECT_FALSE(list.GetIcon(0).isNull());
}

TEST(ImageList, StoresSixteenBySixteenArgb) {
  framework::TComponent owner(nullptr);
  TImageList& list = *owner.Make<TImageList>();
  QImage big(32, 32, QImage::Format_RGB32);
  big.fill(Qt::red);
  EXPECT_EQ(list.Add(big), 0);
  EXPECT_EQ(list.Add(resources::DrawEmblem(Emblem::Floppy)), 1);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Image(0).size(), QSize(16, 16));
  EXPECT_EQ(list.Image(0).format(), QImage::Format_ARGB32);
  EXPECT_EQ(list.Image(0).pixel(15, 15), qRgb(255, 0, 0));
}

}  // namespace
