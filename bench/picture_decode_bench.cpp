// SPDX-License-Identifier: GPL-3.0-or-later
// Reading picture values the way a picture box does, against decoding the same picture files
// with Qt's image reader alone.
//
// Pictures: a 1024 x 768 photograph-like JPEG, the same as PNG, and a 512 x 512 PNG with an
// alpha channel (drawn over the window's background on reading). For each, DecodePictureValue
// on the tagged value (tag, lookup, declared-size check, decoding, alpha) is timed against
// QImage::loadFromData on the bare file with the format named (the limit). Printed: both times
// per picture and their ratio (goal: at most 1.3).
//
// Usage: picture_decode_bench
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <chrono>
#include <cstdio>
#include <string>

#include "bankwriter/bank_writer.h"
#include "dbview/picture_value.h"

namespace {

constexpr int kRounds = 20;

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

QImage Photograph(int width, int height, bool alpha) {
  QImage picture(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int shade = (x * 7 + y * 3 + (x * y) / 97) & 0xFF;
      picture.setPixel(x, y,
                       qRgba(shade, (x + shade) & 0xFF, (y * 5) & 0xFF, alpha ? x & 0xFF : 255));
    }
  }
  return picture;
}

std::string Written(const QImage& picture, const char* format) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.write(picture);
  return buffer.data().toStdString();
}

void Measure(const char* name, const char* tag, const char* qt_format, const std::string& file) {
  const std::string value = bankwriter::PictureValue(tag, file);
  const auto bytes = std::span(reinterpret_cast<const std::byte*>(value.data()), value.size());
  const QByteArray bare(file.data(), static_cast<qsizetype>(file.size()));

  auto start = Clock::now();
  for (int round = 0; round < kRounds; ++round) {
    if (dbview::DecodePictureValue(bytes).image.isNull()) std::puts("decoding failed");
  }
  const double boxes = MillisecondsSince(start) / kRounds;

  start = Clock::now();
  for (int round = 0; round < kRounds; ++round) {
    QImage image;
    if (!image.loadFromData(bare, qt_format)) std::puts("decoding failed");
  }
  const double limit = MillisecondsSince(start) / kRounds;
  std::printf("%-28s %8.2f ms   Qt reader alone %8.2f ms   ratio %.2f\n", name, boxes, limit,
              boxes / limit);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const QImage photograph = Photograph(1024, 768, false);
  Measure("JPEG 1024 x 768", "jpg", "jpeg", Written(photograph, "jpeg"));
  Measure("PNG 1024 x 768", "png", "png", Written(photograph, "png"));
  Measure("PNG 512 x 512 with alpha", "png", "png", Written(Photograph(512, 512, true), "png"));
  return 0;
}
