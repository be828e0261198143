// SPDX-License-Identifier: GPL-3.0-or-later
// Next on questions with five pictures (a question picture and four answer pictures, JPEG and
// PNG, up to 1600 x 1200, answers in random order), three ways: with the pictures decoded when
// shown, as before they were prepared ahead (the limit for pressing Next at once: no slower than
// that); pressing Next at once, as soon as the window has handled the previous click; and after
// 0.5 s on each question, the worker decoding meanwhile (goal: within one frame, 16 ms).
// Printed: median and worst of each, and their ratios.
//
// Then the memory of the whole program on a 10,000-question bank with pictures (five JPEG
// pictures up to 1600 x 1200 on one question in fifty): a fresh child process opens the window,
// starts the test and presses Next through every question and past the last one. Printed: its
// peak resident size against the goal of 60 MB, and the most questions whose pictures were held
// at once (goal: at most 3).
//
// Usage: next_latency_bench
#include <sys/wait.h>
#include <unistd.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <random>

#include "bench_support.h"
#include "dbview/picture_value.h"
#include "logic_bench_window.h"
#include "toolkit/clock.h"
#include "toolkit/random.h"

namespace {

constexpr int kQuestions = 24;
constexpr int kDwellMilliseconds = 500;
constexpr double kFrameMilliseconds = 16;

constexpr int kBankQuestions = 10000;
constexpr int kPictureQuestionEvery = 50;
constexpr double kMemoryGoalMegabytes = 60;
constexpr std::size_t kHeldQuestionsGoal = 3;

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
std::string PictureFile(const PictureShape& shape, bool jpeg, std::mt19937& random) {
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
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, jpeg ? "JPG" : "PNG", jpeg ? 85 : -1);
  return bankwriter::PictureValue(jpeg ? "jpg" : "png",
                                  std::string(bytes.constData(), bytes.size()));
}

