// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/preview.h"

#include <algorithm>

#include "logic/assembly.h"
#include "platform/paths.h"

namespace app {

// Prepares a preview: marks the window caption, completes the data folder's path and fills the
// plan from the table's active records instead of drawing questions.
std::string PreviewCaption(std::string_view caption) {
  std::string previewed(caption);
  previewed += kPreviewCaptionSuffix;
  return previewed;
}

std::string PreviewDataFolder(std::string folder) {
  if (folder.empty() || !platform::IsPathSeparator(folder.back()))
    folder += platform::kPreferredSeparator;
  return folder;
}

void DrawPreviewPlan(TestState& state, std::span<const std::int32_t> active_records) {
  // Thrown before anything in `state` is changed.
  if (active_records.empty())
    throw ETestPlanError("The question table has no question to preview: every record is deleted.");
  const std::size_t count = std::min<std::size_t>(active_records.size(), kMaxQuestions);
  for (std::size_t q = 1; q <= count; ++q) {
    // Plan rows count from 1 and active_records from 0, so question 1 takes active_records[0].
    state.TestPlan[q].RecordNo = active_records[q - 1];
    state.TestPlan[q].AnswerOrder = {0, 1, 2, 3, 4};
  }
  state.QuestionCount = static_cast<std::int32_t>(count);
  state.CurrentQuestion = 1;
}

}  // namespace app
