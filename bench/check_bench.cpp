// SPDX-License-Identifier: GPL-3.0-or-later
// zorvikan-bank check of the 10,000-question level 3 bank of text_bank.h with 500 pictures
// (photographs as JPEG and drawings as PNG, 640 x 480 to 1024 x 768; the memo values stored
// counted, as binary pictures must be), against the limit: decoding the same 500 picture values
// from memory with the decoding that check itself does (DecodePictureValue), on one thread as
// check does. The limit is the work check cannot leave out; the ratio shows what reading and
// checking 10,000 records adds to it. Printed: both times (best of 5, interleaved so that both
// see the same load) and their ratio (goal: at most 1.5), the same for processor time.
//
// Usage: check_bench [folder]   (default: a fresh folder under /tmp, removed afterwards; a bank
// that this benchmark wrote into the given folder before is read again as it is)
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "bank/check_command.h"
#include "bench_support.h"
#include "dbview/picture_value.h"
#include "text_bank.h"

namespace {

constexpr int kRounds = 5;
constexpr int kPictures = 500;
constexpr int kDistinctPictures = 20;

// A photograph: smooth light and colour with sensor noise, as a teacher's camera or scanner gives
// it, saved as JPEG at quality 85.
QImage Photograph(int width, int height, std::mt19937& random) {
  QImage picture(width, height, QImage::Format_RGB32);
  std::uniform_int_distribution<int> noise(-10, 10);
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const int r = std::clamp(x * 255 / width + noise(random), 0, 255);
      const int g = std::clamp(y * 255 / height + noise(random), 0, 255);
      const int b = std::clamp((x + y) * 127 / (width + height) + 64 + noise(random), 0, 255);
      line[x] = qRgb(r, g, b);
    }
  }
  return picture;
}

// A drawing: lines, boxes and circles on white, as a geometry or circuit question has it, saved
// as PNG.
QImage Drawing(int width, int height, std::mt19937& random) {
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  std::uniform_int_distribution<int> x(0, width - 1), y(0, height - 1), size(20, width / 4);
  std::uniform_int_distribution<int> colour(0, 5);
  static const QColor kInks[] = {Qt::black,     Qt::red,  Qt::darkBlue,
                                 Qt::darkGreen, Qt::gray, QColor(255, 200, 0)};
  for (int shape = 0; shape < 60; ++shape) {
    painter.setPen(QPen(kInks[colour(random)], 1 + shape % 3));
    painter.setBrush(shape % 4 == 0 ? QBrush(kInks[colour(random)].lighter(170)) : QBrush());
    switch (shape % 3) {
      case 0:
        painter.drawLine(x(random), y(random), x(random), y(random));
        break;
      case 1:
        painter.drawRect(x(random), y(random), size(random), size(random));
        break;
      case 2:
        painter.drawEllipse(QPoint(x(random), y(random)), size(random) / 2, size(random) / 2);
        break;
    }
  }
  painter.end();
  return picture;
}

std::string Written(const QImage& picture, const char* format, int quality) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.setQuality(quality);
  writer.write(picture);
  return buffer.data().toStdString();
}

// kPictures picture values made of kDistinctPictures pictures of 640 x 480 to 1024 x 768: three
// photographs to one drawing.
std::vector<std::string> PictureValues() {
  std::mt19937 random(14);
  std::vector<std::string> distinct;
  for (int i = 0; i < kDistinctPictures; ++i) {
    const int width = 640 + (i % 5) * 96;
    const int height = width * 3 / 4;
    distinct.push_back(
        i % 4 == 3
            ? bankwriter::PictureValue("png", Written(Drawing(width, height, random), "png", -1))
            : bankwriter::PictureValue("jpg",
                                       Written(Photograph(width, height, random), "jpeg", 85)));
  }
  std::vector<std::string> values;
  for (int i = 0; i < kPictures; ++i) values.push_back(distinct[i % kDistinctPictures]);
  return values;
}

void DecodeAll(const std::vector<std::string>& values) {
  for (const std::string& value : values) {
    const auto bytes = std::as_bytes(std::span(value.data(), value.size()));
    if (dbview::DecodePictureValue(bytes).image.isNull()) {
      std::fprintf(stderr, "a picture did not decode\n");
      std::exit(1);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const bench::WorkFolder work(argc, argv, "zorvik-check");
  const std::filesystem::path& folder = work.path();
  const std::filesystem::path table = folder / "bank.dbf";
  const std::vector<std::string> values = PictureValues();
  if (!std::filesystem::exists(table) || !std::filesystem::exists(folder / "bank.dbt")) {
    std::printf("writing a level 3 bank of %d questions with %d pictures ...\n",
                bench::kBankQuestions, kPictures);
    bench::InChildProcess(
        [&] { bench::WriteTextBank(table, bankwriter::MemoLayout::kCounted, values); });
  }

  // Every file in the page cache; and a check that finds a failure has skipped some work.
  int failures = bank::CheckBank(table).Failures();
  if (failures != 0) {
    std::fprintf(stderr, "check found %d failures in the bank\n", failures);
    return 1;
  }
  bench::Timing check, limit;
  for (int round = 0; round < kRounds; ++round) {
    limit.Measure([&] { DecodeAll(values); });
    check.Measure([&] { failures = bank::CheckBank(table).Failures(); });
  }

  std::size_t picture_bytes = 0;
  for (const std::string& value : values) picture_bytes += value.size();
  std::printf(
      "check of %d questions with %d pictures (%.0f kB each on average): memo %.1f MB, %d "
      "failures found\n",
      bench::kBankQuestions, kPictures, picture_bytes / 1024.0 / kPictures,
      std::filesystem::file_size(folder / "bank.dbt") / 1048576.0, failures);
  std::printf("  zorvikan-bank check:                    %.1f ms, processor %.1f ms (best of %d)\n",
              check.elapsed_ms, check.cpu_ms, kRounds);
  std::printf("  decoding the pictures alone, 1 thread:  %.1f ms, processor %.1f ms (limit)\n",
              limit.elapsed_ms, limit.cpu_ms);
  std::printf(
      "  ratio:                                  %.2f, processor %.2f (goal: at most 1.5)\n",
      check.elapsed_ms / limit.elapsed_ms, check.cpu_ms / limit.cpu_ms);
  return 0;
}
