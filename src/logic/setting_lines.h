// SPDX-License-Identifier: GPL-3.0-or-later
// The eleven setting lines of "zsettings.txt" as the reader takes them, and the checks that tell
// a teacher when a value does not read as it was meant.
//
// Each line is a 50-character label field, read and discarded, and the value from column 51.
// The standard conversion of a number turns anything that is not a whole number into 0, and a
// scale letter other than t, f or p into no scale at all: the checks below name such lines,
// their text and what was expected, so that a test does not silently end after a second or
// grade every candidate 0.0.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <vector>

#include "logic/unit1.h"

namespace app {

inline constexpr int kSettingLineCount = 11;
inline constexpr std::size_t kSettingLabelWidth = 50;  // the value starts in column 51

// The largest time limit whose seconds still fit the countdown's signed 32-bit count.
inline constexpr std::int32_t kMaxTimeMinutes = 35791394;

enum class SettingKind {
  kText,    // everything from column 51 to the end of the line
  kChoice,  // the character in column 51: "t" is yes
  kScale,   // the character in column 51: t, f or p
  kNumber,  // a text converted to a signed 32-bit whole number
};

// A line of the settings file and the field of the test state it sets. The grade scale line
// sets GradeScale (and ScaleMax with it); the reserved line sets nothing.
struct SettingLineInfo {
  int line;                // 1-based line number
  std::string_view name;   // what the line sets, for messages
  std::string_view label;  // the label the bank tool writes (the program ignores labels)
  SettingKind kind;
  std::string TestState::*text = nullptr;     // kText
  bool TestState::*choice = nullptr;          // kChoice
  std::int32_t TestState::*number = nullptr;  // kNumber, kScale

  constexpr std::size_t Index() const { return static_cast<std::size_t>(line - 1); }
  constexpr bool SetsNothing() const { return !text && !choice && !number; }
};

// clang-format off
inline constexpr std::array<SettingLineInfo, kSettingLineCount> kSettingLines{{
  {1,  "Question table",                  "Question table",                           SettingKind::kText,   &TestState::BankTable},
  {2,  "Random choice of questions",      "Random choice of questions (t/f)",         SettingKind::kChoice, {}, &TestState::RandomQuestions},
  {3,  "Random order of answers",         "Random order of answers (t/f)",            SettingKind::kChoice, {}, &TestState::RandomAnswers},
  {4,  "Time limit for the whole test",   "Time limit for the whole test (t/f)",      SettingKind::kChoice, {}, &TestState::WholeTestTime},
  {5,  "Time limit on",                   "Time limit on (t/f)",                      SettingKind::kChoice, {}, &TestState::TimerEnabled},
  {6,  "Minutes",                         "Minutes",                                  SettingKind::kNumber, {}, {}, &TestState::TimeMinutes},
  {7,  "Mark correct answers at the end", "Mark correct answers at the end (t/f)",    SettingKind::kChoice, {}, &TestState::RevealAtEnd},
  {8,  "Grade scale",                     "Grade scale (t = 5, f = 10, p = percent)", SettingKind::kScale,  {}, {}, &TestState::GradeScale},
  {9,  "First record",                    "First record",                             SettingKind::kNumber, {}, {}, &TestState::FirstRecord},
  {10, "Number of questions",             "Number of questions",                      SettingKind::kNumber, {}, {}, &TestState::QuestionCount},
  {11, "Reserved",                        "Reserved",                                 SettingKind::kText},
}};
// clang-format on

// The line that sets a field of the test state.
template <typename Field>
constexpr const SettingLineInfo& SettingLineOf(Field TestState::*field) {
  for (const SettingLineInfo& info : kSettingLines) {
    if constexpr (std::is_same_v<Field, std::string>) {
      if (info.text == field) return info;
    } else if constexpr (std::is_same_v<Field, bool>) {
      if (info.choice == field) return info;
    } else {
      if (info.number == field) return info;
    }
  }
  throw std::logic_error("no settings line sets this field");
}

// One setting line as the reader took it.
struct SettingLineText {
  std::string label;  // columns 1 to 50, fewer when the line ends sooner
  std::string value;  // from column 51: the text, or the one character of a choice
  std::string rest;   // what finishing the line skipped, its line end excluded
  // The choice character was the line's end (or the end of the file): the line is shorter
  // than 51 columns.
  bool choice_at_line_end = false;
};
using SettingLineTexts = std::array<SettingLineText, kSettingLineCount>;  // [0] is line 1

// A value that does not read as meant.
struct SettingProblem {
  int line;
  std::string value;     // the text from column 51
  std::string reading;   // what the program makes of it
  std::string expected;  // what the line should hold
};

// The grade scale of a grade scale letter; capital letters count as their small ones.
// 0 when the letter selects no scale.
int GradeScaleOfLetter(char letter);

// The numbers of the minutes, first record and question count lines that are not whole numbers
// of the standard conversion, the time limit outside 1 to kMaxTimeMinutes while the timer is
// on, and a grade scale letter that is none of t, f, p in either case.
std::vector<SettingProblem> FindSettingProblems(const SettingLineTexts& lines,
                                                const TestState& state);

// Why a line does not put its value in column 51, if it does not: a tab among the first 50
// characters, a line end before column 51, or a value that starts in the label's padding.
std::optional<std::string> LineLayoutProblem(const SettingLineText& line);

// The message for the supervisor: the settings file, then one paragraph per problem with its
// line, text, reading, what was expected and the line's layout problem.
std::string SettingProblemsMessage(std::string_view settings_path,
                                   std::span<const SettingProblem> problems,
                                   const SettingLineTexts& lines);

// A value as a message shows it: in quotes, tabs as \t and other control characters as \xNN,
// cut after 60 bytes.
std::string QuotedValue(std::string_view value);

}  // namespace app
