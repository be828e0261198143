// SPDX-License-Identifier: GPL-3.0-or-later
// The commands that need Qt: build (Moodle XML is read, and pictures are checked, with Qt),
// check and settings (pictures decoded as the program decodes them), and stats.
#include <charconv>
#include <filesystem>

#include "bank/build_command.h"
#include "bank/check_command.h"
#include "bank/command_arguments.h"
#include "bank/command_line.h"
#include "bank/encoding.h"
#include "bank/sample_command.h"
#include "bank/settings_command.h"
#include "bank/stats_command.h"
#include "platform/paths.h"

namespace bank {
namespace {

// REQUIRES: the option was given, since its value is read without a test. The whole text must be a
// number that fits 32 bits: "12x", "+5", " 5" and "3000000000" are refused. "-5" passes, as no
// range is checked here.
std::int32_t WholeNumberOption(const ParsedOptions& parsed, std::string_view name) {
  const std::string text = *parsed.Value(name);
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    throw UsageError(std::string(name) + " needs a whole number, not " + text);
  return value;
}

// Turns the parsed options into what RunSettings takes. The bank and the number of questions are
// demanded first; an optional setting that was not given keeps the default of SettingsOptions.
SettingsOptions SettingsOptionsOf(const ParsedOptions& parsed) {
  SettingsOptions options;
  const auto given = [&](std::string_view name) { return parsed.Has(name); };
  if (!given("--bank")) throw UsageError("no question table given: name it with --bank BANK.dbf");
  if (!given("--questions")) throw UsageError("no number of questions given: --questions N");
  options.bank = *parsed.Value("--bank");
  options.questions = WholeNumberOption(parsed, "--questions");
  options.random_questions = given("--random-questions");
  options.random_answers = given("--random-answers");
  options.whole_test = given("--whole-test");
  options.timer = given("--timer");
  options.reveal = given("--reveal");
  if (given("--minutes")) options.minutes = WholeNumberOption(parsed, "--minutes");
  if (given("--first-record")) options.first_record = WholeNumberOption(parsed, "--first-record");
  if (given("--scale")) {
    const std::string word = *parsed.Value("--scale");
    // The scale is typed as a word and stored as the letter that ScaleLetterNamed finds for it; a
    // word without a letter is a usage error.
    const auto letter = ScaleLetterNamed(word);
    if (!letter) throw UsageError("unknown scale " + word + ": use 5, 10 or percent");
    options.scale = *letter;
  }
  if (given("--instructions")) {
    options.instructions_file = *parsed.Value("--instructions");
    // The file is read already here, while RunSettingsCommand is inside its try block, so a
    // SettingsError raised by the reading is reported like one from RunSettings.
    options.instructions = ReadInstructionsFile(*options.instructions_file);
  }
  return options;
}

// Keeps "not given" apart from "not a date": a missing option gives nullopt, which leaves that end
// of the period open, while text that ParseIsoDate refuses throws with the option's name in the
// message.
std::optional<CalendarDate> DateOption(const std::optional<std::string>& value,
                                       std::string_view option) {
  if (!value) return std::nullopt;
  const auto date = ParseIsoDate(*value);
  if (!date) {
    throw UsageError(std::string(option) + " " + *value + " is no date: write it YYYY-MM-DD");
  }
  return date;
}

}  // namespace

// Each option is checked before RunBuild is called, so a mistake on the command line throws
// UsageError before the build starts. At least one source and the bank are needed; the sources
// keep the order in which they were typed.
int RunBuildCommand(const ParsedOptions& parsed, std::ostream& out, std::ostream& err) {
  if (parsed.positional.empty()) throw UsageError("no source given");
  const auto bank = parsed.Value("--output");
  if (!bank) throw UsageError("no bank given: name it with -o BANK.dbf");
  BuildOptions options;
  for (const std::string& source : parsed.positional) options.sources.emplace_back(source);
  options.bank = *bank;
  // Without --format, options.format is left as BuildOptions sets it. A name that
  // SourceFormatNamed does not know must stop here, since the empty result would otherwise pass
  // for an option that was not given.
  if (const auto format = parsed.Value("--format")) {
    options.format = SourceFormatNamed(*format);
    if (!options.format) {
      throw UsageError("unknown format " + *format + ": use gift, moodle or aiken");
    }
  }
  if (const auto encoding = parsed.Value("--encoding")) {
    if (!IsKnownEncoding(*encoding)) {
      throw UsageError("unknown encoding " + *encoding +
                       ": name one that iconv knows (iconv --list shows them)");
    }
    options.encoding = encoding;
  }
  if (const auto pictures = parsed.Value("--pictures")) {
    if (!std::filesystem::is_directory(*pictures)) {
      throw UsageError("--pictures " + *pictures + " is not a folder");
    }
    options.pictures = *pictures;
  }
  options.skip_unsupported = parsed.Has("--skip-unsupported");
  return RunBuild(options, out, err);
}

// Zero banks and several banks are both usage errors; the exit code is that of RunCheck.
int RunCheckCommand(const ParsedOptions& parsed, std::ostream& out, std::ostream& err) {
  if (parsed.positional.size() != 1) throw UsageError("give exactly one bank");
  return RunCheck(parsed.positional[0], out, err);
}

int RunSampleCommand(const ParsedOptions& parsed, std::ostream& out, std::ostream& err) {
  if (parsed.positional.size() != 1) throw UsageError("give exactly one folder");
  return RunSample(platform::NativePath(parsed.positional[0]), out, err);
}

// Two commands in one: with --check a settings file is checked, otherwise one is made from the
// options. The --check branch comes first because SettingsOptionsOf would demand --bank and
// --questions, which do not go with it.
int RunSettingsCommand(const ParsedOptions& parsed, std::ostream& out, std::ostream& err) {
  if (const auto settings = parsed.Value("--check")) {
    // Count() includes --check itself, so 1 means that it stands alone. Options are counted by
    // name: --check given twice still counts as 1, and the last file is used.
    if (parsed.Count() != 1) throw UsageError("--check takes a settings file and no other option");
    if (!parsed.positional.empty()) throw UsageError("give exactly one settings file to check");
    return RunSettingsCheck(*settings, out, err);
  }
  if (!parsed.positional.empty()) throw UsageError("unexpected argument " + parsed.positional[0]);
  std::optional<std::filesystem::path> output;
  // Without --output the path stays empty, and RunSettings is told so by the nullopt.
  if (const auto file = parsed.Value("--output")) output = *file;
  // Only a SettingsError becomes an error message and exit code 1 here. A UsageError from
  // SettingsOptionsOf passes through to the caller, so that a wrong command line stays distinct
  // from a failed command.
  try {
    return RunSettings(SettingsOptionsOf(parsed), output, out, err);
  } catch (const SettingsError& error) {
    err << "zorvikan-bank settings: error: " << error.what() << '\n';
    return kExitFailure;
  }
}

// The bank, --from and --to narrow the selection, and each stays empty when not given. The page
// and the CSV file are independent: either, both or neither may be named.
int RunStatsCommand(const ParsedOptions& parsed, std::ostream& out, std::ostream& err) {
  if (parsed.positional.size() != 1) throw UsageError("give exactly one data folder");
  StatsOptions options;
  options.folder = parsed.positional[0];
  if (const auto page = parsed.Value("--output")) options.page = *page;
  if (const auto csv = parsed.Value("--csv")) options.csv = *csv;
  options.selection.bank = parsed.Value("--bank");
  options.selection.from = DateOption(parsed.Value("--from"), "--from");
  options.selection.to = DateOption(parsed.Value("--to"), "--to");
  // Compared only when both ends are given, and only after DateOption has accepted both. The same
  // day for both is allowed and selects a period of one day.
  if (options.selection.from && options.selection.to &&
      *options.selection.to < *options.selection.from) {
    throw UsageError("--to " + options.selection.to->Iso() + " is before --from " +
                     options.selection.from->Iso());
  }
  return RunStats(options, out, err);
}

}  // namespace bank
