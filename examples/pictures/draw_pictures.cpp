// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the pictures of the sample test, each in the format its question shows off. Run it by
// hand when a picture changes (the build target draw-sample-pictures); the pictures it writes
// are committed beside it:
//   draw-sample-pictures examples/pictures
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <iostream>
#include <numbers>

namespace {

// RGB32 has no transparency, so the background covers the whole picture. A new QImage of a given
// size holds uninitialised pixels, so the fill has to come before any painting.
QImage Canvas(int width, int height, QColor background) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(background);
  return image;
}

// Saturn with its rings, on a night sky.
QImage Saturn() {
  QImage image = Canvas(160, 100, QColor(12, 16, 40));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF outer_ring(10, 34, 140, 32);
  const QRectF inner_ring(22, 38, 116, 24);
  constexpr int kHalfTurn = 180 * 16;  // arcs are measured in sixteenths of a degree
  // The far half of the rings, the planet, then the near half in front of it.
  for (int half = 0; half < 2; ++half) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(200, 170, 110), 5));
    // Qt counts arc angles anticlockwise from three o'clock. Half 0 therefore spans 0 to 2880, the
    // upper half of each ellipse, and half 1 spans 2880 to 5760, the lower half.
    painter.drawArc(outer_ring, half * kHalfTurn, kHalfTurn);
    painter.setPen(QPen(QColor(120, 100, 70), 2));
    painter.drawArc(inner_ring, half * kHalfTurn, kHalfTurn);
    // The disc goes on between the two passes: it hides the middle of the upper arcs already
    // drawn, and the lower arcs of the next pass then cross over it. Drawn after the loop, it
    // would cover the rings in front as well.
    if (half == 0) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(230, 200, 140));
      painter.drawEllipse(QPointF(80, 50), 30, 30);
    }
  }
  painter.setPen(Qt::white);
  for (const QPoint star : {QPoint(10, 12), QPoint(140, 20), QPoint(25, 85), QPoint(150, 90)}) {
    painter.drawPoint(star);
  }
  return image;
}

// A flag of three equal stripes, vertical or horizontal.
QImage Flag(QColor first, QColor second, QColor third, bool vertical = true) {
  constexpr int kWidth = 96;
  constexpr int kHeight = 64;
  QImage image = Canvas(kWidth, kHeight, Qt::white);
  QPainter painter(&image);
  const QColor colours[] = {first, second, third};
  for (int i = 0; i < 3; ++i) {
    if (vertical) {
      // 96 divides by 3 exactly, so the stripes start at 0, 32 and 64 and fill the width without a
      // gap.
      painter.fillRect(i * kWidth / 3, 0, kWidth / 3, kHeight, colours[i]);
    } else {
      // 64 / 3 rounds down to 21, so the stripes start at rows 0, 21 and 42. With a height of 21
      // the last would end at row 62 and leave row 63 white; the extra row takes it to 63. Each
      // later stripe paints over the extra row of the one before.
      painter.fillRect(0, i * kHeight / 3, kWidth, kHeight / 3 + 1, colours[i]);
    }
  }
  // Three colours need no more than a palette: an 8-bit BMP stays a few KB.
  return image.convertToFormat(QImage::Format_Indexed8);
}

// Antialiasing stays off, so the edges get no blended shades and the picture holds only white,
// blue and black. That lets main turn it into a palette image without losing a colour.
QImage Triangle() {
  QImage image = Canvas(64, 64, Qt::white);
  QPainter painter(&image);
  QPainterPath path;
  path.moveTo(32, 6);
  path.lineTo(58, 56);
  path.lineTo(6, 56);
  // Adds the side from (6, 56) back to the top. Filling would close the shape anyway, but the
  // outline would lack that side.
  path.closeSubpath();
  painter.fillPath(path, QColor(0, 120, 200));
  painter.setPen(QPen(Qt::black, 2));
  painter.drawPath(path);
  return image;
}

