/*
 * Grades the finished test, shows the grade and the elapsed time, then hands over to saving.
 */
#include <optional>
#include <string>

#include "app/form1.h"
#include "logic/scoring.h"

namespace app {

void TForm1::Scores() {
  TestState& s = state_;
  const MarkCounts counts = CountMarks(s);
  // Adds to running totals, so a second call would count the same marks twice.
  s.MatchedBoxes += counts.matched_boxes;
  s.FullyCorrect += counts.fully_correct;
  btnBack->setEnabled(false);
  s.Score = GradeValue(s.ScaleMax, {s.MatchedBoxes, s.FullyCorrect}, s.QuestionCount);
  lbOcenka->show();
  s.ScoreText = FormatScoreText(s.Score);
  if (std::optional<std::string> tag = ScaleTagOf(s.GradeScale)) s.ScaleTag = *tag;
  lbOcenka->SetCaption(GradeCaption(s.ScaleTag, s.CandidateName, s.ScoreText));
  lbVreme->show();
  lbVreme->SetCaption(s.ElapsedText);
  if (s.RevealAtEnd) s.RevealMarks = true;
  if (s.RevealMarks) ApplyMarking();
  btnBack->show();
  btnBack->repaint();
  // Comes last because it may throw; the grade is already on screen by then.
  PratiResults();
}

}  // namespace app
