// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/settings_command.h"

#include <algorithm>
#include <array>
#include <system_error>
#include <vector>

#include "bank/output_file.h"
#include "dbf/dbf.h"
#include "formats/question_bank.h"
#include "logic/assembly.h"
#include "logic/configuration.h"
#include "logic/setting_lines.h"
#include "platform/paths.h"
#include "toolkit/errors.h"
#include "toolkit/text_file.h"

namespace bank {
namespace {

using app::kSettingLines;
using app::SettingKind;
using app::SettingLineText;

constexpr char kCrLf[] = "\r\n";
constexpr char kReservedValue[] = "0";

std::string Flag(bool value) {
  return value ? "t" : "f";
}

// resize both pads a short label and cuts a long one, so the value starts in the same column
// whatever the label's length.
std::string SettingLine(const app::SettingLineInfo& info, std::string_view value) {
  std::string text(info.label);
  text.resize(app::kSettingLabelWidth, ' ');
  text += value;
  return text + kCrLf;
}

// The value of each setting line, in line order.
using SettingValues = std::array<std::string, app::kSettingLineCount>;

// The member pointer picks the line through SettingLineOf, so the calls may come in any order and
// no line number is repeated here.
template <typename Field>
void Put(SettingValues& values, Field app::TestState::*field, std::string value) {
  values[app::SettingLineOf(field).Index()] = std::move(value);
}

void Require(bool condition, const std::string& message) {
  if (!condition) throw SettingsError(message);
}

// --- Checking

struct LineReport {
  std::string meaning;
  // Each entry adds to the total that makes RunSettingsCheck return 1.
  std::vector<std::string> errors;
  // Counted and printed, but without effect on the return value.
  std::vector<std::string> warnings;
};

// Fields are told apart by comparing member pointers. The last return serves every field not named
// above it, so a new choice needs its own branch before that line.
std::string ChoiceMeaning(bool app::TestState::*field, bool yes) {
  if (field == &app::TestState::RandomQuestions)
    return yes ? "questions are drawn at random" : "questions are taken in record order";
  if (field == &app::TestState::RandomAnswers)
    return yes ? "answers are shown in a random order" : "answers keep their stored order";
  if (field == &app::TestState::WholeTestTime)
    return yes ? "the time limit covers the whole test" : "the time limit applies to each question";
  if (field == &app::TestState::TimerEnabled) return yes ? "time limit on" : "no time limit";
  return yes ? "the correct answers are marked after the test" : "no marking after the test";
}

// The report of the line that sets `field`.
template <typename Field>
LineReport& ReportOf(std::array<LineReport, app::kSettingLineCount>& reports,
                     Field app::TestState::*field) {
  return reports[app::SettingLineOf(field).Index()];
}

std::string ScaleMeaning(const app::TestState& state) {
  switch (state.GradeScale) {
    case 1:
      return "5-point scale";
    case 2:
      return "10-point scale";
    case 3:
      return "percent";
    default:
      return "no grade scale";
  }
}

// A choice or the table's name written a column or more too late: the program reads the blanks
// in front of it as the value (a choice as no, a name with blanks in front), where a number would
// skip them.
std::optional<std::string> ValueAfterBlanks(const SettingLineText& line, SettingKind kind) {
  const bool choice = kind == SettingKind::kChoice || kind == SettingKind::kScale;
  if (!choice && kind != SettingKind::kText) return std::nullopt;
  if (line.choice_at_line_end || !line.value.starts_with(' ')) return std::nullopt;
  // For a choice the misplaced letter can lie beyond the value, in the rest of the line, so the
  // two are joined before the search.
  const std::string text = choice ? line.value + line.rest : line.value;
  const std::size_t start = text.find_first_not_of(' ');
  // Nothing but blanks: there is no value that could have been moved.
  if (start == std::string::npos) return std::nullopt;
  // find gives npos when no blank follows the word; min turns that into the end of the text. With
  // a label width of 50, the text "   t" has start 3 and end 4, and is reported as starting in
  // column 50 + 1 + 3 = 54.
  const std::size_t end = std::min(text.find(' ', start), text.size());
  return app::QuotedValue(text.substr(start, end - start)) + " starts in column " +
         std::to_string(app::kSettingLabelWidth + 1 + start) +
         ", after blanks that the program reads as the value: values start in column 51";
}

// What the program makes of each line, before the table is looked at.
std::array<LineReport, app::kSettingLineCount> ReportLines(const app::SettingLineTexts& lines,
                                                           const app::TestState& state) {
  // Indexed like `lines`, by info.Index(), so each report stays with its line through all the
  // later steps.
  std::array<LineReport, app::kSettingLineCount> reports;
  for (const app::SettingLineInfo& info : kSettingLines) {
    const SettingLineText& line = lines[info.Index()];
    LineReport& report = reports[info.Index()];
    // Only the first character decides, and it must be a small t; an empty value reads as no.
    const bool yes = !line.value.empty() && line.value[0] == 't';
    switch (info.kind) {
      case SettingKind::kText:
        if (!info.text)
          report.meaning = "not used";
        else
          report.meaning =
              line.value.empty() ? "no question table" : "question table " + line.value;
        break;
      case SettingKind::kChoice:
        report.meaning = ChoiceMeaning(info.choice, yes);
        // The capital T has its own message because it looks like a yes. A choice taken from the
        // line end gets neither warning, as its character is not one that was written as a value.
        if (!line.choice_at_line_end && line.value[0] == 'T')
          report.warnings.push_back("a capital T reads as no: only a small t means yes");
        else if (!line.choice_at_line_end && line.value[0] != 't' && line.value[0] != 'f')
          report.warnings.push_back("anything but t reads as no: write t or f");
        break;
      case SettingKind::kScale:
        report.meaning = ScaleMeaning(state);
        break;
      case SettingKind::kNumber:
        // Shows the number that the reader stored in the state, not the text of the line, so a
        // misread value is visible beside what was written.
        report.meaning = std::to_string(state.*info.number);
        break;
    }
    // A layout problem goes first and keeps ValueAfterBlanks from being asked, so one misplaced
    // value is not reported twice. Lines that set nothing get neither error.
    if (auto layout = app::LineLayoutProblem(line)) {
      // A line that ends early leaves an empty value; with LF or CR line ends a short choice line
      // also swallows the line after it.
      if (!info.SetsNothing()) report.errors.push_back(*layout);
    } else if (auto moved = ValueAfterBlanks(line, info.kind); moved && !info.SetsNothing()) {
      report.errors.push_back(*moved);
    }
  }
  for (const app::SettingProblem& problem : app::FindSettingProblems(lines, state)) {
    reports[static_cast<std::size_t>(problem.line - 1)].errors.push_back(
        app::QuotedValue(problem.value) + " " + problem.reading + "; expected " + problem.expected);
  }
  // These notes are appended after the loop, because the loop assigns `meaning` and would
  // overwrite them.
  if (!state.TimerEnabled)
    ReportOf(reports, &app::TestState::TimeMinutes).meaning += " (not used: no time limit)";
  if (state.RandomQuestions)
    ReportOf(reports, &app::TestState::FirstRecord).meaning +=
        " (not used: questions are drawn at random)";
  return reports;
}

// Opens the bank as the program does and checks that the plan can be drawn from it.
void CheckTable(const std::string& data_folder, const app::TestState& state,
                std::array<LineReport, app::kSettingLineCount>& reports) {
  // Without a name there is nothing to open, and the error on the table's line is the whole
  // result.
  if (state.BankTable.empty()) {
    ReportOf(reports, &app::TestState::BankTable).errors.push_back("no question table is named");
    return;
  }
  // The table is set up completely before Open. It is opened shared and read-only, since the check
  // only reads it.
  dbf::TDbf table{"Dbf1"};
  table.SetExclusive(false);
  table.SetTableLevel(formats::question_bank::kTableLevel);
  table.SetFilePath(data_folder);
  table.SetTableName(state.BankTable);
  table.SetReadOnly(true);
  try {
    table.Open();
  } catch (const std::exception& error) {
    // The meaning that ReportLines gave the line stays, so the report still shows which table was
    // named.
    ReportOf(reports, &app::TestState::BankTable)
        .errors.push_back("the table does not open: " + std::string(error.what()));
    return;
  }
  // Only the active records count for the plan. Their number replaces the plain table name in the
  // meaning and is what the bounds are checked against.
  const std::vector<std::int32_t> active = table.ActiveRecordNumbers();
  ReportOf(reports, &app::TestState::BankTable).meaning =
      "question table " + table.TableFileName() + ", " + std::to_string(active.size()) +
      (active.size() == 1 ? " active record" : " active records");
  if (auto problem = app::PlanBoundsProblem(state, active)) {
    // Decides which line gets the blame. In record order a first record of 0 is reported on the
    // first record's line; any other problem, such as too many questions, goes to the question
    // count.
    const bool about_first_record = !state.RandomQuestions && state.FirstRecord < 1;
    ReportOf(reports,
             about_first_record ? &app::TestState::FirstRecord : &app::TestState::QuestionCount)
        .errors.push_back(*problem);
  }
}

void PrintReport(const app::SettingLineTexts& lines,
                 const std::array<LineReport, app::kSettingLineCount>& reports,
                 std::string_view instructions, std::ostream& out) {
  for (const app::SettingLineInfo& info : kSettingLines) {
    const SettingLineText& line = lines[info.Index()];
    // A choice taken from the line end is shown as an empty value, so that no line end character
    // is printed as if someone had typed it.
    const std::string value = line.choice_at_line_end ? std::string() : line.value;
    out << "line " << info.line << (info.line < 10 ? "  " : " ") << info.name << ": "
        << app::QuotedValue(value) << " -> " << reports[info.Index()].meaning << '\n';
    for (const std::string& error : reports[info.Index()].errors)
      out << "  error: " << error << '\n';
    for (const std::string& warning : reports[info.Index()].warnings)
      out << "  warning: " << warning << '\n';
  }
  // Counts LF characters, not lines: a last line without a line end is not counted, so "a\r\nb"
  // gives 1.
  const auto line_count = std::ranges::count(instructions, '\n');
  out << "instructions: " << instructions.size() << " bytes, " << line_count
      << (line_count == 1 ? " line end\n" : " line ends\n");
}

// The accommodations of this workstation, when the program would find a path file here: what
// its line 3 means, and each word it does not understand as an error. Returns the errors.
std::size_t PrintAccommodations(std::ostream& out) {
  // The first candidate that is a regular file settles the result, and later ones are not looked
  // at. With none, nothing is printed and 0 errors are returned.
  for (const std::filesystem::path& candidate : app::PathFileCandidates()) {
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(candidate, ignored)) continue;
    // Needed only because ReadPathFile takes a state; the report below uses just the reading.
    app::TestState state;
    app::AccommodationsReading reading;
    try {
      toolkit::TextFileReader file;
      file.Open(candidate.string(), app::kMaxConfigurationFileBytes);
      reading = app::ReadPathFile(file, state);
    } catch (const toolkit::EInOutError& error) {
      // An unreadable path file is part of the report, so it goes to `out` and counts as one error
      // instead of ending the check.
      out << "path file " << candidate.string() << ": error: " << error.what() << '\n';
      return 1;
    }
    out << "path file " << std::filesystem::absolute(candidate, ignored).string()
        << ", line 3 accommodations: " << app::QuotedValue(reading.line) << " -> "
        << app::AccommodationsMeaning(reading.accommodations) << '\n';
    for (const auto& problem : reading.problems)
      out << "  error: \"" << problem.word << "\" " << problem.reading << '\n';
    return reading.problems.size();
  }
  return 0;
}

}  // namespace

