// SPDX-License-Identifier: GPL-3.0-or-later
#include "candidates/simulated_candidates.h"

#include <algorithm>
#include <numeric>

#include "logic/countdown.h"
#include "logic/report_files.h"
#include "logic/reports.h"
#include "logic/scoring.h"
#include "logic/unit1.h"

namespace simulation {
namespace {

// A grade_scale outside 1 to 3 raises no error: it gives 0, which FinishedTest stores as ScaleMax
// and hands to app::GradeValue.
std::int32_t ScaleMaxOf(std::int32_t grade_scale) {
  switch (grade_scale) {
    case 1:
      return 5;
    case 2:
      return 10;
    case 3:
      return 100;
    default:
      return 0;
  }
}

// The state of the finished test, as scoring leaves it for the report writer.
app::TestState FinishedTest(const std::string& data_folder, const std::string& bank_table,
                            const std::vector<BankQuestion>& bank, const Candidate& candidate) {
  app::TestState state;
  state.DataFolder = data_folder;
  state.ComputerLabel = candidate.computer;
  state.BankTable = bank_table;
  state.GradeScale = candidate.grade_scale;
  state.ScaleMax = ScaleMaxOf(candidate.grade_scale);
  state.QuestionCount = static_cast<std::int32_t>(candidate.answered.size());
  state.CandidateName = candidate.name;
  for (std::size_t i = 0; i < candidate.answered.size(); ++i) {
    const AnsweredQuestion& answered = candidate.answered[i];
    // The plan and the marks count questions and boxes from 1, while `answered`, `order` and
    // `ticks` count from 0, so answered[0] fills TestPlan[1]. MakeResultTexts reads the state back
    // with the same shift.
    const std::size_t q = i + 1;
    state.TestPlan[q].RecordNo = bank[answered.question].record_no;
    for (int k = 1; k <= 4; ++k) {
      // `stored` must be 1 to 4, as it indexes `correct` after subtracting 1. With order {3, 1, 4,
      // 2}, box 1 shows stored answer 3, so CorrectMarks[q][1] comes from correct[2], while
      // GivenMarks[q][1] is ticks[0], already in screen order.
      const std::int32_t stored = answered.order[k - 1];
      state.TestPlan[q].AnswerOrder[k] = stored;
      state.CorrectMarks[q][k] = bank[answered.question].correct[stored - 1];
      state.GivenMarks[q][k] = answered.ticks[k - 1];
    }
  }
  state.CurrentQuestion = state.QuestionCount;
  state.TestFinished = true;
  state.ElapsedSeconds = candidate.elapsed_seconds;
  state.ElapsedText = app::FormatElapsed(candidate.elapsed_seconds);
  // Counting works on the state, so it has to follow the loop that fills both mark tables; the
  // score and its text then build on these counts.
  const app::MarkCounts counts = app::CountMarks(state);
  state.MatchedBoxes = counts.matched_boxes;
  state.FullyCorrect = counts.fully_correct;
  state.Score = app::GradeValue(state.ScaleMax, counts, state.QuestionCount);
  state.ScoreText = app::FormatScoreText(state.Score);
  return state;
}

}  // namespace

ResultTexts MakeResultTexts(const std::string& data_folder, const std::string& bank_table,
                            const std::vector<BankQuestion>& bank, const Candidate& candidate) {
  const app::TestState state = FinishedTest(data_folder, bank_table, bank, candidate);
  ResultTexts texts;
  texts.log_block = app::ResultsLogBlock(state, candidate.date);
  texts.report_stem =
      app::ReportPathStem(data_folder, candidate.date, candidate.name, candidate.computer);
  texts.report = app::ReportSummary(state, candidate.date);
  for (std::int32_t q = 1; q <= state.QuestionCount; ++q) {
    const BankQuestion& question = bank[candidate.answered[q - 1].question];
    // These are views into the bank's strings, not copies, so `bank` must stay unchanged while
    // they are in use.
    std::array<std::string_view, 4> shown;
    for (int k = 1; k <= 4; ++k)
      shown[k - 1] = question.answers[state.TestPlan[q].AnswerOrder[k] - 1];
    app::AppendReportedQuestion(texts.report, {q, state.TestPlan[q].RecordNo, question.text, shown,
                                               state.CorrectMarks[q], state.GivenMarks[q]});
  }
  return texts;
}

// `texts` should be made with the same data_folder, because report_stem was already built from it.
std::string WriteResultFiles(const std::string& data_folder, const ResultTexts& texts) {
  app::AppendLogBlock(app::ResultsLogPath(data_folder), texts.log_block);
  return app::WriteNewReport(data_folder, texts.report_stem, texts.report);
}

Candidate RandomCandidate(std::mt19937& random, const std::vector<BankQuestion>& bank,
                          std::size_t question_count, double ability) {
  std::vector<std::size_t> drawn(bank.size());
  std::iota(drawn.begin(), drawn.end(), 0);
  std::shuffle(drawn.begin(), drawn.end(), random);
  // Asking for more questions than the bank holds gives a shorter test: 30 from a bank of 20
  // yields 20, and an empty bank yields none.
  drawn.resize(std::min(question_count, drawn.size()));
  // std::bernoulli_distribution requires a probability from 0 to 1, hence the clamp.
  std::bernoulli_distribution right(std::clamp(ability, 0.0, 1.0));
  Candidate candidate;
  for (std::size_t question : drawn) {
    AnsweredQuestion answered;
    answered.question = question;
    // `order` starts as 1, 2, 3, 4, so shuffling it in place keeps each stored answer in exactly
    // one box.
    std::shuffle(answered.order.begin(), answered.order.end(), random);
    for (int k = 0; k < 4; ++k) {
      const bool correct = bank[question].correct[answered.order[k] - 1];
      // The chance applies to each box separately, and a miss inverts the tick. At ability 0.9 a
      // whole question comes out right with a chance of 0.9^4, about 0.66.
      answered.ticks[k] = right(random) ? correct : !correct;
    }
    candidate.answered.push_back(answered);
  }
  return candidate;
}

}  // namespace simulation
