// The commands that need Qt: build (Moodle XML is read, and pictures are checked, with Qt),
// check and settings (pictures decoded as the program decodes them), and stats.
#include <charconv>
#include <filesystem>

#include "bank/build_command.h"
#include "bank/check_command.h"
#include "bank/command_arguments.h"
#include "bank/command_line.h"
#include "bank/encoding.h"
#include "bank/settings_command.h"
#include "bank/stats_command.h"

namespace bank {
namespace {

std::int32_t WholeNumberOption(const ParsedArguments& parsed, std::string_view name) {
  const std::string& text = parsed.named.find(name)->second;
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    throw UsageError(std::string(name) + " needs a whole number, not " + text);
  return value;
}

SettingsOptions SettingsOptionsOf(const ParsedArguments& parsed) {
  SettingsOptions options;
  const auto given = [&](std::string_view name) { return parsed.named.contains(name); };
  if (!given("--bank")) throw UsageError("no question table given: name it with --bank BANK.dbf");
  if (!given("--questions")) throw UsageError("no number of questions given: --questions N");
  options.bank = parsed.named.find("--bank")->second;
  options.questions = WholeNumberOption(parsed, "--questions");
  options.random_questions = given("--random-questions");
  options.random_answers = given("--random-answers");
  options.whole_test = given("--whole-test");
  options.timer = given("--timer");
  options.reveal = given("--reveal");
  if (given("--minutes")) options.minutes = WholeNumberOption(parsed, "--minutes");
  if (given("--first-record")) options.first_record = WholeNumberOption(parsed, "--first-record");
  if (given("--scale")) {
    const std::string& word = parsed.named.find("--scale")->second;
    const auto letter = ScaleLetterNamed(word);
    if (!letter) throw UsageError("unknown scale " + word + ": use 5, 10 or percent");
    options.scale = *letter;
  }
  if (given("--instructions"))
    options.instructions = ReadInstructionsFile(parsed.named.find("--instructions")->second);
  return options;
}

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

int RunBuildCommand(const ParsedArguments& parsed, std::ostream& out, std::ostream& err) {
  if (parsed.positional.empty()) throw UsageError("no source given");
  if (!parsed.output) throw UsageError("no bank given: name it with -o BANK.dbf");
  BuildOptions options;
  for (const std::string& source : parsed.positional) options.sources.emplace_back(source);
  options.bank = *parsed.output;
  if (parsed.format) {
    options.format = SourceFormatNamed(*parsed.format);
    if (!options.format) {
      throw UsageError("unknown format " + *parsed.format + ": use gift, moodle or aiken");
    }
  }
  if (parsed.encoding) {
    if (!IsKnownEncoding(*parsed.encoding)) {
      throw UsageError("unknown encoding " + *parsed.encoding +
                       ": name one that iconv knows (iconv --list shows them)");
    }
    options.encoding = parsed.encoding;
  }
  if (parsed.pictures) {
    if (!std::filesystem::is_directory(*parsed.pictures)) {
      throw UsageError("--pictures " + *parsed.pictures + " is not a folder");
    }
    options.pictures = *parsed.pictures;
  }
  options.skip_unsupported = parsed.skip_unsupported;
  return RunBuild(options, out, err);
}

int RunCheckCommand(const ParsedArguments& parsed, std::ostream& out, std::ostream& err) {
  if (parsed.positional.size() != 1) throw UsageError("give exactly one bank");
  return RunCheck(parsed.positional[0], out, err);
}

int RunSettingsCommand(const ParsedArguments& parsed, std::ostream& out, std::ostream& err) {
  if (parsed.named.contains("--check")) {
    if (parsed.named.size() != 1 || parsed.output)
      throw UsageError("--check takes a settings file and no other option");
    if (parsed.positional.size() != 1) throw UsageError("give exactly one settings file to check");
    return RunSettingsCheck(parsed.positional[0], out, err);
  }
  if (!parsed.positional.empty()) throw UsageError("unexpected argument " + parsed.positional[0]);
  std::optional<std::filesystem::path> output;
  if (parsed.output) output = *parsed.output;
  try {
    return RunSettings(SettingsOptionsOf(parsed), output, out, err);
  } catch (const SettingsError& error) {
    err << "zorvikan-bank settings: error: " << error.what() << '\n';
    return kExitFailure;
  }
}

int RunStatsCommand(const ParsedArguments& parsed, std::ostream& out, std::ostream& err) {
  if (parsed.positional.size() != 1) throw UsageError("give exactly one data folder");
  StatsOptions options;
  options.folder = parsed.positional[0];
  if (parsed.output) options.page = *parsed.output;
  if (parsed.csv) options.csv = *parsed.csv;
  options.selection.bank = parsed.bank;
  options.selection.from = DateOption(parsed.from, "--from");
  options.selection.to = DateOption(parsed.to, "--to");
  if (options.selection.from && options.selection.to &&
      *options.selection.to < *options.selection.from) {
    throw UsageError("--to " + options.selection.to->Iso() + " is before --from " +
                     options.selection.from->Iso());
  }
  return RunStats(options, out, err);
}

}  // namespace bank