// Every line end goes through one of two branches, and a CR LF pair is taken as one: "a\r\nb\nc\r"
// becomes "a\r\nb\r\nc\r\n". Text that already has CR LF line ends comes out unchanged, so
// converting twice does no harm.
std::string WithCrLf(std::string_view text) {
  std::string result;
  // Leaves room for one added character in 16 bytes; text with shorter lines only makes the string
  // grow again.
  result.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      result += kCrLf;
      // Skips the LF of a pair, which would otherwise become a second line end.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (text[i] == '\n') {
      result += kCrLf;
    } else {
      result += text[i];
    }
  }
  return result;
}

std::string ReadInstructionsFile(const std::filesystem::path& path) {
  const std::string name = path.string();
  toolkit::TextFileReader file;
  try {
    file.Open(name, app::kMaxConfigurationFileBytes);
    const std::string text = file.ReadToEnd();
    std::error_code ignored;
    // The reader stops at a Ctrl-Z, so getting fewer bytes than the file holds shows that one was
    // met.
    if (text.size() < std::filesystem::file_size(path, ignored))
      throw SettingsError(name + " holds a Ctrl-Z character, which would end the instructions");
    return text;
  } catch (const toolkit::EInOutError& error) {
    throw SettingsError(name + ": " + error.what());
  }
}

