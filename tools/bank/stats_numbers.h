// SPDX-License-Identifier: GPL-3.0-or-later
// The numbers of one question bank's tests, computed from its tally: the spread of the results,
// the grade distribution, and per question the facility, the discrimination index, how often
// each answer was ticked, and the flags a teacher acts on.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bank/stats_tally.h"

namespace bank {

// Below this many candidates a correlation is noise: the discrimination index is not given.
inline constexpr std::int64_t kMinDiscriminationCandidates = 5;
// The flags' limits.
inline constexpr double kHardFacility = 20.0;  // percent fully right, below: too hard
inline constexpr double kEasyFacility = 95.0;  // above: too easy
inline constexpr double kLowDiscrimination = 0.1;
// The grade distribution's bands: tenths of the top of the scale.
inline constexpr int kGradeBands = 10;

struct Spread {
  std::int64_t count = 0;
  double mean = 0, median = 0, minimum = 0, maximum = 0;
  std::optional<double> deviation;  // sample standard deviation; none below two values
};
Spread SpreadOf(std::vector<double> values);

struct AnswerNumbers {
  std::string text;
  bool correct = false;
  std::int64_t shown = 0;
  std::int64_t ticked = 0;
  double ticked_percent = 0;  // of the times it was shown
};

struct QuestionNumbers {
  std::int32_t record_no = 0;
  std::string text;
  std::int64_t given = 0;
  double box_facility = 0;   // percent of its boxes handled right
  double full_facility = 0;  // percent of candidates who had it fully right
  std::optional<double> discrimination;
  std::string discrimination_note;  // why there is none
  std::int64_t discrimination_count = 0;
  std::vector<AnswerNumbers> answers;
  std::vector<std::string> flags;
};

struct BankNumbers {
  std::string table;
  std::int64_t tests = 0;
  std::int64_t reports = 0;
  Spread box_percent, full_percent, middle_percent;
  int scale_max = 0;  // 5, 10 or 100; 0 when the tests' grades fit no single scale
  std::optional<Spread> grade;
  std::optional<Spread> seconds;  // tests whose time is written as the program writes it
  std::array<std::int64_t, kGradeBands> grade_bands{};  // by middle percent, [0,10) .. [90,100]
  std::optional<CalendarDate> first_date, last_date;
  std::vector<QuestionNumbers> questions;  // flagged first, then by record number
  std::int64_t flagged = 0;
};

BankNumbers ComputeBankNumbers(const BankTally& tally);

}  // namespace bank
