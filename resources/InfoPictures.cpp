#include "resources/InfoPictures.h"

#include <array>

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "framework/Translate.h"

namespace resources {
namespace {

// A late-90s look: silver body, pinstriped title bar, navy brand, LED bars
// like the tray icons'.
constexpr QRgb kBody = qRgb(192, 192, 192);
constexpr QRgb kTitleBar = qRgb(221, 221, 221);
constexpr QRgb kLight = qRgb(255, 255, 255);
constexpr QRgb kShadow = qRgb(128, 128, 128);
constexpr QRgb kDark = qRgb(64, 64, 64);
constexpr QRgb kOutline = qRgb(0, 0, 0);
constexpr QRgb kNavy = qRgb(16, 36, 88);
constexpr QRgb kPanel = qRgb(18, 22, 20);

constexpr const char* kProgramName = "Lumitrax";
constexpr const char* kVersionText = "Version 1.0";

QColor Colour(QRgb rgb) { return QColor::fromRgb(rgb); }

QImage NewPicture(QSize size, QRgb fill) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(fill);
  return image;
}

QImage Finish(const QImage& image) { return image.convertToFormat(QImage::Format_RGB888); }

QFont PixelFont(const char* family, int pixels, bool bold, double letterSpacing = 0) {
  QFont font(QString::fromLatin1(family));
  font.setPixelSize(pixels);
  font.setBold(bold);
  font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
  font.setHintingPreference(QFont::PreferFullHinting);
  if (letterSpacing != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
  return font;
}

QFont SansFont(int pixels, bool bold = false, double letterSpacing = 0) {
  return PixelFont("DejaVu Sans", pixels, bold, letterSpacing);
}

// One-pixel lines on the pixel grid: the rectangle's top and left in one
// colour, its bottom and right in the other.
void Bevel(QPainter& p, const QRect& r, QRgb topLeft, QRgb bottomRight) {
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Colour(topLeft));
  p.drawLine(r.left(), r.top(), r.right() - 1, r.top());
  p.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
  p.setPen(Colour(bottomRight));
  p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
  p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

// A two-pixel sunken well whose inside is exactly inner.
void SunkenWell(QPainter& p, const QRect& inner, QRgb fill) {
  p.fillRect(inner, Colour(fill));
  Bevel(p, inner.adjusted(-1, -1, 1, 1), kDark, kBody);
  Bevel(p, inner.adjusted(-2, -2, 2, 2), kShadow, kLight);
}

// An etched groove around a place: shadow line with a light line beside it.
void Groove(QPainter& p, const QRect& r) {
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setBrush(Qt::NoBrush);
  p.setPen(Colour(kShadow));
  p.drawRect(r.adjusted(0, 0, -1, -1));
  p.setPen(Colour(kLight));
  p.drawRect(r.adjusted(1, 1, 0, 0));
}

void TitleStrip(QPainter& p, const QRect& r) {
  p.fillRect(r, Colour(kTitleBar));
  for (int y = r.top() + 1; y + 1 <= r.bottom() - 1; y += 2) {
    p.fillRect(r.left(), y, r.width(), 1, Colour(kLight));
    p.fillRect(r.left(), y + 1, r.width(), 1, Colour(qRgb(150, 150, 150)));
  }
  const QFont font = SansFont(11, true);
  const int textWidth = QFontMetrics(font).horizontalAdvance(QString::fromLatin1(kProgramName));
  const QRect gap(r.center().x() - textWidth / 2 - 8, r.top(), textWidth + 17, r.height());
  p.fillRect(gap, Colour(kTitleBar));
  p.setFont(font);
  p.setPen(Colour(kOutline));
  p.drawText(gap, Qt::AlignCenter, QString::fromLatin1(kProgramName));
}

// A title bar box: dark outline, a raised face, and an etched light edge.
void TitleBox(QPainter& p, const QRect& r, bool withBar) {
  p.fillRect(r, Colour(kTitleBar));
  const QRect box(r.left(), r.top(), 12, 12);
  QLinearGradient face(box.topLeft(), box.bottomRight());
  face.setColorAt(0, Colour(qRgb(250, 250, 250)));
  face.setColorAt(1, Colour(qRgb(170, 170, 170)));
  p.fillRect(box, face);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Colour(kDark));
  p.setBrush(Qt::NoBrush);
  p.drawRect(box.adjusted(0, 0, -1, -1));
  p.setPen(Colour(kLight));
  p.drawLine(box.left() + 1, box.top() + 1, box.right() - 2, box.top() + 1);
  p.drawLine(box.left() + 1, box.top() + 1, box.left() + 1, box.bottom() - 2);
  p.drawLine(box.left() + 1, box.bottom() + 1, box.right() + 1, box.bottom() + 1);
  p.drawLine(box.right() + 1, box.top() + 1, box.right() + 1, box.bottom() + 1);
  if (withBar) {
    p.fillRect(box.left() + 1, box.top() + 5, 10, 1, Colour(kDark));
    p.fillRect(box.left() + 1, box.top() + 6, 10, 1, Colour(kLight));
  }
}

void OkButton(QPainter& p, const QRect& r, bool pressed) {
  p.fillRect(r, Colour(kBody));
  p.setRenderHint(QPainter::Antialiasing, true);
  const QRectF shape = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
  QLinearGradient face(shape.topLeft(), shape.bottomLeft());
  face.setColorAt(0, Colour(pressed ? qRgb(92, 92, 100) : qRgb(252, 252, 252)));
  face.setColorAt(1, Colour(pressed ? qRgb(128, 128, 138) : qRgb(188, 188, 192)));
  p.setPen(QPen(Colour(kOutline), 1));
  p.setBrush(face);
  p.drawRoundedRect(shape, 4, 4);
  // Inner edge: light above when raised, shadow above when pressed.
  const QRectF inner = shape.adjusted(1, 1, -1, -1);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Colour(pressed ? qRgb(60, 60, 66) : kLight), 1));
  p.drawLine(QPointF(inner.left() + 3, inner.top()), QPointF(inner.right() - 3, inner.top()));
  p.setPen(QPen(Colour(pressed ? qRgb(150, 150, 160) : qRgb(150, 150, 156)), 1));
  p.drawLine(QPointF(inner.left() + 3, inner.bottom()), QPointF(inner.right() - 3, inner.bottom()));
  p.setFont(SansFont(11, true));
  p.setPen(Colour(pressed ? kLight : kOutline));
  p.drawText(r.translated(pressed ? 1 : 0, pressed ? 1 : 0), Qt::AlignCenter, QStringLiteral("Ok"));
}

