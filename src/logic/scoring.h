// SPDX-License-Identifier: GPL-3.0-or-later
// Grading a finished test: counting the boxes whose tick matches the stored flag and the questions
// answered fully correctly, the grade on the configured scale and its texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "logic/unit1.h"

namespace app {

struct MarkCounts {
  std::int32_t matched_boxes = 0;  // boxes whose tick equals the correct flag
  std::int32_t fully_correct = 0;  // questions whose four boxes all match
};

// Compares GivenMarks with CorrectMarks for the questions 1 to QuestionCount.
MarkCounts CountMarks(const TestState& state);

// ScaleMax × (matched ÷ (4 × questions) + fully ÷ questions) ÷ 2; 0 for a test without questions.
double GradeValue(std::int32_t scale_max, const MarkCounts& counts, std::int32_t question_count);

// The grade with one decimal, right-aligned in at least 3 characters: "3.1", "10.0", "100.0".
std::string FormatScoreText(double score);

// The mark of the grade scale shown before the name: "(-P-S-)", "(-F-)", "%:"; nullopt for a
// GradeScale that selects no scale.
std::optional<std::string> ScaleTagOf(std::int32_t grade_scale);

// The grade label: tag, two blanks, name, two blanks, "(", score text, ")".
std::string GradeCaption(const std::string& scale_tag, const std::string& candidate_name,
                         const std::string& score_text);

// The caption of a tick box while the correct answers are marked.
std::string MarkingCaption(bool correct);

}  // namespace app
