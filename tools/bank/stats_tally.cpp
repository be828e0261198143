#include "bank/stats_tally.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "formats/results_log_block.h"
#include "formats/text.h"

namespace bank {
namespace {

// More answers than this for one record come from a bank changed again and again; the further
// ones are not counted (the question is flagged as changed already).
constexpr std::size_t kMaxAnswerVariants = 16;
// A grade is written with one decimal: the scale fits when its grade is within half a tenth.
constexpr double kGradeTolerance = 0.05 + 1e-9;

bool IsValidDate(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

std::uint64_t AnswerKey(std::string_view text, bool correct) {
  const auto first = text.empty() ? 0u : static_cast<unsigned char>(text.front());
  return static_cast<std::uint64_t>(text.size()) << 9 | std::uint64_t{first} << 1 |
         (correct ? 1u : 0u);
}

std::uint8_t FittingScales(double grade, double share) {
  std::uint8_t scales = 0;
  const std::uint8_t bits[] = {kScale5, kScale10, kScale100};
  for (std::size_t i = 0; i < std::size(kScaleMaxima); ++i) {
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
  if (!possible || !matched || !fully || !box || !full || !middle || !grade) return std::nullopt;
  if (*possible < 4 || *possible % 4 != 0 || *matched < 0 || *matched > *possible || *fully < 0 ||
      *fully > *possible / 4 || *grade < 0) {
    return std::nullopt;
  }
  TestResult test;
  test.question_count = *possible / 4;
  test.matched_boxes = *matched;
  test.fully_correct = *fully;
  test.box_percent = *box;
  test.full_percent = *full;
  test.middle_percent = *middle;
  test.grade = *grade;
  const double share = (static_cast<double>(*matched) / static_cast<double>(*possible) +
                        static_cast<double>(*fully) / static_cast<double>(test.question_count)) /
                       2.0;
  test.scales = FittingScales(*grade, share);
  test.seconds = formats::results_log::ParseElapsedText(summary.time);
  test.date = ParseResultDate(summary.date);
  return test;
}

void ScorePairs::Add(double question, double rest) {
  ++count;
  const double n = static_cast<double>(count);
  const double delta_question = question - mean_question;
  const double delta_rest = rest - mean_rest;
  mean_question += delta_question / n;
  mean_rest += delta_rest / n;
  squares_question += delta_question * (question - mean_question);
  squares_rest += delta_rest * (rest - mean_rest);
  products += delta_question * (rest - mean_rest);
}

QuestionTally& BankTally::Question(std::int32_t record_no, std::string_view text) {
  const auto record = static_cast<std::size_t>(record_no);
  std::size_t* index = nullptr;
  if (record < kMaxIndexedRecord) {
    if (record >= question_by_record_.size()) question_by_record_.resize(record + 1, kNoQuestion);
    index = &question_by_record_[record];
  } else {
    index = &question_index_.try_emplace(record_no, kNoQuestion).first->second;
  }
  if (*index == kNoQuestion) {
    *index = questions_.size();
    QuestionTally& tally = questions_.emplace_back();
    tally.record_no = record_no;
    tally.text = text;
    return tally;
  }
  QuestionTally& tally = questions_[*index];
  if (!tally.text_varies && tally.text != text) tally.text_varies = true;
  return tally;
}

AnswerTally* BankTally::Answer(QuestionTally& tally, std::string_view text, bool correct) {
  const std::uint64_t key = AnswerKey(text, correct);
  // The answers whose key matches, found without a branch per answer: the boxes of a shuffled
  // question meet their answers in any order.
  static_assert(kMaxAnswerVariants <= 32);
  std::uint32_t candidates = 0;
  for (std::size_t i = 0; i < tally.answer_keys.size(); ++i) {
    candidates |= static_cast<std::uint32_t>(tally.answer_keys[i] == key) << i;
  }
  for (; candidates != 0; candidates &= candidates - 1) {
    AnswerTally& answer = tally.answers[static_cast<std::size_t>(std::countr_zero(candidates))];
    if (answer.text == text) return &answer;
  }
  if (tally.answers.size() >= 4) tally.answers_vary = true;
  if (tally.answers.size() >= kMaxAnswerVariants) return nullptr;
  tally.answer_keys.push_back(key);
  return &tally.answers.emplace_back(AnswerTally{std::string(text), correct, 0, 0});
}

void ScorePairs::Merge(const ScorePairs& other) {
  if (other.count == 0) return;
  if (count == 0) {
    *this = other;
    return;
  }
  const double n = static_cast<double>(count), m = static_cast<double>(other.count);
  const double total = n + m;
  const double delta_question = other.mean_question - mean_question;
  const double delta_rest = other.mean_rest - mean_rest;
  squares_question += other.squares_question + delta_question * delta_question * n * m / total;
  squares_rest += other.squares_rest + delta_rest * delta_rest * n * m / total;
  products += other.products + delta_question * delta_rest * n * m / total;
  mean_question += delta_question * m / total;
  mean_rest += delta_rest * m / total;
  count += other.count;
}

void BankTally::Merge(const BankTally& other) {
  tests_.insert(tests_.end(), other.tests_.begin(), other.tests_.end());
  reports_ += other.reports_;
  for (const QuestionTally& theirs : other.questions_) {
    // Kept from before its counts were cleared, not given since.
    if (theirs.given == 0) continue;
    QuestionTally& ours = Question(theirs.record_no, theirs.text);
    ours.text_varies = ours.text_varies || theirs.text_varies;
    ours.answers_vary = ours.answers_vary || theirs.answers_vary;
    ours.given += theirs.given;
    ours.matched_boxes += theirs.matched_boxes;
    ours.fully_right += theirs.fully_right;
    for (const AnswerTally& answer : theirs.answers) {
      if (AnswerTally* counted = Answer(ours, answer.text, answer.correct)) {
        counted->shown += answer.shown;
        counted->ticked += answer.ticked;
      }
    }
    ours.pairs.Merge(theirs.pairs);
  }
}

void BankTally::ClearCounts() {
  tests_.clear();
  reports_ = 0;
  for (QuestionTally& question : questions_) {
    question.given = question.matched_boxes = question.fully_right = 0;
    question.pairs = {};
    for (AnswerTally& answer : question.answers) answer.shown = answer.ticked = 0;
  }
}

void BankTally::AddReport(const CandidateReport& report) {
  ++reports_;
  matched_.clear();
  double score_sum = 0;
  for (const ReportQuestion& question : report.questions) {
    matched_.push_back(question.MatchedBoxes());
    score_sum += QuestionScore(matched_.back());
  }
  const double others = static_cast<double>(report.questions.size()) - 1.0;
  for (std::size_t q = 0; q < report.questions.size(); ++q) {
    const ReportQuestion& question = report.questions[q];
    QuestionTally& tally = Question(question.record_no, question.text);
    const int matched = matched_[q];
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
      tally.pairs.Add(score, (score_sum - score) / others);
    }
  }
}

}  // namespace bank
