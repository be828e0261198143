// Next on questions with five pictures (a question picture and four answer pictures, JPEG and
// PNG, up to 1600 x 1200, answers in random order), against decoding the same five picture values
// alone (the limit). Printed: median and worst Next, median and worst decoding, and their ratios
// (goal: at most 1.3).
//
// Usage: next_latency_bench
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <random>

#include "dbview/picture_value.h"
#include "logic_bench_window.h"
#include "toolkit/clock.h"
#include "toolkit/random.h"

namespace {

constexpr int kQuestions = 24;

struct PictureShape {
  int width;
  int height;
  const char* format;  // Qt's writer and the value's tag
};

// The five pictures of a question, largest first; the formats alternate from question to question.
constexpr PictureShape kPictures[] = {{1600, 1200, "jpg"},
                                     {1200, 900, "png"},
                                     {1024, 768, "jpg"},
                                     {800, 600, "png"},
                                     {640, 480, "jpg"}};

// A photograph-like picture: smooth gradients with noise, so neither format has it easy.
std::string PictureFile(const PictureShape& shape, bool swap_format, std::mt19937& random) {
  QImage image(shape.width, shape.height, QImage::Format_RGB32);
  std::uniform_int_distribution<int> noise(-24, 24);
  for (int y = 0; y < shape.height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < shape.width; ++x) {
      const int r = std::clamp(x * 255 / shape.width + noise(random), 0, 255);
      const int g = std::clamp(y * 255 / shape.height + noise(random), 0, 255);
      const int b = std::clamp((x + y) * 127 / (shape.width + shape.height) + 64, 0, 255);
      line[x] = qRgb(r, g, b);
    }
  }
  const bool jpeg = (std::string(shape.format) == "jpg") != swap_format;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, jpeg ? "JPG" : "PNG", jpeg ? 85 : -1);
  return bankwriter::PictureValue(jpeg ? "jpg" : "png",
                                  std::string(bytes.constData(), bytes.size()));
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double Worst(const std::vector<double>& values) {
  return *std::max_element(values.begin(), values.end());
}

}  // namespace

int main(int argc, char** argv) {
  logic_bench::BenchApplication application(argc, argv);

  std::mt19937 random(7);
  std::vector<bankwriter::Question> questions(kQuestions);
  for (int q = 0; q < kQuestions; ++q) {
    questions[q].text = "Which picture is it? " + std::to_string(q + 1);
    for (std::size_t a = 0; a < 4; ++a) {
      questions[q].answers[a] = "Answer " + std::to_string(a + 1);
      questions[q].correct[a] = a == 1;
    }
    for (std::size_t i = 0; i < 5; ++i) {
      questions[q].images[i] = PictureFile(kPictures[i], q % 2 == 1, random);
    }
  }
  const logic_bench::DataFolder folder({false, true, kQuestions}, questions);
  toolkit::SystemClock clock;
  toolkit::SystemRandom answer_orders;
  auto form = logic_bench::OpenWindow({&clock, &answer_orders, {}});
  form->btnStartClick();

  std::vector<double> next_times;
  std::vector<double> decode_times;
  for (int q = 2; q <= kQuestions; ++q) {
    auto start = logic_bench::Clock::now();
    form->btnNextClick();
    next_times.push_back(logic_bench::MillisecondsSince(start));

    // The limit: the same five values, already in memory, decoded one after the other.
    const bankwriter::Question& shown = questions[q - 1];
    start = logic_bench::Clock::now();
    for (const auto& value : shown.images) {
      const auto bytes = std::as_bytes(std::span(value->data(), value->size()));
      if (dbview::DecodePictureValue(bytes).image.isNull()) return 1;
    }
    decode_times.push_back(logic_bench::MillisecondsSince(start));
  }
  const double median_ratio = Median(next_times) / Median(decode_times);
  const double worst_ratio = Worst(next_times) / Worst(decode_times);
  std::printf("Next on %d questions with five pictures (JPEG and PNG, up to 1600 x 1200)\n",
              kQuestions - 1);
  std::printf("  Next:      median %.2f ms, worst %.2f ms\n", Median(next_times),
              Worst(next_times));
  std::printf("  decoding:  median %.2f ms, worst %.2f ms (limit)\n", Median(decode_times),
              Worst(decode_times));
  std::printf("  ratio:     median %.2f, worst %.2f (goal: at most 1.3)\n", median_ratio,
              worst_ratio);
  return 0;
}
