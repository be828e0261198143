/*
 * Turns the marks given in a test into a grade and shows it on the form. Scores drives the run: it
 * counts the matches, adds them to the running totals in the state, computes the grade from those
 * totals and builds the caption. It then reveals the marking if asked and ends with PratiResults,
 * when the score and its text are already stored.
 */
#include "app/scoring.h"

#include "app/decimal_text.h"
#include "app/form1.h"

namespace app {
namespace {

constexpr int kScoreTextWidth = 3;

}  // namespace

MarkCounts CountMarks(const TestState& state) {
  MarkCounts counts;
  for (std::int32_t q = 1; q <= state.QuestionCount && q <= kMaxQuestions; ++q) {
    bool all_match = true;
    for (int k = 1; k <= 4; ++k) {
      // Equality is the test, so a box rightly left unmarked counts too: marking one wrong box
      // instead of the right one still matches 2 of 4.
      if (state.GivenMarks[q][k] == state.CorrectMarks[q][k]) {
        ++counts.matched_boxes;
      } else {
        all_match = false;
      }
    }
    if (all_match) ++counts.fully_correct;
  }
  return counts;
}

double GradeValue(std::int32_t scale_max, const MarkCounts& counts, std::int32_t question_count) {
  // Keeps the divisions below from dividing by zero.
  if (question_count < 1) return 0.0;
  const double box_share =
      static_cast<double>(counts.matched_boxes) / (4.0 * static_cast<double>(question_count));
  const double question_share =
      static_cast<double>(counts.fully_correct) / static_cast<double>(question_count);
  // Averages both shares: scale 100, 10 questions, 30 boxes and 5 full answers give 100 * (0.75 +
  // 0.5) / 2 = 62.5.
  return scale_max * (box_share + question_share) / 2.0;
}

std::string FormatScoreText(double score) {
  return FormatTenths(score, kScoreTextWidth);
}

std::optional<std::string> ScaleTagOf(std::int32_t grade_scale) {
  switch (grade_scale) {
    case 1:
      return "(-P-S-)";
    case 2:
      return "(-F-)";
    case 3:
      return "%:";
    default:
      return std::nullopt;
  }
}

std::string GradeCaption(const std::string& scale_tag, const std::string& candidate_name,
                         const std::string& score_text) {
  return scale_tag + "  " + candidate_name + "  (" + score_text + ")";
}

std::string MarkingCaption(bool correct) {
  return correct ? "correct answer" : "";
}

void TForm1::Scores() {
  TestState& s = state_;
  const MarkCounts counts = CountMarks(s);
  s.MatchedBoxes += counts.matched_boxes;
  s.FullyCorrect += counts.fully_correct;
  btnBack->setEnabled(false);
  s.Score = GradeValue(s.ScaleMax, {s.MatchedBoxes, s.FullyCorrect}, s.QuestionCount);
  lbOcenka->show();
  s.ScoreText = FormatScoreText(s.Score);
  // An unlisted scale leaves the earlier tag in place.
  if (std::optional<std::string> tag = ScaleTagOf(s.GradeScale)) s.ScaleTag = *tag;
  lbOcenka->SetCaption(GradeCaption(s.ScaleTag, s.CandidateName, s.ScoreText));
  lbVreme->show();
  lbVreme->SetCaption(s.ElapsedText);
  // Must precede the next check, which reads the flag.
  if (s.RevealAtEnd) s.RevealMarks = true;
  if (s.RevealMarks) ApplyMarking();
  btnBack->show();
  btnBack->repaint();
  PratiResults();
}

}  // namespace app
