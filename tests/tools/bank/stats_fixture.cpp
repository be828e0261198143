// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bank/stats_fixture.h"

namespace bank_test {

// Builds the bank and candidates whose numbers the statistics tests expect, and writes them out as
// result files. CandidateOf turns ticks by stored answer into screen order, SixCandidates adds
// times, and WriteTest pairs a candidate with a bank. Changing a flag, tick, text or time here
// changes expected values in those tests.
std::vector<simulation::BankQuestion> BiologyBank() {
  return {
      {1,
       "Which planets\r\nhave rings?",
       {"Mercury", "Saturn", "Mars", "Jupiter"},
       {false, true, false, true}},
      {2,
       "Which of these are <prime> numbers?",
       {"9", "7", "15", "21"},
       {false, true, false, false}},
      {3, "What is H2O?", {"Water", "Salt", "Sand", "Air"}, {true, false, false, false}},
  };
}

simulation::Candidate CandidateOf(const std::string& name,
                                  const std::vector<std::array<bool, 4>>& stored_ticks,
                                  std::array<std::int32_t, 4> order) {
  simulation::Candidate candidate;
  candidate.name = name;
  for (std::size_t q = 0; q < stored_ticks.size(); ++q) {
    simulation::AnsweredQuestion answered;
    // A zero-based index into the bank, not a record number, so the bank passed to WriteTest needs
    // at least as many questions as there are tick rows.
    answered.question = q;
    answered.order = order;
    // order holds one-based stored positions: with order 4 3 2 1, stored ticks T T F T become T F
    // T T on screen.
    for (int k = 0; k < 4; ++k) answered.ticks[k] = stored_ticks[q][order[k] - 1];
    candidate.answered.push_back(answered);
  }
  return candidate;
}

std::vector<simulation::Candidate> SixCandidates() {
  // A box is right when tick and flag agree: Ed ticks all four in record 1 and gets 2.
  constexpr bool T = true, F = false;
  // Right boxes per question (records 1, 2, 3): Ana 4 4 4, Bo 4 3 4, Cy 3 2 4, Di 2 2 4,
  // Ed 2 1 3, the second Ana 4 2 2.
  std::vector<simulation::Candidate> candidates = {
      CandidateOf("Ana", {{F, T, F, T}, {F, T, F, F}, {T, F, F, F}}),
      CandidateOf("Bo", {{F, T, F, T}, {T, T, F, F}, {T, F, F, F}}),
      CandidateOf("Cy", {{F, T, F, F}, {T, T, F, T}, {T, F, F, F}}, {4, 3, 2, 1}),
      CandidateOf("Di", {{F, T, T, F}, {T, F, F, F}, {T, F, F, F}}),
      CandidateOf("Ed", {{T, T, T, T}, {T, F, T, F}, {T, T, F, F}}, {2, 1, 4, 3}),
      CandidateOf("Ana", {{F, T, F, T}, {T, T, T, F}, {F, F, F, T}}),
  };
  const std::int32_t seconds[] = {125, 300, 61, 3725, 59, 240};
  // Paired by position, so a seventh candidate needs a seventh time.
  for (std::size_t i = 0; i < candidates.size(); ++i) candidates[i].elapsed_seconds = seconds[i];
  return candidates;
}

std::string WriteTest(const testing_support::TempFolder& folder, const std::string& bank_table,
                      const std::vector<simulation::BankQuestion>& bank,
                      const simulation::Candidate& candidate) {
  return simulation::WriteResultFiles(
      folder.DataFolder(),
      simulation::MakeResultTexts(folder.DataFolder(), bank_table, bank, candidate));
}

void WriteSixCandidates(const testing_support::TempFolder& folder) {
  // The order fixes the log's line numbers, which some bad-input tests expect.
  for (const simulation::Candidate& candidate : SixCandidates()) {
    WriteTest(folder, "biology.dbf", BiologyBank(), candidate);
  }
}

}  // namespace bank_test
