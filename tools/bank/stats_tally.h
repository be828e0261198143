// SPDX-License-Identifier: GPL-3.0-or-later
// What the statistics gather of one question bank while the data folder is read: the summary
// numbers of every test, and per question (by record number) the counts of its reports.
#pragma once

#include <compare>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bank/stats_report.h"

namespace bank {

struct CalendarDate {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  auto operator<=>(const CalendarDate&) const = default;
  std::string Iso() const;  // "2024-12-14"
};

// "2024-12-14".
std::optional<CalendarDate> ParseIsoDate(std::string_view text);
// The date line of the result files: "14 december 2024 saturday".
std::optional<CalendarDate> ParseResultDate(std::string_view text);

// The grade scales a test can be graded on, as a set of bits.
inline constexpr std::uint8_t kScale5 = 1, kScale10 = 2, kScale100 = 4;
inline constexpr int kScaleMaxima[] = {5, 10, 100};

// The numbers of one test's summary.
struct TestResult {
  double box_percent = 0;     // as written, one decimal
  double full_percent = 0;    // as written
  double middle_percent = 0;  // as written
  double grade = 0;           // as written
  // The scales whose grade the counts give (the settings that graded the test are not written
  // down); a grade of 0.0 from counts of 0 fits every scale.
  std::uint8_t scales = 0;
  std::optional<std::int64_t> seconds;
  std::optional<CalendarDate> date;
};

// Fails when a count or a percentage is no number or the counts are no test's.
std::optional<TestResult> ParseTestResult(const formats::results_log::SummaryValues& summary);

struct AnswerTally {
  std::string text;
  bool correct = false;
  std::int64_t shown = 0;   // boxes that showed it
  std::int64_t ticked = 0;  // of those, the ticked ones
};

// Running moments of the pairs (question score, score on the rest of the test), Welford's way.
struct ScorePairs {
  std::int64_t count = 0;
  double mean_question = 0, mean_rest = 0;
  double squares_question = 0, squares_rest = 0, products = 0;
  void Add(double question, double rest);
};

// More answers than this for one record come from a bank changed again and again; the further
// ones are not counted (the question is flagged as changed already).
inline constexpr std::size_t kMaxAnswerVariants = 16;

struct QuestionTally {
  std::int32_t record_no = 0;
  std::string text;           // as in the first report that gave it
  bool text_varies = false;   // other reports show another text: the bank was changed
  bool answers_vary = false;  // the reports show more answers than a question holds
  std::int64_t given = 0;
  std::int64_t matched_boxes = 0;  // summed over the tests
  std::int64_t fully_right = 0;
  std::vector<AnswerTally> answers;  // the stored answers, by text and flag, in order of appearance
  ScorePairs pairs;
};

// A question's share of the grade: the mean of its share of right boxes and its being fully
// right (1 or 0), so that a test's grade share is the mean of the scores of its questions.
inline double QuestionScore(int matched_boxes) {
  return (matched_boxes / 4.0 + (matched_boxes == 4 ? 1.0 : 0.0)) / 2.0;
}

class BankTally {
 public:
  explicit BankTally(std::string table) : table_(std::move(table)) {}

  const std::string& Table() const { return table_; }
  const std::deque<TestResult>& Tests() const { return tests_; }
  const std::vector<QuestionTally>& Questions() const { return questions_; }
  std::int64_t Reports() const { return reports_; }

  void AddTest(const TestResult& test) { tests_.push_back(test); }
  // The per-question counts of a test's report (its summary goes through AddTest).
  void AddReport(const CandidateReport& report);

 private:
  QuestionTally& Question(std::int32_t record_no, std::string_view text);

  std::string table_;
  std::deque<TestResult> tests_;          // a school's years of tests, grown without a copy
  std::vector<QuestionTally> questions_;  // in order of appearance
  std::unordered_map<std::int32_t, std::size_t> question_index_;  // by record number
  std::int64_t reports_ = 0;
};

}  // namespace bank