// LED bars as on the tray icons: each bar lit from the bottom in tenths,
// green, then yellow, then red.
void LedBars(QPainter& p, const QRect& area, const std::array<int, 4>& levels, int segmentHeight, int segmentGap,
             int barWidth, int barGap) {
  p.setRenderHint(QPainter::Antialiasing, false);
  const int barsWidth = 4 * barWidth + 3 * barGap;
  const int segmentsHeight = 10 * segmentHeight + 9 * segmentGap;
  const int left = area.left() + (area.width() - barsWidth) / 2;
  const int bottom = area.top() + (area.height() + segmentsHeight) / 2;
  for (int bar = 0; bar < 4; ++bar) {
    for (int segment = 0; segment < 10; ++segment) {
      const bool lit = segment < levels[static_cast<std::size_t>(bar)];
      QRgb colour = segment < 6 ? qRgb(46, 214, 64) : segment < 8 ? qRgb(242, 206, 40) : qRgb(238, 64, 44);
      if (!lit) colour = qRgb(qRed(colour) / 5 + 14, qGreen(colour) / 5 + 16, qBlue(colour) / 5 + 14);
      const QRect led(left + bar * (barWidth + barGap), bottom - (segment + 1) * (segmentHeight + segmentGap) + segmentGap,
                      barWidth, segmentHeight);
      p.fillRect(led, Colour(colour));
      if (lit && segmentHeight > 3) p.fillRect(led.left(), led.top(), led.width(), 1, Colour(colour).lighter(140));
    }
  }
}

