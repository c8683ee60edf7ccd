/*
 * Checks each picture drawer of the info window. A table pairs every drawer with the control it
 * fills and its size, and three tests run over each row: exact size and opaque 24-bit format, more
 * colours than a flat fill, and equal output on repeated calls. A second table places the smaller
 * pictures on the face and requires the face to hold their pixels there. Standalone tests check
 * the memo's light area, the darkness of the pressed OK look and the bar in the box pictures.
 */
#include <gtest/gtest.h>

#include <set>

#include <QImage>

#include "resources/InfoPictures.h"

namespace {

using namespace resources;

// One table row: name labels the generated test, draw makes the picture, and size is what it must
// measure.
struct PictureCase {
  const char* name;
  QImage (*draw)();
  QSize size;
};

class InfoPictureTable : public testing::TestWithParam<PictureCase> {};

TEST_P(InfoPictureTable, ExactSizeOpaqueTwentyFourBit) {
  const QImage image = GetParam().draw();
  EXPECT_EQ(image.size(), GetParam().size);
  EXPECT_EQ(image.format(), QImage::Format_RGB888);
  EXPECT_EQ(image.depth(), 24);
  EXPECT_FALSE(image.hasAlphaChannel());
}

TEST_P(InfoPictureTable, ShowsMoreThanAFill) {
  const QImage image = GetParam().draw();
  // Collects each distinct pixel colour of the whole picture; at least four rules out a plain fill
  // or a two-colour pattern.
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
  EXPECT_GE(colours.size(), 4u);
}

// Comparing two separate calls catches a drawer whose output depends on an earlier call.
TEST_P(InfoPictureTable, DrawsTheSameEveryTime) { EXPECT_EQ(GetParam().draw(), GetParam().draw()); }

INSTANTIATE_TEST_SUITE_P(
    Info, InfoPictureTable,
    testing::Values(PictureCase{"imgOK", InfoFacePicture, {368, 373}},
                    PictureCase{"Image1", InfoTitleStripPicture, {326, 14}},
                    PictureCase{"Image2", InfoCloseBoxPicture, {13, 13}},
                    PictureCase{"Image3", InfoShadeBoxPicture, {13, 13}},
                    PictureCase{"btnOKdown", InfoOkPressedPicture, {78, 26}},
                    PictureCase{"btnOKup", InfoOkRaisedPicture, {78, 26}},
                    PictureCase{"Image4", InfoMakerLogoPicture, {259, 35}}),
    [](const testing::TestParamInfo<PictureCase>& param) { return std::string(param.param.name); });

// The pictures lie over the face; where the face shows the same pixels, no seam
// shows around them and the window looks whole while the OK button is raised.
struct PlaceCase {
  const char* name;
  QImage (*draw)();
  QPoint at;
};

class InfoPicturePlaces : public testing::TestWithParam<PlaceCase> {};

TEST_P(InfoPicturePlaces, FaceShowsThePictureInItsPlace) {
  const QImage picture = GetParam().draw();
  const QImage face = InfoFacePicture();
  // Cuts a rectangle of the picture's own size out of the face at the picture's place; any
  // differing pixel fails.
  EXPECT_EQ(face.copy(QRect(GetParam().at, picture.size())), picture);
}

INSTANTIATE_TEST_SUITE_P(Info, InfoPicturePlaces,
                         testing::Values(PlaceCase{"Image1", InfoTitleStripPicture, kInfoTitleStripAt},
                                         PlaceCase{"Image2", InfoCloseBoxPicture, kInfoCloseBoxAt},
                                         PlaceCase{"Image3", InfoShadeBoxPicture, kInfoShadeBoxAt},
                                         PlaceCase{"btnOKup", InfoOkRaisedPicture, kInfoOkButtonAt},
                                         PlaceCase{"Image4", InfoMakerLogoPicture, kInfoMakerLogoAt}),
                         [](const testing::TestParamInfo<PlaceCase>& param) { return std::string(param.param.name); });

TEST(InfoFacePicture, LightAreaBehindTheMemoHasTheMemoColour) {
  const QImage face = InfoFacePicture();
  // QRect's right and bottom are the last pixels inside, so all five sampled points lie within the
  // memo's area.
  const QRect memo(kInfoMemoAt, kInfoMemoSize);
  for (const QPoint p : {memo.topLeft(), memo.topRight(), memo.bottomLeft(), memo.bottomRight(), memo.center()})
    EXPECT_EQ(face.pixel(p), qRgb(222, 222, 222)) << p.x() << "," << p.y();
  // One pixel up and left of the top-left corner is outside the area and must differ, so the light
  // colour does not simply fill the whole face.
  EXPECT_NE(face.pixel(memo.topLeft() - QPoint(1, 1)), qRgb(222, 222, 222)) << "the area has an edge";
}

// Averages qGray over all pixels, from 0 for black to 255 for white.
double MeanLightness(const QImage& image) {
  double sum = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) sum += qGray(image.pixel(x, y));
  return sum / (image.width() * image.height());
}

TEST(InfoOkPictures, PressedLookIsDarkerThanRaised) {
  // The pressed look must be darker by more than 40 grey levels on average, not merely darker.
  EXPECT_LT(MeanLightness(InfoOkPressedPicture()) + 40, MeanLightness(InfoOkRaisedPicture()));
}

TEST(InfoBoxPictures, OnlyTheSecondBoxIsDividedByABar) {
  // A bar is a row across the box's inside darker than the rows around it.
  auto hasBar = [](const QImage& box) {
    // Rows 3 to 8 and columns 2 to 9 of the 13 by 13 box are its inside; a row is a bar only if
    // all eight pixels have a grey below 100.
    for (int y = 3; y < 9; ++y) {
      bool dark = true;
      for (int x = 2; x < 10; ++x) dark = dark && qGray(box.pixel(x, y)) < 100;
      if (dark) return true;
    }
    return false;
  };
  // The close box must have no such row, the shade box must have one.
  EXPECT_FALSE(hasBar(InfoCloseBoxPicture()));
  EXPECT_TRUE(hasBar(InfoShadeBoxPicture()));
}

}  // namespace
