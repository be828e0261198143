// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/command_line.h"

#include <array>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <span>
#include <string_view>

#include "bank/command_arguments.h"
#include "bank/command_options.h"
#include "bank/dump_command.h"
#include "bank/results_command.h"
#include "platform/console.h"
#include "platform/paths.h"
#include "zorvikan/version.h"

namespace bank {
namespace {

// Turns the program's arguments into the run of one command and an exit code. One table holds each
// command's name, help text, options and function, and both the dispatch and the help are
// generated from it. RunProgram fetches the arguments and hands them to RunCommandLine, which lets
// RunArguments do the work and then checks that the output was written. RunArguments answers help
// and version requests itself, or finds the command, parses the rest of the line and calls the
// function. A wrong command line travels as a UsageError up to RunArguments; other exceptions that
// leave a command reach RunProgram and become the failure code.
constexpr std::string_view kProgram = "zorvikan-bank";

constexpr std::string_view kMainAbout =
    "Usage: zorvikan-bank COMMAND [ARGUMENTS]\n"
    "\n"
    "Builds and checks question banks for Zorvikan and turns its results log into a\n"
    "spreadsheet.\n";

// Scripts rely on these three numbers, so they have to agree with kExitSuccess, kExitFailure and
// kExitUsage, which the functions below return.
constexpr std::string_view kMainEnd =
    "Run 'zorvikan-bank COMMAND --help' for the options of a command.\n"
    "Exit codes: 0 success, 1 failure, 2 wrong command line.\n";

// A line of the main help's lists: a command with its arguments, or an option.
struct Listing {
  std::string_view term;
  std::string_view summary;
};

// These entries are only printed. RunArguments compares the first argument with its own literals,
// so an option added here does nothing until it is tested there too.
constexpr Listing kMainOptions[] = {
    {"-h, --help", "show this help"},
    {"--version", "show the version"},
};

// An entry gives the long name, the one-letter form (0 for none), the placeholder of its value
// (empty for a switch that takes none), the help text and, where it matters, its place in the
// usage line.
constexpr Option kBuildOptions[] = {
    {"--output", 'o', "BANK.dbf", "the table file to write (the memo file goes beside it)",
     InUsage::kRequired},
    {"--format", 0, "FORMAT", "read every source as gift, moodle or aiken"},
    {"--encoding", 0, "NAME",
     "the sources' encoding, as iconv names it (for example\n"
     "windows-1252 or latin1); they are converted to UTF-8"},
    {"--pictures", 0, "DIR",
     "a folder where pictures may lie too: a path not found\n"
     "beside the source is looked for there"},
    {"--skip-unsupported", 0, "",
     "skip the questions that cannot go into the bank, with a\n"
     "warning, instead of failing"},
};

// The subscript and superscript digits in this text lie outside ASCII, so the source file has to
// stay UTF-8 for the help to print correctly. The limits and formats named here are plain text and
// must be edited along with the build code.
constexpr std::string_view kBuildAbout =
    "Writes a question bank: the table BANK.dbf (dBase level 7) and its memo file BANK.dbt,\n"
    "with the fields the program reads. Every problem of every source is listed as\n"
    "file:line: message; both files are replaced only when there was none. The summary\n"
    "says how many questions were read, skipped and written.\n"
    "\n"
    "Sources, chosen by --format, else by extension, else by content (a .txt file from\n"
    "Moodle is GIFT or Aiken, as its text shows; a warning says which when both fit):\n"
    "  .gift    GIFT, Moodle's plain-text format\n"
    "  .xml     Moodle XML, with its embedded pictures (Moodle 1.9 <image> too)\n"
    "  .aiken   Aiken (a question, answers A. B. C. ..., then ANSWER: letter)\n"
    "Sources are UTF-8 text; name any other encoding with --encoding.\n"
    "\n"
    "Questions:\n"
    "  Multiple-choice and true/false questions are read. A true/false question becomes\n"
    "  the two answers True and False, the right one correct. A bank question has at most\n"
    "  four answers; fewer are fine. HTML becomes plain text; <sub> and <sup> become sub-\n"
    "  and superscript characters where Unicode has them (H₂O, x²); other formatting (<b>,\n"
    "  <span> ...) and feedback texts are left out, each with a warning.\n"
    "  Weights: in a question with one right answer (GIFT =, XML <single>true</single>,\n"
    "  Aiken ANSWER: with one letter) only the answers of the highest weight (100%) are\n"
    "  correct; in a question with several right answers every answer of positive weight\n"
    "  is correct. Each answer of a partial weight (between 0 and 100%) gets a warning\n"
    "  that says what became of it, unless the right answers of a question with several\n"
    "  share the full mark evenly (50% and 50%, or three of 33.33333%).\n"
    "  Questions of other types (short answer, matching, numerical, essay, description ...),\n"
    "  with more than four answers, that cannot be read, or whose pictures cannot be used\n"
    "  are errors; with --skip-unsupported they are skipped with a warning and the other\n"
    "  questions are written.\n"
    "\n"
    "Pictures:\n"
    "  The first picture of the question text becomes the question's picture, the first\n"
    "  of an answer that answer's picture. A picture the source does not embed (every one\n"
    "  of GIFT and Aiken) is an <img src=\"path\"> relative to the source file; with its\n"
    "  symbolic links followed, it must lie in the source's folder or below it, or in the\n"
    "  folder given with --pictures. Pictures must be of a format the program shows: bmp,\n"
    "  xpm, png, pbm, pgm, ppm, ico, icns, cur, jpg, jpeg, jpe, jfif, tif, tiff or gif.\n"
    "  Pictures on the web (https://...) and Moodle's @@PLUGINFILE@@ files that a source\n"
    "  does not carry are left out with a warning.\n";

// Entries that merely look wrong do not change the exit code: RunCheck counts failures alone, so a
// bank with three deleted records and no failing one still returns 0.
constexpr std::string_view kCheckAbout =
    "Reads every record of a question bank through the program's own table engine and\n"
    "picture decoding, as a test would show it, and lists each record that would fail\n"
    "(what stops a test at Start: a null text or flag, no text and no picture, a picture\n"
    "of an unknown format, a value too large to read, a missing memo file; and a picture\n"
    "that cannot be decoded) or look wrong (no correct answer, a deleted record), then a\n"
    "summary.\n"
    "Exit code 1 when any record would fail or the bank cannot be opened.\n";

// A JSON string holds Unicode text, so bytes that are not valid UTF-8 need the object form. A
// reader of these lines has to expect either shape for the same field from one record to the next.
constexpr std::string_view kDumpAbout =
    "Prints any dBase table of levels 3, 4, 7 and 25 as JSON lines: first the header facts\n"
    "and the fields, then one object per record in physical order with its record number,\n"
    "deletion flag and every field's value. Texts are strings when they are valid UTF-8,\n"
    "else {\"base64\": ...}; numbers are numbers; dates YYYY-MM-DD; date-times\n"
    "YYYY-MM-DDThh:mm:ss; logicals true, false or null; binary fields {\"length\": ...,\n"
    "\"sha256\": ...}.\n";

constexpr Option kResultsOptions[] = {
    {"--output", 'o', "RESULTS.csv", "the CSV file to write (without it, standard output)"},
};

constexpr std::string_view kResultsAbout =
    "Writes the results log as a CSV file (UTF-8) for a spreadsheet: one row per test with\n"
    "name, grade, grade scale (5, 10 or percent, worked out from the grade and the middle\n"
    "percent), computer, correct answers and the possible number, the three percentages,\n"
    "fully correct questions, time (also in seconds), date (YYYY-MM-DD) and table. A block\n"
    "cut short gives a row with what it holds, and a warning.\n";

// Both ends of the day range are included, so giving the same day to --from and --to asks for the
// tests of that one day.
constexpr Option kStatsOptions[] = {
    {"--output", 'o', "PAGE.html", "the page to write (default stats.html)"},
    {"--csv", 0, "ITEMS.csv", "also write the question table as CSV for a spreadsheet"},
    {"--bank", 0, "NAME",
     "only the tests of this question bank (its table name,\n"
     "with or without .dbf); default: every bank, one section each"},
    {"--from", 0, "YYYY-MM-DD", "only the tests of this day and later"},
    {"--to", 0, "YYYY-MM-DD", "only the tests of this day and earlier"},
};

// The thresholds are literal text that nothing ties to the values the statistics use; a change
// there needs an edit here. As worded they are strict: a discrimination of exactly 0.1 is not
// flagged.
constexpr std::string_view kStatsAbout =
    "Reads the results log zresults.txt and every candidate report of a data folder and\n"
    "writes one HTML page (open it in a browser or print it) with, per question bank: the\n"
    "results (mean, median, standard deviation), a grade histogram, and per question how\n"
    "often it was given, its facility, its discrimination index and how often each answer\n"
    "was ticked. Questions a teacher should look at are flagged and listed first: fully\n"
    "right below 20% or above 95%, discrimination below 0.1, a wrong answer ticked more\n"
    "often than a right one, an answer never ticked. The page defines every number.\n"
    "Reports that cannot be read and cut blocks of the log are left out with a warning.\n";

constexpr Option kSettingsOptions[] = {
    {"--bank", 0, "BANK.dbf", "the question table, in the data folder (line 1)",
     InUsage::kRequired},
    {"--questions", 0, "N", "questions per test, 1 to 10000 (line 10)", InUsage::kRequired},
    {"--random-questions", 0, "", "draw the questions at random (line 2; else in record order)",
     InUsage::kGrouped},
    {"--random-answers", 0, "", "show each question's answers in a random order (line 3)",
     InUsage::kGrouped},
    {"--timer", 0, "", "a time limit applies (line 5); needs --minutes", InUsage::kGrouped},
    {"--minutes", 0, "N", "the time limit in minutes, 1 to 35791394 (line 6)", InUsage::kGrouped},
    {"--whole-test", 0, "", "the limit covers the whole test (line 4; else each question)",
     InUsage::kGrouped},
    {"--reveal", 0, "", "mark the correct answers after the test (line 7)", InUsage::kGrouped},
    {"--scale", 0, "5|10|percent", "the grade scale (line 8; default 5)", InUsage::kGrouped},
    {"--first-record", 0, "N",
     "the first question's record number in record order (line 9;\n"
     "default 1)",
     InUsage::kGrouped},
    {"--instructions", 0, "FILE", "the text shown before the test (UTF-8)", InUsage::kGrouped},
    {"--output", 'o', "FILE", "the file to write (without it, standard output)"},
    {"--check", 0, "FILE",
     "read FILE as the program does, with its folder as the data\n"
     "folder, and report line by line what each value means and\n"
     "what is wrong; exit code 1 when anything is",
     InUsage::kAlone},
};

// A value starting in column 51 has fifty characters before it, so a label of 12 characters is
// followed by 38 blanks.
constexpr std::string_view kSettingsAbout =
    "Writes a settings file for the program: eleven setting lines, each label padded with\n"
    "blanks so that its value starts in column 51, CR LF line ends, then the instructions.\n"
    "Put it into the data folder as zsettings.txt.\n";

constexpr std::string_view kSampleAbout =
    "Writes a ready-to-run copy of the sample test into FOLDER (created when missing; no file\n"
    "that is there already is written over): the question bank sample.dbf with its memo\n"
    "file sample.dbt, built from its source sample.gift and the pictures beside it, the\n"
    "settings zsettings.txt (20 of 22 questions, 2 minutes each, with the instructions)\n"
    "naming the bank by its relative name, and the path file zorvikpath.txt naming FOLDER\n"
    "as the data folder and this computer as the workstation. Then prints the command that\n"
    "starts the test; its results are written into FOLDER.\n";

// Two tables, for example from a shell pattern that matches two files, are refused before either
// is opened. RunArguments turns the UsageError into a message with a hint at --help.
int Dump(const ParsedOptions& parsed, std::ostream& out, std::ostream& err) {
  if (parsed.positional.size() != 1) throw UsageError("give exactly one table");
  return RunDump(platform::NativePath(parsed.positional[0]), out, err);
}

int Results(const ParsedOptions& parsed, std::ostream& out, std::ostream& err) {
  if (parsed.positional.size() != 1) throw UsageError("give exactly one results log");
  std::optional<std::filesystem::path> csv;
  // Without --output the optional stays empty and the rows go to standard output, where the flush
  // in RunCommandLine notices a failed write. A named file is outside that flush.
  if (const auto output = parsed.Value("--output")) csv = platform::NativePath(*output);
  return RunResults(platform::NativePath(parsed.positional[0]), csv, out, err);
}

// A command: what its help and the main help say of it, its options, and what runs it.
struct Command {
  // Compared with the first argument as a whole, so case matters and abbreviations do not match.
  // Names must be unique, because the first match ends the search.
  std::string_view name;
  // Serves the usage line alone; the number of positional arguments is checked by the command's
  // function, as Dump and Results do.
  std::string_view arguments;     // in its usage line, before the options
  std::array<Listing, 2> listed;  // its lines in the main help (the second may stay empty)
  // CommandHelp adds a blank line on both sides, so the text starts without a line feed and ends
  // with exactly one.
  std::string_view about;         // its help between the usage lines and the options
  // A view that owns nothing, so it must point at an array that lives as long as the program. It
  // stays empty for a command without options of its own; --help is not listed, since the parser
  // reports it in parsed.help.
  std::span<const Option> options;
  // A plain function pointer lets the table be a compile-time constant. The function returns the
  // exit code and may throw UsageError for a wrong command line.
  int (*run)(const ParsedOptions&, std::ostream&, std::ostream&);
};

// The order here is the order of the main help and of CommandHelps. A new command needs just its
// function and an entry, as dispatch and help both loop over this table. Where an entry lists one
// line, the second Listing is value-initialized and its term is empty.
constexpr Command kCommands[] = {
    {"build",
     "SOURCE...",
     {{{"build SOURCE... -o BANK.dbf", "write a question bank from GIFT, Moodle XML or Aiken"}}},
     kBuildAbout,
     kBuildOptions,
     RunBuildCommand},
    {"check",
     "BANK.dbf",
     {{{"check BANK.dbf", "list the questions that would fail or look wrong"}}},
     kCheckAbout,
     {},
     RunCheckCommand},
    {"dump",
     "TABLE.dbf",
     {{{"dump TABLE.dbf", "print a dBase table's header and records as JSON lines"}}},
     kDumpAbout,
     {},
     Dump},
    {"results",
     "zresults.txt",
     {{{"results LOG [-o RESULTS.csv]", "turn the results log zresults.txt into a CSV file"}}},
     kResultsAbout,
     kResultsOptions,
     Results},
    {"stats",
     "DATAFOLDER",
     {{{"stats DATAFOLDER", "a statistics page of the tests: which questions worked"}}},
     kStatsAbout,
     kStatsOptions,
     RunStatsCommand},
    {"settings",
     "",
     {{{"settings OPTIONS [-o FILE]", "write a settings file zsettings.txt"},
       {"settings --check FILE", "read a settings file as the program does and report"}}},
     kSettingsAbout,
     kSettingsOptions,
     RunSettingsCommand},
    {"sample",
     "FOLDER",
     {{{"sample FOLDER", "write a ready-to-run copy of the sample test"}}},
     kSampleAbout,
     {},
     RunSampleCommand},
};

std::string ListingLine(const Listing& listing) {
  constexpr std::size_t kSummaryColumn = 33;
  std::string line = "  " + std::string(listing.term);
  // The summary starts after 33 characters if at least two blanks fit before it. "build SOURCE...
  // -o BANK.dbf" has 27 characters, 29 with the indent, and gets 4 blanks; a term of 30 makes 32,
  // gets 2 blanks and pushes its summary one column right. Bytes are counted, so a term outside
  // ASCII would break the alignment.
  line.append(line.size() + 2 <= kSummaryColumn ? kSummaryColumn - line.size() : 2, ' ');
  return line.append(listing.summary) + '\n';
}

// Uses the same option list that RunArguments passes to ParseOptions, so the options described are
// those the parser is given.
std::string CommandHelp(const Command& command) {
  return UsageLines(std::string(kProgram) + ' ' + std::string(command.name), command.arguments,
                    command.options) +
         '\n' + std::string(command.about) + '\n' + OptionsHelp(command.options);
}

}  // namespace

// Built from the tables on each call. It goes to standard output when help was asked for and to
// the error stream when no command was given.
std::string MainHelp() {
  std::string help = std::string(kMainAbout) + "\nCommands:\n";
  for (const Command& command : kCommands) {
    for (const Listing& listing : command.listed) {
      // Without this test a command with a single listing would add a line of 33 blanks for its
      // empty second slot.
      if (!listing.term.empty()) help += ListingLine(listing);
    }
  }
  help += "\nOptions:\n";
  for (const Listing& listing : kMainOptions) help += ListingLine(listing);
  return help + '\n' + std::string(kMainEnd);
}

// Gives callers outside this file the same texts that --help prints, paired with the command names
// in table order, without exposing kCommands.
std::vector<std::pair<std::string, std::string>> CommandHelps() {
  std::vector<std::pair<std::string, std::string>> helps;
  for (const Command& command : kCommands) helps.emplace_back(command.name, CommandHelp(command));
  return helps;
}

namespace {

// The exit code of a command line, before its output is known to be written.
int RunArguments(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  // An empty command line counts as wrong usage, so a script that loses its arguments sees an
  // error code. The return also guarantees that arguments[0] exists for the tests below.
  if (arguments.empty()) {
    err << MainHelp();
    return kExitUsage;
  }
  // Tested before the table, so no command can be called "help". Further arguments are ignored:
  // "help build" prints the main help, not that of build.
  if (arguments[0] == "-h" || arguments[0] == "--help" || arguments[0] == "help") {
    out << MainHelp();
    return kExitSuccess;
  }
  if (arguments[0] == "--version") {
    out << kProgram << ' ' << zorvikan::kVersion << '\n';
    return kExitSuccess;
  }
  for (const Command& command : kCommands) {
    if (arguments[0] != command.name) continue;
    // Covers the run as well as the parsing, because functions such as Dump throw UsageError
    // themselves after the options were parsed.
    try {
      // Skips the command's name, so "dump BANK.dbf" leaves one positional argument. With the name
      // alone the span is empty, and the missing argument is left for the command to report.
      const ParsedOptions parsed = ParseOptions(std::span(arguments).subspan(1), command.options);
      // Must come before the run: "dump --help" has no positional argument and would otherwise end
      // in "give exactly one table".
      if (parsed.help) {
        out << CommandHelp(command);
        return kExitSuccess;
      }
      return command.run(parsed, out, err);
    } catch (const UsageError& error) {
      err << kProgram << ' ' << command.name << ": " << error.what() << "\nTry '" << kProgram << ' '
          << command.name << " --help'.\n";
      return kExitUsage;
    }
  }
  // Reached only when no name matched, since a match either returns or lets an exception out.
  err << kProgram << ": unknown command " << arguments[0] << "\nTry '" << kProgram << " --help'.\n";
  return kExitUsage;
}

}  // namespace

// What a command printed is only written when the stream takes it: a dump, a CSV or a settings
// file sent to a full disk is a failure, not a success.
int RunCommandLine(const std::vector<std::string>& arguments, std::ostream& out,
                   std::ostream& err) {
  const int code = RunArguments(arguments, out, err);
  // A stream keeps its error state, so this also notices a write that failed earlier, in the
  // middle of the output. The command's own code is then dropped: a check that returned 0 still
  // ends as a failure.
  if (out.flush()) return code;
  err << kProgram << ": error: the output could not be written (standard output)\n";
  return kExitFailure;
}

// The outermost layer: exceptions derived from std::exception become a message and the failure
// code instead of ending the process through std::terminate.
int RunProgram(int argc, char** argv) {
  // Comes before anything is printed, so help, data and error messages all leave under the same
  // stream setting.
  platform::UseBytesOnStandardStreams();
  try {
    // Fetching the arguments stands inside the try as well, so a failure there is reported like
    // one in a command.
    return RunCommandLine(platform::ProgramArguments(argc, argv), std::cout, std::cerr);
  } catch (const std::exception& error) {
    // An exception that arrives here has passed over the flush in RunCommandLine; no output check
    // is needed, as the result is a failure in any case.
    std::cerr << kProgram << ": error: " << error.what() << '\n';
    return kExitFailure;
  }
}

}  // namespace bank
