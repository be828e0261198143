// SPDX-License-Identifier: GPL-3.0-or-later
// PratiResults for a finished test of 10,000 questions (every record with a small picture in each
// of its five picture fields), against the limit: reading the same texts through the engine
// (positioning on every record of the plan, five texts each) and writing the same bytes to a new
// file with plain write() calls. Printed: both times and their ratio (goal: at most 2).
//
// Usage: reports_bench
#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <random>

#include "logic/question_fields.h"
#include "logic/reports.h"
#include "logic_bench_window.h"
#include "toolkit/clock.h"
#include "toolkit/random.h"

namespace {

constexpr int kQuestions = 10000;
constexpr int kRounds = 3;

std::string Text(std::mt19937& random, std::size_t size) {
  std::uniform_int_distribution<int> letter('a', 'z');
  std::string text(size, ' ');
  for (char& c : text) c = static_cast<char>(letter(random));
  return text;
}

std::string SmallPicture() {
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(qRgb(40, 120, 200));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bankwriter::PictureValue("png", std::string(bytes.constData(), bytes.size()));
}

std::size_t FileSize(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return error ? 0 : static_cast<std::size_t>(size);
}

// Reads the plan's texts through the engine, on a table of its own that no box follows, and
// writes as many bytes as the report holds.
double BaselineMilliseconds(const app::TestState& state, dbf::TDbf& table,
                            const std::filesystem::path& file, std::size_t report_bytes) {
  const auto start = logic_bench::Clock::now();
  std::string bytes;
  bytes.reserve(report_bytes);
  for (int q = 1; q <= state.QuestionCount; ++q) {
    table.GoToRecord(state.TestPlan[q].RecordNo);
    bytes += dbf::ValueText(table.ValueOfField(app::kQuestionTextField));
    for (int n = 1; n <= 4; ++n) {
      bytes += dbf::ValueText(table.ValueOfField(app::AnswerTextField(n)));
    }
  }
  bytes.resize(report_bytes, ' ');
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::string_view rest = bytes;
  while (!rest.empty()) {
    const ssize_t written = ::write(fd, rest.data(), rest.size());
    if (written <= 0) std::exit(1);
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  ::close(fd);
  return logic_bench::MillisecondsSince(start);
}

}  // namespace

int main(int argc, char** argv) {
  logic_bench::BenchApplication application(argc, argv);

  std::mt19937 random(11);
  std::uniform_int_distribution<std::size_t> text_size(20, 400);
  const std::string picture = SmallPicture();
  std::vector<bankwriter::Question> questions(kQuestions);
  for (auto& question : questions) {
    question.text = Text(random, text_size(random));
    for (std::size_t a = 0; a < 4; ++a) {
      question.answers[a] = Text(random, text_size(random) / 4);
      question.correct[a] = a == 0;
    }
    for (auto& image : question.images) image = picture;
  }
  const logic_bench::DataFolder folder({true, true, kQuestions}, questions);
  toolkit::SystemClock clock;
  toolkit::SystemRandom draws;
  auto form = logic_bench::OpenWindow({&clock, &draws, {}});
  form->btnStartClick();
  // As at the end of the test: the last question on screen.
  form->State().CurrentQuestion = kQuestions;
  form->ShowMemos();

  dbf::TDbf plain_table("Plain");
  plain_table.SetFilePath(folder.Prefix());
  plain_table.SetTableName("bank.dbf");
  plain_table.SetReadOnly(true);
  plain_table.Open();

  double best_reports = 1e300;
  double best_baseline = 1e300;
  std::size_t report_bytes = 0;
  for (int round = 0; round < kRounds; ++round) {
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      if (entry.path().filename().string().starts_with("2")) std::filesystem::remove(entry);
    }
    auto start = logic_bench::Clock::now();
    form->PratiResults();
    best_reports = std::min(best_reports, logic_bench::MillisecondsSince(start));
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      if (entry.path().filename().string().starts_with("2")) report_bytes = FileSize(entry);
    }
    best_baseline =
        std::min(best_baseline, BaselineMilliseconds(form->State(), plain_table,
                                                     folder.path() / "baseline.txt", report_bytes));
  }
  std::printf("Reports of a %d-question test (%zu bytes of report)\n", kQuestions, report_bytes);
  std::printf("  PratiResults:                 %.1f ms (best of %d)\n", best_reports, kRounds);
  std::printf("  engine reads + plain write:   %.1f ms (limit)\n", best_baseline);
  std::printf("  ratio:                        %.2f (goal: at most 2)\n",
              best_reports / best_baseline);
  return 0;
}
