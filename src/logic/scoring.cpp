// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/scoring.h"

#include "logic/decimal_text.h"

namespace app {
namespace {

constexpr int kScoreTextWidth = 3;

}  // namespace

MarkCounts CountMarks(const TestState& state) {
  MarkCounts counts;
  // Questions and boxes are numbered from 1. The second bound stops the loop at kMaxQuestions even
  // if QuestionCount is larger.
  for (std::int32_t q = 1; q <= state.QuestionCount && q <= kMaxQuestions; ++q) {
    bool all_match = true;
    for (int k = 1; k <= 4; ++k) {
      // A wrong answer left unticked matches as well: an untouched question with one correct box
      // scores 3 of 4 boxes, but is not fully correct.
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
  if (question_count < 1) return 0.0;
  // Half the grade comes from boxes, half from whole questions. With scale 10, 2 questions, 7
  // matched boxes and 1 full question: 10 × (0.875 + 0.5) ÷ 2 = 6.875.
  const double box_share =
      static_cast<double>(counts.matched_boxes) / (4.0 * static_cast<double>(question_count));
  const double question_share =
      static_cast<double>(counts.fully_correct) / static_cast<double>(question_count);
  return scale_max * (box_share + question_share) / 2.0;
}

std::string FormatScoreText(double score) {
  return FormatTenths(score, kScoreTextWidth);
}

std::optional<std::string> ScaleTagOf(std::int32_t grade_scale) {
  // The numbers are those GradeScaleOfLetter returns for t, f and p.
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

}  // namespace app
