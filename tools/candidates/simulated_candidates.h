// SPDX-License-Identifier: GPL-3.0-or-later
// Candidates who never sat at a workstation: their tests end as a real test ends, with the
// results log block and the candidate report written by the program's own report writer. The
// statistics tests, their benchmark and the sample test's demonstration page are made of them.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "toolkit/clock.h"

namespace simulation {

// A question of the bank as the report writer reads it.
struct BankQuestion {
  std::int32_t record_no = 0;
  std::string text;
  std::array<std::string, 4> answers;  // stored answers 1..4
  std::array<bool, 4> correct{};
};

// One question of a candidate's test: the bank question, the stored answer shown in each box
// (1..4) and the candidate's ticks, in screen order.
struct AnsweredQuestion {
  std::size_t question = 0;  // index into the bank
  std::array<std::int32_t, 4> order{1, 2, 3, 4};
  std::array<bool, 4> ticks{};
};

struct Candidate {
  std::string name;
  std::string computer = "PC1";
  toolkit::Date date{2024, 12, 14, 6};
  std::int32_t elapsed_seconds = 300;
  std::int32_t grade_scale = 1;  // 1 five-point, 2 ten-point, 3 percent
  std::vector<AnsweredQuestion> answered;
};

struct ResultTexts {
  std::string log_block;
  std::string report_stem;  // the report's path without ".txt"
  std::string report;
};

// The two texts the program writes at the end of this candidate's test.
// REQUIRES: every AnsweredQuestion::question indexes `bank`; `data_folder` ends with "/".
ResultTexts MakeResultTexts(const std::string& data_folder, const std::string& bank_table,
                            const std::vector<BankQuestion>& bank, const Candidate& candidate);

// Appends the block to the folder's results log and writes the report beside it, as the
// program does; returns the report's path.
std::string WriteResultFiles(const std::string& data_folder, const ResultTexts& texts);

// A candidate who gets each box right with the chance `ability` (0 to 1) on `question_count`
// questions drawn from the bank without repeats, each with its answers in a random order.
Candidate RandomCandidate(std::mt19937& random, const std::vector<BankQuestion>& bank,
                          std::size_t question_count, double ability);

}  // namespace simulation