// A clock face at three o'clock.
QImage Clock() {
  QImage image = Canvas(120, 120, Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // Moves the origin to the centre of the face, so the marks and hands below are given as offsets
  // from it.
  painter.translate(60, 60);
  painter.setPen(QPen(Qt::black, 4));
  painter.setBrush(QColor(250, 245, 230));
  painter.drawEllipse(QPointF(0, 0), 54, 54);
  for (int hour = 0; hour < 12; ++hour) {
    // Each hour is 30 degrees. As y grows downwards, the minus before the cosine puts hour 0 at
    // the top and makes the hours run clockwise: hour 3 gives a mark from (44, 0) to (50, 0).
    const double angle = hour * std::numbers::pi / 6;
    // Hours 0, 3, 6 and 9 get the thicker mark.
    painter.setPen(QPen(Qt::black, hour % 3 == 0 ? 4 : 2));
    painter.drawLine(QPointF(44 * std::sin(angle), -44 * std::cos(angle)),
                     QPointF(50 * std::sin(angle), -50 * std::cos(angle)));
  }
  painter.setPen(QPen(Qt::black, 5, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(0, 0), QPointF(30, 0));  // hour hand on 3
  painter.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(0, 0), QPointF(0, -42));  // minute hand on 12
  return image;
}

// A traffic light showing red.
QImage TrafficLight() {
  QImage image = Canvas(48, 112, Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(40, 40, 40));
  painter.drawRoundedRect(QRectF(6, 4, 36, 104), 8, 8);
  const QColor lights[] = {QColor(230, 20, 20), QColor(70, 60, 20), QColor(20, 60, 20)};
  for (int i = 0; i < 3; ++i) {
    painter.setBrush(lights[i]);
    // The centres lie at y 22, 56 and 90, so with a radius of 12 the lamps span 10 to 102, inside
    // the housing's 4 to 108.
    painter.drawEllipse(QPointF(24, 22 + i * 34), 12, 12);
  }
  return image;
}

// A crescent moon.
QImage Moon() {
  QImage image = Canvas(48, 48, QColor(10, 20, 60));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(245, 235, 170));
  painter.drawEllipse(QPointF(24, 24), 18, 18);
  // This must be the same colour as the canvas: the second disc, shifted right and up, paints
  // background over part of the first, and what remains is the crescent.
  painter.setBrush(QColor(10, 20, 60));
  painter.drawEllipse(QPointF(32, 20), 16, 16);
  return image;
}

// The format has an alpha channel and the image starts transparent, so the area outside the
// rounded corners stays see-through.
QImage Swatch(QColor colour) {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(colour);
  // With the half-pixel offset, the one-pixel outline along the straight sides falls on whole
  // pixels (2 to 3 and 29 to 30) and is not smeared over two.
  painter.drawRoundedRect(QRectF(2.5, 2.5, 27, 27), 5, 5);
  return image;
}

// The format is passed explicitly, and a negative compression leaves the format's own default in
// place. A failure is reported here with the file's name, so the caller needs only the result.
bool Save(const QImage& image, const QString& folder, const QString& name, const char* format,
          int compression = -1) {
  QImageWriter writer(folder + "/" + name, format);
  if (compression >= 0) writer.setCompression(compression);
  if (writer.write(image)) return true;
  std::cerr << name.toStdString() << ": " << writer.errorString().toStdString() << '\n';
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Qt finds its image format plugins through the application's library paths, so this object has
  // to exist before the first picture is saved.
  QCoreApplication application(argc, argv);
  if (argc != 2) {
    std::cerr << "usage: draw-sample-pictures FOLDER\n";
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  // For TIFF, Qt takes the compression value as a choice of method, not a level: 0 is none and 1
  // is LZW.
  constexpr int kTiffLzw = 1;
  // The chain stops at the first picture that fails: those before it are already written, those
  // after it are neither drawn nor saved.
  const bool written =
      Save(Saturn(), folder, "saturn.png", "png") &&
      Save(Flag(QColor(0, 146, 70), Qt::white, QColor(206, 43, 55)), folder, "italy.bmp", "bmp") &&
      Save(Flag(QColor(0, 85, 164), Qt::white, QColor(239, 65, 53)), folder, "france.bmp", "bmp") &&
      Save(Flag(QColor(22, 155, 98), Qt::white, QColor(255, 136, 62)), folder, "ireland.bmp",
           "bmp") &&
      Save(Flag(Qt::black, QColor(221, 0, 0), QColor(255, 206, 0), false), folder, "germany.bmp",
           "bmp") &&
      Save(Triangle().convertToFormat(QImage::Format_Indexed8), folder, "triangle.xpm", "xpm") &&
      Save(Clock(), folder, "clock.jpg", "jpeg") &&
      Save(TrafficLight(), folder, "traffic_light.tif", "tiff", kTiffLzw) &&
      Save(Moon(), folder, "moon.ppm", "ppm") &&
      Save(Swatch(QColor(230, 30, 30)), folder, "red.ico", "ico") &&
      Save(Swatch(QColor(30, 180, 40)), folder, "green.ico", "ico") &&
      Save(Swatch(QColor(30, 60, 230)), folder, "blue.ico", "ico") &&
      Save(Swatch(QColor(245, 215, 20)), folder, "yellow.ico", "ico");
  return written ? 0 : 1;
}