bool IsJpeg(const PictureShape& shape, bool swap_format) {
  return (std::string(shape.format) == "jpg") != swap_format;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double Worst(const std::vector<double>& values) {
  return *std::max_element(values.begin(), values.end());
}

// Lets the window handle what is pending (the preparation it posted after showing a question).
void HandlePendingEvents() {
  QCoreApplication::processEvents();
}

// The candidate reading the question: the window's event loop runs meanwhile.
void Dwell(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

enum class Pace { kWithoutPreparation, kAtOnce, kAfterDwell };

// A fresh window on the bank: Start, then Next through the questions; the time of each Next.
std::vector<double> NextTimes(Pace pace) {
  toolkit::SystemClock clock;
  toolkit::SystemRandom answer_orders;
  auto form = logic_bench::OpenWindow({&clock, &answer_orders, {}});
  if (pace == Pace::kWithoutPreparation) form->PicturesPrepared().Stop();
  form->btnStartClick();
  std::vector<double> times;
  for (int q = 2; q <= kQuestions; ++q) {
    if (pace == Pace::kAfterDwell) Dwell(kDwellMilliseconds);
    HandlePendingEvents();
    const auto start = logic_bench::Clock::now();
    form->btnNextClick();
    times.push_back(logic_bench::MillisecondsSince(start));
  }
  return times;
}

void PrintTimes(const char* what, const std::vector<double>& times, const char* limit_name,
                double median_limit, double worst_limit, const char* goal) {
  std::printf("  %-34s median %7.2f ms, worst %7.2f ms; ratio to %s: median %.2f, worst %.2f %s\n",
              what, Median(times), Worst(times), limit_name, Median(times) / median_limit,
              Worst(times) / worst_limit, goal);
}

void MeasureNext() {
  std::mt19937 random(7);
  std::vector<bankwriter::Question> questions(kQuestions);
  for (int q = 0; q < kQuestions; ++q) {
    questions[q].text = "Which picture is it? " + std::to_string(q + 1);
    for (std::size_t a = 0; a < 4; ++a) {
      questions[q].answers[a] = "Answer " + std::to_string(a + 1);
      questions[q].correct[a] = a == 1;
    }
    for (std::size_t i = 0; i < 5; ++i) {
      questions[q].images[i] = PictureFile(kPictures[i], IsJpeg(kPictures[i], q % 2 == 1), random);
    }
  }
  const logic_bench::DataFolder folder({false, true, kQuestions}, questions);

  // What Next cost before: the same five values, already in memory, decoded one after the other.
  std::vector<double> decode_times;
  for (int q = 2; q <= kQuestions; ++q) {
    const auto start = logic_bench::Clock::now();
    for (const auto& value : questions[q - 1].images) {
      const auto bytes = std::as_bytes(std::span(value->data(), value->size()));
      if (dbview::DecodePictureValue(bytes).image.isNull()) std::exit(1);
    }
    decode_times.push_back(logic_bench::MillisecondsSince(start));
  }
  const std::vector<double> unprepared = NextTimes(Pace::kWithoutPreparation);
  const std::vector<double> at_once = NextTimes(Pace::kAtOnce);
  const std::vector<double> after_dwell = NextTimes(Pace::kAfterDwell);

  std::printf("Next on %d questions with five pictures (JPEG and PNG, up to 1600 x 1200)\n",
              kQuestions - 1);
  std::printf("  %-34s median %7.2f ms, worst %7.2f ms\n",
              "decoding the five pictures alone:", Median(decode_times), Worst(decode_times));
  PrintTimes("Next, decoding when shown:", unprepared, "decoding", Median(decode_times),
             Worst(decode_times), "(as before)");
  PrintTimes("Next at once, prepared ahead:", at_once, "the above", Median(unprepared),
             Worst(unprepared), "(goal: at most 1)");
  PrintTimes("Next after 0.5 s, prepared ahead:", after_dwell, "one frame", kFrameMilliseconds,
             kFrameMilliseconds, "(goal: at most 1)");
}

// --- The whole program's memory on a 10,000-question bank.

std::vector<bankwriter::Question> LargeBank() {
  std::mt19937 random(11);
  std::vector<std::string> pictures;
  for (const PictureShape& shape : kPictures) pictures.push_back(PictureFile(shape, true, random));
  std::vector<bankwriter::Question> questions(kBankQuestions);
  for (int q = 0; q < kBankQuestions; ++q) {
    questions[q].text = "Question " + std::to_string(q + 1) + std::string(200, 'x');
    for (std::size_t a = 0; a < 4; ++a) {
      questions[q].answers[a] = "Answer " + std::to_string(a + 1) + std::string(60, 'y');
      questions[q].correct[a] = a == 0;
    }
    if (q % kPictureQuestionEvery == 0) {
      for (std::size_t i = 0; i < 5; ++i) questions[q].images[i] = pictures[i];
    }
  }
  return questions;
}

struct MemoryFigures {
  double peak_megabytes = 0;
  std::size_t most_held = 0;
};

// The child: the bank is written by a grandchild (the writer holds all of it in memory), then
// the window runs here.
MemoryFigures RunWholeTest(int argc, char** argv) {
  const logic_bench::DataFolder folder({false, true, kBankQuestions}, {});
  bench::InChildProcess(
      [&] { bankwriter::QuestionBank(LargeBank()).Write(folder.path() / "bank.dbf"); });
  logic_bench::BenchApplication application(argc, argv);
  MemoryFigures figures;
  {
    toolkit::SystemClock clock;
    toolkit::SystemRandom answer_orders;
    auto form = logic_bench::OpenWindow({&clock, &answer_orders, {}});
    form->btnStartClick();
    for (int q = 1; q <= kBankQuestions; ++q) {
      HandlePendingEvents();
      figures.most_held =
          std::max(figures.most_held, form->PicturesPrepared().HeldQuestions().size());
      form->btnNextClick();
    }
    if (!form->State().TestFinished) std::exit(1);
  }
  figures.peak_megabytes = bench::PeakResidentMegabytes();
  return figures;
}

void MeasureMemory(int argc, char** argv) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) std::exit(2);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_ends[0]);
    const MemoryFigures figures = RunWholeTest(argc, argv);
    if (::write(pipe_ends[1], &figures, sizeof figures) != sizeof figures) ::_exit(2);
    ::_exit(0);
  }
  ::close(pipe_ends[1]);
  MemoryFigures figures;
  const bool received = ::read(pipe_ends[0], &figures, sizeof figures) == sizeof figures;
  ::close(pipe_ends[0]);
  ::waitpid(child, nullptr, 0);
  if (!received) std::exit(2);
  std::printf(
      "The whole program through a %d-question test, five pictures on one question in %d\n"
      "  peak memory %.1f MB (goal %.0f MB, ratio %.2f); most questions' pictures held at once: "
      "%zu (goal: at most %zu)\n",
      kBankQuestions, kPictureQuestionEvery, figures.peak_megabytes, kMemoryGoalMegabytes,
      figures.peak_megabytes / kMemoryGoalMegabytes, figures.most_held, kHeldQuestionsGoal);
}

}  // namespace

int main(int argc, char** argv) {
  MeasureMemory(argc, argv);  // first, from a small process
  logic_bench::BenchApplication application(argc, argv);
  MeasureNext();
  return 0;
}
