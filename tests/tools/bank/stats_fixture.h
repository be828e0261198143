// SPDX-License-Identifier: GPL-3.0-or-later
// A small data folder for the statistics tests, written by the program's own report writer: six
// candidates on a three-question bank (the numbers worked out by hand in stats_test.cpp), and
// helpers to add more tests.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "candidates/simulated_candidates.h"
#include "support/temp_folder.h"

namespace bank_test {

// The bank "biology.dbf":
//   record 1  "Which planets\r\nhave rings?"  Mercury F, Saturn T, Mars F, Jupiter T
//   record 2  "Which of these are <prime> numbers?"  9 F, 7 T, 15 F, 21 F
//   record 3  "What is H2O?"  Water T, Salt F, Sand F, Air F
std::vector<simulation::BankQuestion> BiologyBank();

// A candidate's test of the whole bank in record order: per question the ticks by stored answer
// and the screen order of the answers.
simulation::Candidate CandidateOf(const std::string& name,
                                  const std::vector<std::array<bool, 4>>& stored_ticks,
                                  std::array<std::int32_t, 4> order = {1, 2, 3, 4});

// The six candidates (the last one a second "Ana", whose report is "...-2.txt").
std::vector<simulation::Candidate> SixCandidates();

// Writes the results of `candidate` into `folder` as the program does at the end of a test.
std::string WriteTest(const testing_support::TempFolder& folder, const std::string& bank_table,
                      const std::vector<simulation::BankQuestion>& bank,
                      const simulation::Candidate& candidate);

// The folder with the six candidates' results.
void WriteSixCandidates(const testing_support::TempFolder& folder);

}  // namespace bank_test