// The program's icon: a dark tile with the four indicators' bars.
void ProgramIcon(QPainter& p, const QRect& r) {
  p.setRenderHint(QPainter::Antialiasing, true);
  QLinearGradient rim(r.topLeft(), r.bottomRight());
  rim.setColorAt(0, Colour(qRgb(120, 130, 150)));
  rim.setColorAt(1, Colour(qRgb(30, 34, 48)));
  p.setPen(QPen(Colour(kOutline), 1));
  p.setBrush(rim);
  p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
  const QRect screen = r.adjusted(4, 4, -4, -4);
  p.fillRect(screen, Colour(kPanel));
  LedBars(p, screen, {7, 4, 9, 5}, 1, 1, 4, 1);
}

void MakerLogo(QPainter& p, const QRect& r) {
  QLinearGradient band(r.topLeft(), r.topRight());
  band.setColorAt(0, Colour(qRgb(8, 22, 60)));
  band.setColorAt(0.6, Colour(kNavy));
  band.setColorAt(1, Colour(qRgb(40, 84, 160)));
  p.fillRect(r, band);
  p.fillRect(r.left(), r.top(), r.width(), 1, Colour(qRgb(96, 128, 196)));
  p.fillRect(r.left(), r.bottom(), r.width(), 1, Colour(qRgb(4, 10, 30)));

  // The emblem: a light with three tracks running from it.
  p.setRenderHint(QPainter::Antialiasing, true);
  const QPointF centre(r.left() + 19.5, r.top() + 17.5);
  for (int track = 0; track < 3; ++track) {
    const double y = centre.y() - 6 + track * 6;
    QLinearGradient fade(QPointF(centre.x(), y), QPointF(centre.x() + 170, y));
    fade.setColorAt(0, QColor(255, 210, 90, 230));
    fade.setColorAt(1, QColor(255, 210, 90, 0));
    p.setPen(QPen(QBrush(fade), track == 1 ? 2.0 : 1.0));
    p.drawLine(QPointF(centre.x(), y), QPointF(r.right() - 4.0, y));
  }
  QRadialGradient glow(centre, 15);
  glow.setColorAt(0, QColor(255, 252, 220, 255));
  glow.setColorAt(0.35, QColor(255, 214, 80, 255));
  glow.setColorAt(0.7, QColor(240, 140, 20, 120));
  glow.setColorAt(1, QColor(240, 140, 20, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawEllipse(centre, 15, 15);

  // The name over the tracks, with a dark rim so the tracks don't cut it.
  const QFont nameFont = SansFont(18, true, 1.5);
  const QString name = QStringLiteral("LUMITRAX");
  const QPointF nameAt(r.left() + 42, r.top() + 21);
  QPainterPath namePath;
  namePath.addText(nameAt, nameFont, name);
  p.setPen(QPen(Colour(kNavy), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(namePath);
  p.setPen(Qt::NoPen);
  p.setBrush(Colour(kLight));
  p.drawPath(namePath);

  p.setFont(SansFont(8, true, 3.2));
  p.setPen(Colour(qRgb(170, 196, 240)));
  p.drawText(QPointF(r.left() + 43, r.top() + 31), QStringLiteral("SOFTWARE"));
}

void TitleBar(QPainter& p) {
  p.fillRect(1, 1, kInfoFaceSize.width() - 2, 21, Colour(kTitleBar));
  Bevel(p, QRect(1, 1, kInfoFaceSize.width() - 2, 21), kLight, kShadow);
  p.drawImage(kInfoCloseBoxAt, InfoCloseBoxPicture());
  p.drawImage(kInfoTitleStripAt, InfoTitleStripPicture());
  p.drawImage(kInfoShadeBoxAt, InfoShadeBoxPicture());
}

void Header(QPainter& p) {
  ProgramIcon(p, QRect(18, 34, 32, 32));
  p.setPen(Colour(kNavy));
  p.setFont(SansFont(22, true));
  p.drawText(QPoint(60, 52), QString::fromLatin1(kProgramName));
  p.setPen(Colour(kOutline));
  p.setFont(SansFont(11));
  p.drawText(QPoint(61, 68), QString::fromLatin1(kVersionText));

  p.setPen(Colour(kDark));
  p.setFont(SansFont(11));
  const QRect right(200, 36, 154, 34);
  p.drawText(right, Qt::AlignRight | Qt::AlignTop,
             QString::fromStdString(framework::Translate("TfrmInfo", "Systemressourcen\nim Infobereich")));
}

void Footer(QPainter& p) {
  p.setPen(Colour(kDark));
  p.setFont(SansFont(9));
  p.drawText(QRect(4, 356, kInfoFaceSize.width() - 8, 14), Qt::AlignCenter,
             QStringLiteral("Lumitrax Software  \u00b7  Freeware"));
}

}  // namespace

QImage InfoFacePicture() {
  QImage image = NewPicture(kInfoFaceSize, kBody);
  QPainter p(&image);
  const QRect all(QPoint(0, 0), kInfoFaceSize);
  p.setPen(Colour(kOutline));
  p.setBrush(Qt::NoBrush);
  p.drawRect(all.adjusted(0, 0, -1, -1));
  Bevel(p, all.adjusted(1, 1, -1, -1), kLight, kShadow);
  TitleBar(p);
  Header(p);

  const QRect memo(kInfoMemoAt, kInfoMemoSize);
  SunkenWell(p, memo, qRgb(kInfoMemoGrey, kInfoMemoGrey, kInfoMemoGrey));
  const QRect meter(memo.right() + 11, memo.top(), 41, memo.height());
  SunkenWell(p, meter, kPanel);
  LedBars(p, meter, {7, 4, 9, 5}, 19, 3, 7, 3);

  const QRect logo(kInfoMakerLogoAt, kInfoMakerLogoSize);
  Bevel(p, logo.adjusted(-1, -1, 1, 1), kShadow, kLight);
  p.drawImage(kInfoMakerLogoAt, InfoMakerLogoPicture());
  const QRect ok(kInfoOkButtonAt, kInfoOkButtonSize);
  Groove(p, ok.adjusted(-3, -3, 3, 3));
  p.drawImage(kInfoOkButtonAt, InfoOkRaisedPicture());
  Footer(p);
  p.end();
  return Finish(image);
}

QImage InfoTitleStripPicture() {
  QImage image = NewPicture(kInfoTitleStripSize, kTitleBar);
  QPainter p(&image);
  TitleStrip(p, image.rect());
  p.end();
  return Finish(image);
}

QImage InfoCloseBoxPicture() {
  QImage image = NewPicture(kInfoBoxSize, kTitleBar);
  QPainter p(&image);
  TitleBox(p, image.rect(), false);
  p.end();
  return Finish(image);
}

QImage InfoShadeBoxPicture() {
  QImage image = NewPicture(kInfoBoxSize, kTitleBar);
  QPainter p(&image);
  TitleBox(p, image.rect(), true);
  p.end();
  return Finish(image);
}

QImage InfoOkPressedPicture() {
  QImage image = NewPicture(kInfoOkButtonSize, kBody);
  QPainter p(&image);
  OkButton(p, image.rect(), true);
  p.end();
  return Finish(image);
}

QImage InfoOkRaisedPicture() {
  QImage image = NewPicture(kInfoOkButtonSize, kBody);
  QPainter p(&image);
  OkButton(p, image.rect(), false);
  p.end();
  return Finish(image);
}

QImage InfoMakerLogoPicture() {
  QImage image = NewPicture(kInfoMakerLogoSize, kNavy);
  QPainter p(&image);
  MakerLogo(p, image.rect());
  p.end();
  return Finish(image);
}

}  // namespace resources
