// SPDX-License-Identifier: GPL-3.0-or-later
// The preview of a test (zorvikan --preview DATA_FOLDER): the teacher pages through the bank in
// the real window, as a candidate will see it, with the correct answers marked; no path file is
// read and nothing is written to the data folder or anywhere else.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "logic/unit1.h"

namespace app {

// Follows the window's caption, so that no one takes a preview for a test that counts.
inline constexpr std::string_view kPreviewCaptionSuffix = "   (preview: nothing is recorded)";

// Where a test shows the candidate's name, a preview says what it is.
inline constexpr char kPreviewNameCaption[] = "Preview: nothing is recorded";

// The caption of the window in a preview: `caption` and kPreviewCaptionSuffix.
std::string PreviewCaption(std::string_view caption);

// The data folder of a preview, as DataFolder holds it: `folder` with a path separator at its
// end.
std::string PreviewDataFolder(std::string folder);

// Fills TestPlan with every active record of the table, in table order (the first
// kMaxQuestions of them), each answer in its stored box, and sets QuestionCount to their number
// and CurrentQuestion to 1. Throws ETestPlanError when the table has no active record.
void DrawPreviewPlan(TestState& state, std::span<const std::int32_t> active_records);

}  // namespace app
