// Test assembly: the candidate's name, Start, and the drawing of the test plan.
#pragma once

#include <optional>
#include <string>

#include "app/unit1.h"
#include "dbf/dbf.h"

namespace app {

// Checks that the plan the settings ask for can be drawn from the open table: QuestionCount in
// 1..kMaxQuestions, and enough active records for it. Returns the message to show, or nullopt.
std::optional<std::string> CheckPlanBounds(const TestState& state, dbf::TDbf& table);

}  // namespace app
