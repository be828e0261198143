// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/stats_tally.h"

#include <cmath>
#include <cstdio>

#include "formats/results_log_block.h"
#include "formats/text.h"

namespace bank {
namespace {

// A grade is written with one decimal: the scale fits when its grade is within half a tenth.
constexpr double kGradeTolerance = 0.05 + 1e-9;

// Each field is held to its own range, with no look at how long the month is. The year bound
// matters to Iso(): within 1 to 9999 it writes exactly ten characters, the length that
// ParseIsoDate asks for.
bool IsValidDate(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// The tally's answer of this text and flag, added when new; null past the cap of answers.
AnswerTally* Answer(QuestionTally& tally, std::string_view text, bool correct) {
  for (AnswerTally& answer : tally.answers) {
    // The flag is part of the match, so one text seen both as right and as wrong gets two entries.
    if (answer.correct == correct && answer.text == text) return &answer;
  }
  // Reached only for an answer not stored yet, so a fifth distinct one sets the flag, and so does
  // one that the cap then turns away.
  if (tally.answers.size() >= 4) tally.answers_vary = true;
  if (tally.answers.size() >= kMaxAnswerVariants) return nullptr;
  // The pointer holds until the next answer is added, since growing the vector may move its
  // elements; AddReport uses it at once.
  return &tally.answers.emplace_back(AnswerTally{std::string(text), correct, 0, 0});
}

std::uint8_t FittingScales(double grade, double share) {
  std::uint8_t scales = 0;
  // Paired by index with kScaleMaxima: a scale added there needs its bit here, in the same place.
  const std::uint8_t bits[] = {kScale5, kScale10, kScale100};
  for (std::size_t i = 0; i < std::size(kScaleMaxima); ++i) {
    // With a share of 0.75 the scales give 3.75, 7.5 and 75, so a written grade of 3.8 is 0.05 off
    // the first and sets kScale5 alone.
    if (std::abs(grade - kScaleMaxima[i] * share) <= kGradeTolerance) scales |= bits[i];
  }
  return scales;
}

}  // namespace

std::string CalendarDate::Iso() const {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

std::optional<CalendarDate> ParseIsoDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto year = formats::ParseNumber<int>(text.substr(0, 4));
  const auto month = formats::ParseNumber<int>(text.substr(5, 2));
  const auto day = formats::ParseNumber<int>(text.substr(8, 2));
  if (!year || !month || !day || !IsValidDate(*year, *month, *day)) return std::nullopt;
  return CalendarDate{*year, *month, *day};
}

std::optional<CalendarDate> ParseResultDate(std::string_view text) {
  const auto date = formats::results_log::ParseDateText(text);
  if (!date || !IsValidDate(date->year, date->month, date->day)) return std::nullopt;
  return CalendarDate{date->year, date->month, date->day};
}

std::optional<TestResult> ParseTestResult(const formats::results_log::SummaryValues& summary) {
  const auto possible = formats::ParseNumber<std::int64_t>(summary.possible_boxes);
  const auto matched = formats::ParseNumber<std::int64_t>(summary.correct_boxes);
  const auto fully = formats::ParseNumber<std::int64_t>(summary.fully_correct);
  const auto box = formats::ParseNumber<double>(summary.box_percent);
  const auto full = formats::ParseNumber<double>(summary.full_percent);
  const auto middle = formats::ParseNumber<double>(summary.middle_percent);
  const auto grade = formats::ParseNumber<double>(summary.grade);
  // These seven must all be numbers; the time and the date may be missing and the test still
  // counts.
  if (!possible || !matched || !fully || !box || !full || !middle || !grade) return std::nullopt;
  // The program writes no "nan" or "inf": such a number is no test's.
  for (const double number : {*box, *full, *middle, *grade}) {
    if (!std::isfinite(number)) return std::nullopt;
  }
  // A question has four boxes, so possible / 4 is the number of questions. The lower bound of 4
  // also keeps both divisors of the share below above zero.
  if (*possible < 4 || *possible % 4 != 0 || *matched < 0 || *matched > *possible || *fully < 0 ||
      *fully > *possible / 4 || *grade < 0) {
    return std::nullopt;
  }
  TestResult test;
  test.box_percent = *box;
  test.full_percent = *full;
  test.middle_percent = *middle;
  test.grade = *grade;
  // For 30 of 40 boxes and 5 of 10 questions the share is (0.75 + 0.5) / 2 = 0.625, which is 3.125
  // on the scale of 5 and fits a written 3.1.
  const double share = (static_cast<double>(*matched) / static_cast<double>(*possible) +
                        static_cast<double>(*fully) / static_cast<double>(*possible / 4)) /
                       2.0;
  test.scales = FittingScales(*grade, share);
  test.seconds = formats::results_log::ParseElapsedText(summary.time);
  test.date = ParseResultDate(summary.date);
  return test;
}

void ScorePairs::Add(double question, double rest) {
  ++count;
  const double n = static_cast<double>(count);
  // Both deltas are taken before the means move, and the sums below multiply them by the distance
  // from the moved means. After (1, 0.5), the pair (0, 1) gives means 0.5 and 0.75 and adds 0.5,
  // 0.125 and -0.25 to the sums.
  const double delta_question = question - mean_question;
  const double delta_rest = rest - mean_rest;
  mean_question += delta_question / n;
  mean_rest += delta_rest / n;
  squares_question += delta_question * (question - mean_question);
  squares_rest += delta_rest * (rest - mean_rest);
  products += delta_question * (rest - mean_rest);
}

QuestionTally& BankTally::Question(std::int32_t record_no, std::string_view text) {
  // The map keeps positions, not pointers, because the vector moves its elements as it grows. For
  // a new record the size is read before the append, so it is the place the new tally takes.
  const auto [index, added] = question_index_.try_emplace(record_no, questions_.size());
  if (added) {
    QuestionTally& tally = questions_.emplace_back();
    tally.record_no = record_no;
    tally.text = text;
  }
  QuestionTally& tally = questions_[index->second];
  if (tally.text != text) tally.text_varies = true;
  return tally;
}

void BankTally::AddReport(const CandidateReport& report) {
  ++reports_;
  double score_sum = 0;
  // The whole sum is needed before the first pair can be made, hence a pass of its own.
  for (const ReportQuestion& question : report.questions) {
    score_sum += QuestionScore(question.MatchedBoxes());
  }
  const double others = static_cast<double>(report.questions.size()) - 1.0;
  for (const ReportQuestion& question : report.questions) {
    QuestionTally& tally = Question(question.record_no, question.text);
    const int matched = question.MatchedBoxes();
    ++tally.given;
    tally.matched_boxes += matched;
    if (matched == 4) ++tally.fully_right;
    for (const ReportBox& box : question.boxes) {
      if (AnswerTally* answer = Answer(tally, box.text, box.correct)) {
        ++answer->shown;
        if (box.ticked) ++answer->ticked;
      }
    }
    // A one-question test has no rest to compare with.
    if (others >= 1) {
      const double score = QuestionScore(matched);
      // Scores of 1, 0.375 and 0.25 sum to 1.625, so the first question is paired with 0.625 / 2 =
      // 0.3125.
      tally.pairs.Add(score, (score_sum - score) / others);
    }
  }
}

}  // namespace bank
