// SPDX-License-Identifier: GPL-3.0-or-later
// Test assembly: the candidate's name, Start, and the drawing of the test plan.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "dbf/dbf.h"
#include "logic/unit1.h"
#include "toolkit/random.h"

namespace app {

// Why the plan that the settings ask for cannot be drawn from a table whose active (not deleted)
// records are `active_records` (physical numbers, ascending), or nullopt when it can:
// QuestionCount must lie within 1..kMaxQuestions; a random selection needs that many active
// records; a selection in order needs FirstRecord >= 1 and that many active records from
// FirstRecord on. The message names the setting and the numbers, for the supervisor.
std::optional<std::string> PlanBoundsProblem(const TestState& state,
                                             std::span<const std::int32_t> active_records);

// The same check against the open question table.
std::optional<std::string> CheckPlanBounds(const TestState& state, dbf::TDbf& table);

// Fills TestPlan rows 1..QuestionCount and sets CurrentQuestion to 1.
//
// Questions: with RandomQuestions, draw r := Random(active count + 1) until r is neither 0 nor a
// record already chosen; the plan takes the r-th active record. Each question is so chosen
// uniformly among the active records not yet in the plan. Otherwise the plan takes the active
// records from FirstRecord on, in table order. Answer orders: with RandomAnswers, draw
// k := Random(25) until k >= 1 and take row k of AnswerOrders; otherwise stored answer j in box j.
// All question draws come before the first answer-order draw.
//
// REQUIRES: PlanBoundsProblem(state, active_records) is nullopt (throws the problem otherwise).
// Returns the number of Random calls made.
std::int64_t DrawTestPlan(TestState& state, std::span<const std::int32_t> active_records,
                          toolkit::RandomSource& random);

// The name shown in lbOcenka during the test: its first `kNameCaptionBytes` bytes, never
// ending inside a UTF-8 character.
inline constexpr std::size_t kNameCaptionBytes = 30;
std::string NameCaption(std::string_view candidate_name);

// Why Enter does not take `name`, or nullopt when it does: a name is one line of text, so that
// it stands as one line in the results log and the report. The message names the first control
// character (formats/text.h) it holds, as "U+000A", for the candidate to correct.
std::optional<std::string> NameProblem(std::string_view name);

// A name that Enter does not take; the name box stays open.
class ENameError : public toolkit::Exception {
 public:
  using toolkit::Exception::Exception;
};

// The caption of btnNext on the question that is also the last one, from Start on.
inline constexpr const char* kOnlyQuestionCaption = "Крај";

// The virtual key code of Enter, which takes the name.
inline constexpr std::uint16_t kEnterKey = 13;

// A test plan that cannot be drawn, raised by Start (the supervisor saw the same text at
// start-up).
class ETestPlanError : public toolkit::Exception {
 public:
  using toolkit::Exception::Exception;
};

}  // namespace app
