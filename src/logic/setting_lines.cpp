// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/setting_lines.h"

#include <cstdio>
#include <limits>

#include "formats/utf8.h"
#include "toolkit/int_conv.h"

namespace app {
namespace {

constexpr std::size_t kShownValueBytes = 60;
// The line numbers are looked up from the TestState members at compile time, so they follow
// kSettingLines if it is reordered and can serve as case labels below.
constexpr int kMinutesLine = SettingLineOf(&TestState::TimeMinutes).line;
constexpr int kScaleLine = SettingLineOf(&TestState::GradeScale).line;
constexpr int kFirstRecordLine = SettingLineOf(&TestState::FirstRecord).line;
constexpr int kQuestionCountLine = SettingLineOf(&TestState::QuestionCount).line;
constexpr int kTimerLine = SettingLineOf(&TestState::TimerEnabled).line;

const SettingLineText& Line(const SettingLineTexts& lines, int line) {
  // Lines are counted from 1, the array from 0; a line of 0 would wrap to a huge index.
  return lines[static_cast<std::size_t>(line - 1)];
}

std::string_view NameOf(int line) {
  return kSettingLines[static_cast<std::size_t>(line - 1)].name;
}

// Digits only after the blanks and the sign: a decimal number too large for 32 bits.
bool IsDecimalDigits(std::string_view text) {
  std::size_t i = text.find_first_not_of(" \t");
  if (i == std::string_view::npos) return false;
  if (text[i] == '+' || text[i] == '-') ++i;
  // A sign with nothing after it is no number. Without this test the search below would find no
  // wrong character and accept it.
  if (i >= text.size()) return false;
  return text.find_first_not_of("0123456789", i) == std::string_view::npos;
}

std::string NumberExpected(int line) {
  switch (line) {
    case kMinutesLine:
      return "a whole number of minutes from 1 to " + std::to_string(kMaxTimeMinutes);
    case kFirstRecordLine:
      return "a record number from 1 to " +
             std::to_string(std::numeric_limits<std::int32_t>::max());
    // Only the question count line gets here: the callers pass no others besides the two above.
    default:
      return "a number of questions from 1 to " + std::to_string(kMaxQuestions);
  }
}

// A number value that the conversion does not take as a whole number.
std::optional<SettingProblem> NumberProblem(const SettingLineTexts& lines, int line) {
  const std::string& value = Line(lines, line).value;
  // Only the conversion is judged here, not the range: "0" passes for each line. TimeLimitProblem
  // checks the range of the minutes.
  if (toolkit::TryStrToInt(value)) return std::nullopt;
  std::string reading;
  if (value.find_first_not_of(" \t") == std::string::npos) {
    reading = "is empty, which reads as 0";
  } else if (IsDecimalDigits(value)) {
    // The conversion has already failed, so digits alone mean a number too large: "3000000000"
    // ends here, "12x" in the branch below.
    reading = "is outside the range of whole numbers (-2147483648 to 2147483647) and reads as 0";
  } else {
    reading =
        "is not a whole number (only digits may follow the blanks and the sign, no blank "
        "or letter after them) and reads as 0";
  }
  return SettingProblem{line, value, std::move(reading), NumberExpected(line)};
}

std::optional<SettingProblem> TimeLimitProblem(const TestState& state) {
  // With the timer off, the minutes are not judged at all.
  if (!state.TimerEnabled || (state.TimeMinutes >= 1 && state.TimeMinutes <= kMaxTimeMinutes))
    return std::nullopt;
  std::string reading = "gives a time limit of " + std::to_string(state.TimeMinutes) +
                        " minutes while the time limit is on (line " + std::to_string(kTimerLine) +
                        ")";
  if (state.TimeMinutes <= 0) reading += ": the time would be up as soon as the test starts";
  // The value stays empty because this function sees the converted state and not the text of the
  // line; FindSettingProblems fills it in.
  return SettingProblem{kMinutesLine, {}, std::move(reading), NumberExpected(kMinutesLine)};
}

std::optional<SettingProblem> ScaleProblem(const SettingLineTexts& lines) {
  const SettingLineText& line = Line(lines, kScaleLine);
  // The first character alone decides, so "percent" selects the same scale as "p". The test for an
  // empty value must come before value[0] is read.
  if (!line.choice_at_line_end && !line.value.empty() && GradeScaleOfLetter(line.value[0]) != 0)
    return std::nullopt;
  return SettingProblem{kScaleLine, line.choice_at_line_end ? std::string() : line.value,
                        "selects no grade scale, so every candidate's grade would be 0.0",
                        "t (5-point scale), f (10-point scale) or p (percent)"};
}

}  // namespace

int GradeScaleOfLetter(char letter) {
  switch (letter) {
    case 't':
    case 'T':
      return 1;
    case 'f':
    case 'F':
      return 2;
    case 'p':
    case 'P':
      return 3;
    default:
      // 0 stands for no scale; ScaleProblem relies on it to report the line.
      return 0;
  }
}

std::vector<SettingProblem> FindSettingProblems(const SettingLineTexts& lines,
                                                const TestState& state) {
  std::vector<SettingProblem> problems;
  if (auto problem = NumberProblem(lines, kMinutesLine)) {
    // The range is checked only if the text converts. "abc" reads as 0, so with the timer on it
    // would otherwise be reported twice for one mistake.
    problems.push_back(std::move(*problem));
  } else if (auto limit = TimeLimitProblem(state)) {
    limit->value = Line(lines, kMinutesLine).value;
    problems.push_back(std::move(*limit));
  }
  if (auto problem = ScaleProblem(lines)) problems.push_back(std::move(*problem));
  // The problems are listed in the order they are added: minutes, scale, first record, question
  // count.
  for (int line : {kFirstRecordLine, kQuestionCountLine})
    if (auto problem = NumberProblem(lines, line)) problems.push_back(std::move(*problem));
  return problems;
}

std::optional<std::string> LineLayoutProblem(const SettingLineText& line) {
  // The first cause found is returned, and tabs are looked for first because they make the column
  // counts below meaningless.
  if (line.label.find('\t') != std::string::npos) {
    return "the line holds a tab before column 51: labels are padded with blanks, not tabs, to "
           "50 characters, so that the value starts in column 51";
  }
  // A value written a column or more too early lies in the label's padding: after two blanks or
  // more, text up to column 50 or to the line's end.
  const std::size_t last_blank = line.label.find_last_of(' ');
  // Two blanks in a row mark the start of padding, so the single blanks between the words of a
  // label do not count. For "Minutes:   45" the last blank has index 10, the one before it is
  // blank too, and "45" is reported in column 12.
  if (!line.label.empty() && line.label.back() != ' ' && last_blank != std::string::npos &&
      last_blank > 0 && line.label[last_blank - 1] == ' ') {
    return QuotedValue(line.label.substr(last_blank + 1)) + " in column " +
           std::to_string(last_blank + 2) +
           " is inside the label: values start in column 51, after a label padded with blanks "
           "to 50 characters";
  }
  // A short label matters only if no value follows it, or if the choice was taken from the line's
  // end and so is not a value in its place.
  const bool short_line =
      line.label.size() < kSettingLabelWidth && (line.value.empty() || line.choice_at_line_end);
  if (short_line) {
    // The column is the one just after the last character: a label of 20 bytes ends the line in
    // column 21.
    return "the line ends in column " + std::to_string(line.label.size() + 1) +
           ", before column 51 where the value starts";
  }
  return std::nullopt;
}

std::string SettingProblemsMessage(std::string_view settings_path,
                                   std::span<const SettingProblem> problems,
                                   const SettingLineTexts& lines) {
  std::string message = "The settings file " + std::string(settings_path) +
                        " holds values that do not read as they were meant:";
  for (const SettingProblem& problem : problems) {
    message += "\n\nLine " + std::to_string(problem.line) + " (" +
               std::string(NameOf(problem.line)) + "): " + QuotedValue(problem.value) + " " +
               problem.reading + ". Expected " + problem.expected + ".";
    // The layout is examined only for lines that already have a problem, as a likely cause of it;
    // an odd layout alone is not reported.
    if (auto layout = LineLayoutProblem(Line(lines, problem.line)))
      message += " Note: " + *layout + ".";
  }
  message +=
      "\n\nEach value starts in column 51, after a label padded with blanks to 50 characters.";
  return message;
}

std::string QuotedValue(std::string_view value) {
  // The cut comes before the escaping, so the quoted text can exceed 60 bytes: a control character
  // takes up to 4 characters once escaped.
  const std::string_view shown = formats::CutUtf8(value, kShownValueBytes);
  std::string quoted = "\"";
  for (const char c : shown) {
    if (c == '\t') {
      quoted += "\\t";
    } else if (static_cast<unsigned char>(c) < 32 || c == 127) {
      // An escape such as \x1F takes 4 characters and the closing null, which fits in 8.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(c));
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  // The dots before the closing quote tell that the value was cut.
  quoted += shown.size() < value.size() ? "...\"" : "\"";
  return quoted;
}

}  // namespace app
