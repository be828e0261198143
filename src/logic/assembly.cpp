// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/assembly.h"

#include <algorithm>
#include <vector>

#include "formats/text.h"
#include "formats/utf8.h"
#include "logic/configuration.h"
#include "logic/setting_lines.h"

namespace app {
namespace {

// Decides whether a test plan can be drawn from the active records, and draws it. DrawTestPlan
// runs the same bounds check as CheckPlanBounds before it touches the state, then fills the record
// numbers, then the answer orders, and last sets the current question. Both random steps take
// their numbers from one source, so the order and number of the calls decide which test comes out.
// Plan rows count from 1, while the list of active records counts from 0. The candidate's name is
// checked and shortened here as well, apart from the plan.
constexpr const SettingLineInfo& kQuestionCountLine = SettingLineOf(&TestState::QuestionCount);
constexpr const SettingLineInfo& kFirstRecordLine = SettingLineOf(&TestState::FirstRecord);

// A settings line as the bounds messages name it: "First record (zsettings.txt line 9)".
std::string SettingNamed(const SettingLineInfo& info) {
  return std::string(info.name) + " (" + kSettingsFileName + " line " + std::to_string(info.line) +
         ")";
}

// Active records with a number of at least `first_record`.
std::size_t ActiveFrom(std::span<const std::int32_t> active_records, std::int32_t first_record) {
  // The binary search needs the records in ascending order. FirstRecord may itself be deleted:
  // with active records 2, 5 and 9 and a first record of 4, counting starts at 5 and gives 2.
  const auto first = std::lower_bound(active_records.begin(), active_records.end(), first_record);
  return static_cast<std::size_t>(active_records.end() - first);
}

// Draws again whenever a number is unusable, so it ends only if there are at least QuestionCount
// active records; the bounds check in DrawTestPlan sees to that. The more of the records the plan
// takes, the more draws the last questions need.
void DrawQuestionsAtRandom(TestState& state, std::span<const std::int32_t> active_records,
                           toolkit::RandomSource& random, std::int64_t& draws) {
  const auto active_count = static_cast<std::int32_t>(active_records.size());
  // chosen[r]: the r-th active record is already in the plan (r = 1..active_count).
  std::vector<bool> chosen(active_records.size() + 1, false);
  for (std::int32_t q = 1; q <= state.QuestionCount; ++q) {
    std::int32_t r = 0;
    do {
      // The range includes 0, which is thrown away. Shifting the range instead would use fewer
      // numbers from the source and so change every later draw for the same sequence.
      r = random.Random(active_count + 1);
      ++draws;
    } while (r < 1 || r > active_count || chosen[r]);
    chosen[r] = true;
    // r counts from 1 and the list from 0: r = 3 takes active_records[2].
    state.TestPlan[q].RecordNo = active_records[r - 1];
  }
}

void TakeQuestionsInOrder(TestState& state, std::span<const std::int32_t> active_records) {
  const auto first =
      std::lower_bound(active_records.begin(), active_records.end(), state.FirstRecord);
  for (std::int32_t q = 1; q <= state.QuestionCount; ++q) {
    // No end test is made here: the bounds check has already counted enough active records from
    // FirstRecord on.
    state.TestPlan[q].RecordNo = first[q - 1];
  }
}

void DrawAnswerOrders(TestState& state, toolkit::RandomSource& random, std::int64_t& draws) {
  const AnswerOrderTable& orders = AnswerOrders();
  for (std::int32_t q = 1; q <= state.QuestionCount; ++q) {
    std::int32_t k = 0;
    do {
      // As with the questions, 0 is drawn and thrown away, which leaves rows 1 to 24 of the table.
      // Box j counts from 1 but the columns of a row count from 0, hence j - 1.
      k = random.Random(25);
      ++draws;
    } while (k < 1 || k > 24);
    for (int j = 1; j <= 4; ++j) state.TestPlan[q].AnswerOrder[j] = orders[k][j - 1];
  }
}

void KeepStoredAnswerOrder(TestState& state) {
  for (std::int32_t q = 1; q <= state.QuestionCount; ++q) {
    for (int j = 1; j <= 4; ++j) state.TestPlan[q].AnswerOrder[j] = j;
  }
}

}  // namespace

std::optional<std::string> PlanBoundsProblem(const TestState& state,
                                             std::span<const std::int32_t> active_records) {
  const std::int32_t count = state.QuestionCount;
  // This comes first because the later comparisons turn count into an unsigned number, where a
  // negative one would become huge and give a misleading message.
  if (count < 1 || count > kMaxQuestions) {
    return SettingNamed(kQuestionCountLine) + " is " + std::to_string(count) +
           "; a test holds 1 to " + std::to_string(kMaxQuestions) + " questions.";
  }
  // A random selection does not use FirstRecord, so a wrong value there is no problem in this
  // case.
  if (state.RandomQuestions) {
    if (static_cast<std::size_t>(count) > active_records.size()) {
      return SettingNamed(kQuestionCountLine) + " is " + std::to_string(count) +
             ", but the question table has only " + std::to_string(active_records.size()) +
             " active records to draw from.";
    }
    return std::nullopt;
  }
  if (state.FirstRecord < 1) {
    return SettingNamed(kFirstRecordLine) + " is " + std::to_string(state.FirstRecord) +
           "; record numbers start at 1.";
  }
  const std::size_t available = ActiveFrom(active_records, state.FirstRecord);
  if (static_cast<std::size_t>(count) > available) {
    return SettingNamed(kFirstRecordLine) + " is " + std::to_string(state.FirstRecord) +
           " and the number of questions (line " + std::to_string(kQuestionCountLine.line) +
           ") is " + std::to_string(count) + ", but the question table has only " +
           std::to_string(available) + " active records from record " +
           std::to_string(state.FirstRecord) + " on.";
  }
  return std::nullopt;
}

std::optional<std::string> CheckPlanBounds(const TestState& state, dbf::TDbf& table) {
  const std::vector<std::int32_t> active_records = table.ActiveRecordNumbers();
  return PlanBoundsProblem(state, active_records);
}

std::int64_t DrawTestPlan(TestState& state, std::span<const std::int32_t> active_records,
                          toolkit::RandomSource& random) {
  // Throws before anything is written, so a refused plan leaves the state as it was. The drawing
  // functions rely on this check and do not repeat it.
  if (auto problem = PlanBoundsProblem(state, active_records)) throw ETestPlanError(*problem);
  std::int64_t draws = 0;
  if (state.RandomQuestions) {
    DrawQuestionsAtRandom(state, active_records, random, draws);
  } else {
    TakeQuestionsInOrder(state, active_records);
  }
  // The answer orders go into rows the question step has already given a record. When neither
  // choice is random, no number is drawn and the result is 0.
  if (state.RandomAnswers) {
    DrawAnswerOrders(state, random, draws);
  } else {
    KeepStoredAnswerOrder(state);
  }
  state.CurrentQuestion = 1;
  return draws;
}

std::optional<std::string> NameProblem(std::string_view name) {
  const std::optional<formats::ControlCharacter> control = formats::FindControlCharacter(name);
  if (!control) return std::nullopt;
  const char* what = "a control character";
  // Only the wording depends on the character: line breaks include the Unicode ones as well as CR
  // and LF, and whatever is not listed keeps the general words.
  switch (control->code) {
    case U'\t':
      what = "a tab";
      break;
    case U'\n':
    case U'\r':
    case U'\u0085':
    case U'\u2028':
    case U'\u2029':
      what = "a line break";
      break;
    default:
      break;
  }
  return "A name is one line of text: " + formats::UnicodeName(control->code) + " (" + what +
         ") is not allowed in it. Please correct the name and press Enter again.";
}

// The limit is in bytes, not letters: a name in Cyrillic, at two bytes a letter, shows at most 15
// letters.
std::string NameCaption(std::string_view candidate_name) {
  return std::string(formats::CutUtf8(candidate_name, kNameCaptionBytes));
}

}  // namespace app
