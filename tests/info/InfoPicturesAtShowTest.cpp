// The info window draws its pictures when it is first shown, not when it is
// made: each picture control then holds its picture, the size of the control.
#include <QPixmap>

#include "InfoWindowFixture.h"
#include "resources/InfoPictures.h"

namespace {

TEST_F(InfoWindow, PicturesAreDrawnAtTheFirstShowing) {
  const framework::TImage* pictures[] = {form.imgOK,     form.Image1,  form.Image2, form.Image3,
                                         form.btnOKdown, form.btnOKup, form.Image4};
  for (const framework::TImage* picture : pictures) EXPECT_TRUE(picture->pixmap().isNull());
  Show();
  for (const framework::TImage* picture : pictures) {
    EXPECT_FALSE(picture->pixmap().isNull());
    EXPECT_EQ(picture->pixmap().size(), picture->size());
  }
  EXPECT_EQ(form.imgOK->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
            resources::InfoFacePicture().convertToFormat(QImage::Format_RGB32));
}

}  // namespace