// Returns the letters that SettingsOptions::scale holds and that SettingsFileBytes writes
// unchanged into the scale line.
std::optional<char> ScaleLetterNamed(std::string_view word) {
  if (word == "5") return 't';
  if (word == "10") return 'f';
  if (word == "percent") return 'p';
  return std::nullopt;
}

// Checks the options first and builds the bytes afterwards, so the first bad value throws before
// anything is put together. Only the size limit has to wait for the finished text.
std::string SettingsFileBytes(const SettingsOptions& options) {
  Require(!options.bank.empty(), "no question table given: name it with --bank BANK.dbf");
  // A line end in the name would push all the following settings down a line.
  Require(options.bank.find_first_of("\r\n\x1A") == std::string::npos,
          "the question table's name holds a line end");
  Require(options.questions >= 1 && options.questions <= app::kMaxQuestions,
          "--questions must be from 1 to " + std::to_string(app::kMaxQuestions));
  Require(!options.timer || options.minutes, "--timer needs --minutes N");
  // Without --minutes the line still needs a number, and 0 is written.
  const std::int32_t minutes = options.minutes.value_or(0);
  // The range applies only to a value that was given: leaving --minutes out writes 0, but
  // --minutes 0 is refused. A given value is checked even when the timer is off.
  Require(!options.minutes || (minutes >= 1 && minutes <= app::kMaxTimeMinutes),
          "--minutes must be from 1 to " + std::to_string(app::kMaxTimeMinutes));
  Require(options.first_record >= 1, "--first-record must be 1 or more");
  Require(options.instructions.find('\x1A') == std::string::npos,
          "the instructions hold a Ctrl-Z character, which would end them there");

  SettingValues values;
  values.fill(kReservedValue);  // every line but the reserved one is set below
  Put(values, &app::TestState::BankTable, options.bank);
  Put(values, &app::TestState::RandomQuestions, Flag(options.random_questions));
  Put(values, &app::TestState::RandomAnswers, Flag(options.random_answers));
  Put(values, &app::TestState::WholeTestTime, Flag(options.whole_test));
  Put(values, &app::TestState::TimerEnabled, Flag(options.timer));
  Put(values, &app::TestState::TimeMinutes, std::to_string(minutes));
  Put(values, &app::TestState::RevealAtEnd, Flag(options.reveal));
  Put(values, &app::TestState::GradeScale, std::string(1, options.scale));
  Put(values, &app::TestState::FirstRecord, std::to_string(options.first_record));
  Put(values, &app::TestState::QuestionCount, std::to_string(options.questions));
  std::string bytes;
  // Lines are written in the order of kSettingLines, whatever the order of the Put calls.
  for (const app::SettingLineInfo& info : kSettingLines)
    bytes += SettingLine(info, values[info.Index()]);
  bytes += WithCrLf(options.instructions);
  // Measured after the line ends are converted: instructions with LF line ends grow by one byte a
  // line and can pass the limit only here.
  Require(
      bytes.size() <= app::kMaxConfigurationFileBytes,
      "the settings file would be larger than 4 MB (4194304 bytes), the most the program reads");
  return bytes;
}

