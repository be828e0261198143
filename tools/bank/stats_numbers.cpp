// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/stats_numbers.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "bank/stats_text.h"

namespace bank {
namespace {

// Turns the raw tallies of a question bank into the numbers to show: spreads of results, grade
// bands, and facility, discrimination and flags for each question. ComputeBankNumbers goes through
// the tests once, collecting one column of values per measure for SpreadOf, then has
// QuestionNumbersOf work out each question. There the discrimination must be set before the flags,
// because SetFlags reads it. Percent gives 0 for an empty whole, so a question never given shows 0
// instead of dividing by zero.
double Percent(std::int64_t part, std::int64_t whole) {
  return whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0;
}

std::string Quoted(const std::string& text) {
  // Appended piece by piece: GCC 12 at -O3 takes "literal" + std::string for an overlapping copy.
  std::string quoted = "\"";
  quoted += TextStart(text);
  quoted += '"';
  return quoted;
}

// The scale every test's grade fits, when there is exactly one.
int CommonScale(const std::deque<TestResult>& tests) {
  // Starts with all three scales and keeps those that every test fits. Tests fitting {5, 10} and
  // {10} leave 10; if two or more remain, or none, the result is 0, and so it is without any
  // tests.
  std::uint8_t common = kScale5 | kScale10 | kScale100;
  for (const TestResult& test : tests) common &= test.scales;
  if (common == kScale5) return 5;
  if (common == kScale10) return 10;
  if (common == kScale100) return 100;
  return 0;
}

void SetDiscrimination(const QuestionTally& tally, QuestionNumbers& numbers) {
  const ScorePairs& pairs = tally.pairs;
  numbers.discrimination_count = pairs.count;
  // The count is stored even when it is too small; the discrimination then stays unset and the
  // note says why.
  if (pairs.count < kMinDiscriminationCandidates) {
    numbers.discrimination_note = "fewer than " + std::to_string(kMinDiscriminationCandidates) +
                                  " candidates had it in a test of two or more questions";
    return;
  }
  // Scores are multiples of 1/8 and their means: a spread this small is none.
  constexpr double kNoSpread = 1e-12;
  // Without a spread the divisor below would be zero or mere rounding noise. When both spreads are
  // missing, the note names the question's own.
  if (pairs.squares_question <= kNoSpread || pairs.squares_rest <= kNoSpread) {
    numbers.discrimination_note = pairs.squares_question <= kNoSpread
                                      ? "every candidate scored the same on it"
                                      : "every candidate scored the same on the rest of the test";
    return;
  }
  // The Pearson correlation between the score on this question and on the rest of the test, from
  // -1 to 1: products of 3 with squares of 4 and 9 give 3 / 6 = 0.5.
  numbers.discrimination = pairs.products / std::sqrt(pairs.squares_question * pairs.squares_rest);
}

// Comparing the two extremes is enough, since if any wrong answer beats any right one, these two
// do. Right answers at 60% and 30% with wrong ones at 45% and 10% give one flag, for 45 over 30.
// The pointers lead into numbers.answers, which must not grow while they are in use.
void SetAnswerFlags(QuestionNumbers& numbers) {
  const AnswerNumbers* most_ticked_wrong = nullptr;
  const AnswerNumbers* least_ticked_right = nullptr;
  for (const AnswerNumbers& answer : numbers.answers) {
    if (answer.correct) {
      if (!least_ticked_right || answer.ticked_percent < least_ticked_right->ticked_percent) {
        least_ticked_right = &answer;
      }
    } else if (!most_ticked_wrong || answer.ticked_percent > most_ticked_wrong->ticked_percent) {
      most_ticked_wrong = &answer;
    }
  }
  if (most_ticked_wrong && least_ticked_right &&
      most_ticked_wrong->ticked_percent > least_ticked_right->ticked_percent) {
    numbers.flags.push_back("wrong answer " + Quoted(most_ticked_wrong->text) +
                            " ticked more often than right answer " +
                            Quoted(least_ticked_right->text));
  }
  for (const AnswerNumbers& answer : numbers.answers) {
    // An empty box is a question with fewer than four answers: nobody is meant to tick it.
    if (answer.ticked == 0 && !answer.text.empty()) {
      numbers.flags.push_back(std::string(answer.correct ? "right" : "wrong") +
                              " answer never ticked: " + Quoted(answer.text));
    }
  }
}

void SetFlags(const QuestionTally& tally, QuestionNumbers& numbers) {
  // Both limits are exclusive: a question exactly at kHardFacility or kEasyFacility gets no flag.
  if (numbers.full_facility < kHardFacility) {
    numbers.flags.push_back("hard: " + FormatFixed(numbers.full_facility, 1) +
                            "% fully right (below " + FormatFixed(kHardFacility, 0) + "%)");
  } else if (numbers.full_facility > kEasyFacility) {
    numbers.flags.push_back("easy: " + FormatFixed(numbers.full_facility, 1) +
                            "% fully right (above " + FormatFixed(kEasyFacility, 0) + "%)");
  }
  // An unset discrimination raises no flag here, while one of exactly 0 counts as low, not
  // negative.
  if (numbers.discrimination) {
    if (*numbers.discrimination < 0) {
      numbers.flags.push_back("negative discrimination " + FormatFixed(*numbers.discrimination, 2) +
                              ": the weaker candidates did better on it");
    } else if (*numbers.discrimination < kLowDiscrimination) {
      numbers.flags.push_back("low discrimination " + FormatFixed(*numbers.discrimination, 2) +
                              " (below " + FormatFixed(kLowDiscrimination, 1) + ")");
    }
  }
  SetAnswerFlags(numbers);
  if (tally.text_varies || tally.answers_vary) {
    numbers.flags.push_back(
        "its texts differ between tests: the bank was changed, the numbers mix versions");
  }
}

QuestionNumbers QuestionNumbersOf(const QuestionTally& tally) {
  QuestionNumbers numbers;
  numbers.record_no = tally.record_no;
  numbers.text = tally.text;
  numbers.given = tally.given;
  // Each time a question is given, four boxes are judged: given 5 times with 15 boxes matched, it
  // scores 15 of 20, or 75%.
  numbers.box_facility = Percent(tally.matched_boxes, 4 * tally.given);
  numbers.full_facility = Percent(tally.fully_right, tally.given);
  numbers.answers.reserve(tally.answers.size());
  for (const AnswerTally& answer : tally.answers) {
    numbers.answers.push_back({answer.text, answer.correct, answer.shown, answer.ticked,
                               Percent(answer.ticked, answer.shown)});
  }
  SetDiscrimination(tally, numbers);
  SetFlags(tally, numbers);
  return numbers;
}

}  // namespace

// Takes its values by copy or move because it sorts them. Without values only the count of 0 is
// set and the other fields keep their defaults.
Spread SpreadOf(std::vector<double> values) {
  Spread spread;
  spread.count = static_cast<std::int64_t>(values.size());
  if (values.empty()) return spread;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  // An even count takes the mean of the two middle values: 1, 2, 4, 9 gives (2 + 4) / 2 = 3.
  spread.median =
      values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
  spread.minimum = values.front();
  spread.maximum = values.back();
  spread.mean =
      std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
  // The sample deviation divides by one less than the count, which a single value would make zero.
  // For 2, 4, 6 the squares sum to 8, and the root of 8 / 2 is 2.
  if (values.size() >= 2) {
    double squares = 0;
    for (double value : values) squares += (value - spread.mean) * (value - spread.mean);
    spread.deviation = std::sqrt(squares / static_cast<double>(values.size() - 1));
  }
  return spread;
}

BankNumbers ComputeBankNumbers(const BankTally& tally) {
  BankNumbers numbers;
  numbers.table = tally.Table();
  const std::deque<TestResult>& tests = tally.Tests();
  numbers.tests = static_cast<std::int64_t>(tests.size());
  numbers.reports = tally.Reports();
  std::vector<double> box, full, middle, grade, seconds;
  for (std::vector<double>* values : {&box, &full, &middle, &grade, &seconds}) {
    values->reserve(tests.size());
  }
  for (const TestResult& test : tests) {
    box.push_back(test.box_percent);
    full.push_back(test.full_percent);
    middle.push_back(test.middle_percent);
    grade.push_back(test.grade);
    // Tests without a duration are left out, so the count of this spread can be lower than the
    // number of tests.
    if (test.seconds) seconds.push_back(static_cast<double>(*test.seconds));
    // Bands are ten points wide: 73.5 goes to band 7. The clamp puts anything past the last band
    // into it, which keeps the index in range.
    const int band = std::clamp(static_cast<int>(test.middle_percent / 10.0), 0, kGradeBands - 1);
    ++numbers.grade_bands[static_cast<std::size_t>(band)];
    if (test.date) {
      if (!numbers.first_date || *test.date < *numbers.first_date) numbers.first_date = test.date;
      if (!numbers.last_date || *test.date > *numbers.last_date) numbers.last_date = test.date;
    }
  }
  numbers.box_percent = SpreadOf(std::move(box));
  numbers.full_percent = SpreadOf(std::move(full));
  numbers.middle_percent = SpreadOf(std::move(middle));
  numbers.scale_max = CommonScale(tests);
  // Grades on different scales have no meaningful mean, so the grade spread is set only when one
  // scale fits all tests.
  if (numbers.scale_max != 0) numbers.grade = SpreadOf(std::move(grade));
  if (!seconds.empty()) numbers.seconds = SpreadOf(std::move(seconds));

  numbers.questions.reserve(tally.Questions().size());
  for (const QuestionTally& question : tally.Questions()) {
    numbers.questions.push_back(QuestionNumbersOf(question));
  }
  // Flagged questions come first, and each group is in order of record number.
  std::sort(numbers.questions.begin(), numbers.questions.end(),
            [](const QuestionNumbers& a, const QuestionNumbers& b) {
              if (a.flags.empty() != b.flags.empty()) return !a.flags.empty();
              return a.record_no < b.record_no;
            });
  numbers.flagged = std::count_if(numbers.questions.begin(), numbers.questions.end(),
                                  [](const QuestionNumbers& q) { return !q.flags.empty(); });
  return numbers;
}

}  // namespace bank