int RunSettings(const SettingsOptions& options, const std::optional<std::filesystem::path>& output,
                std::ostream& out, std::ostream& err) {
  try {
    const std::string bytes = SettingsFileBytes(options);
    // With no output file, `out` gets the bytes alone and no message, so it can be redirected into
    // a file.
    if (!output) {
      out << bytes;
      return 0;
    }
    // The bank is named as the program finds it, beside the settings file, or as given.
    std::vector<std::filesystem::path> inputs = {options.bank,
                                                 output->parent_path() / options.bank};
    // Joins the two bank paths: for the output t/zsettings.txt and the bank a.dbf these are a.dbf
    // and t/a.dbf.
    if (options.instructions_file) inputs.push_back(*options.instructions_file);
    WriteOutputFiles({{*output, bytes}}, inputs);
    out << "wrote " << output->string() << '\n';
    return 0;
  } catch (const SettingsError& error) {
    // SettingsError is about an option and is printed under the command's name, while OutputError
    // below names the file concerned.
    err << "zorvikan-bank settings: error: " << error.what() << '\n';
  } catch (const OutputError& error) {
    err << error.File() << ": error: " << error.Message() << '\n';
  }
  return 1;
}

// Reads the file, lets ReportLines and then CheckTable fill one report per line, and prints them
// with the totals. Only a file that cannot be read ends the check early, with the message on
// `err`; all other findings go to `out`.
int RunSettingsCheck(const std::filesystem::path& settings_file, std::ostream& out,
                     std::ostream& err) {
  std::error_code ignored;
  // Made absolute first, because a bare file name has an empty parent path and would give no data
  // folder.
  const std::filesystem::path full = std::filesystem::absolute(settings_file, ignored);
  const std::string data_folder =
      platform::Utf8Path(full.parent_path()) + platform::kPreferredSeparator;
  app::TestState state;
  app::SettingLineTexts lines;
  std::string instructions;
  try {
    toolkit::TextFileReader file;
    file.Open(full.string(), app::kMaxConfigurationFileBytes);
    // Both calls use the same reader, so the order matters: the instructions are what follows the
    // setting lines.
    lines = app::ReadSettingLines(file, state);
    instructions = app::ReadInstructions(file);
  } catch (const toolkit::EInOutError& error) {
    // The messages are compared as string_view to compare their text and not their addresses; the
    // hint about size and file type is added for just these two.
    err << full.string() << ": error: " << error.what()
        << (std::string_view(error.what()) == toolkit::kFileTooLarge ||
                    std::string_view(error.what()) == toolkit::kNotARegularFile
                ? " (a settings file must be a regular file of at most 4 MB)"
                : "")
        << '\n';
    return 1;
  }
  auto reports = ReportLines(lines, state);
  // Must follow ReportLines, because it replaces the table line's meaning and adds to the errors
  // found there.
  CheckTable(data_folder, state, reports);

  out << full.string() << '\n';
  PrintReport(lines, reports, instructions, out);
  // The path file's errors start the total, so a word in it that is not understood makes the check
  // fail even when the settings file has no errors.
  std::size_t errors = PrintAccommodations(out);
  std::size_t warnings = 0;
  for (const LineReport& report : reports) {
    errors += report.errors.size();
    warnings += report.warnings.size();
  }
  out << errors << (errors == 1 ? " error, " : " errors, ") << warnings
      << (warnings == 1 ? " warning\n" : " warnings\n");
  // Warnings alone still return 0.
  return errors > 0 ? 1 : 0;
}

}  // namespace bank
