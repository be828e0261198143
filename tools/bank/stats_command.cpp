// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/stats_command.h"

#include <new>

#include "bank/output_file.h"
#include "bank/stats_page.h"
#include "formats/results_log_block.h"

namespace bank {
namespace {

// Turns a data folder into a statistics page and, when asked, a CSV table, and returns 0 or 1 as
// the outcome. ReadAndWrite reads the folder, prints its warnings, stops if no bank was found,
// computes each bank's numbers and builds all output in memory before any file is written.
// RunStats wraps it to turn a lack of memory into an error line. SelectionText words the filter
// for both the page and the error message, and is empty when nothing was filtered.
std::string SelectionText(const FolderSelection& selection) {
  std::string text;
  if (selection.bank) text = "bank " + *selection.bank;
  if (selection.from || selection.to) {
    if (!text.empty()) text += ", ";
    text += "tests";
    if (selection.from) text += " from " + selection.from->Iso();
    if (selection.to) text += " to " + selection.to->Iso();
  }
  return text;
}

// Why no test was chosen, in words a teacher can act on.
std::string NothingChosen(const FolderTally& tally, const StatsOptions& options) {
  const std::string folder = options.folder.string();
  // With neither a log nor a report the folder itself is in question; otherwise the filter is
  // named with what it left out, as in "data: no tests of the bank chem (3 of other banks)".
  if (!tally.has_log && tally.report_files == 0) {
    return folder +
           ": no results log zresults.txt and no candidate reports: is this the data "
           "folder of a test?";
  }
  std::string text = folder + ": no tests";
  if (const std::string selection = SelectionText(options.selection); !selection.empty()) {
    text += " of the " + selection;
  }
  if (tally.other_banks > 0) text += " (" + std::to_string(tally.other_banks) + " of other banks)";
  if (tally.outside_dates > 0) {
    text += " (" + std::to_string(tally.outside_dates) + " outside the dates)";
  }
  return text;
}

constexpr std::string_view kPrefix = "zorvikan-bank stats: ";

int ReadAndWrite(const StatsOptions& options, std::ostream& out, std::ostream& err) {
  FolderTally tally;
  try {
    tally = ReadDataFolder(options.folder, options.selection);
  } catch (const FolderError& error) {
    err << kPrefix << "error: " << error.what() << '\n';
    return 1;
  }
  // Warnings are printed before the check for banks, as they may explain why no test was left.
  for (const std::string& warning : tally.warnings)
    err << kPrefix << "warning: " << warning << '\n';
  if (tally.banks.empty()) {
    err << kPrefix << "error: " << NothingChosen(tally, options) << "; nothing written\n";
    return 1;
  }

  std::vector<BankNumbers> banks;
  std::int64_t tests = 0, questions = 0, flagged = 0;
  for (const BankTally& bank : tally.banks) {
    banks.push_back(ComputeBankNumbers(bank));
    tests += banks.back().tests;
    questions += static_cast<std::int64_t>(banks.back().questions.size());
    flagged += banks.back().flagged;
  }
  const PageSources sources{options.folder.string(), SelectionText(options.selection),
                            tally.has_log,           tally.log_blocks,
                            tally.report_files,      tally.reports_used,
                            tally.warnings};
  const std::string page = StatsPage(banks, sources);
  // Declared outside the branch so that the table's text still exists when WriteOutputFiles runs.
  std::string csv;
  std::vector<OutputFile> files = {{options.page, page}};
  if (options.csv) {
    csv = QuestionsCsv(banks);
    files.push_back({*options.csv, csv});
  }
  try {
    WriteOutputFiles(files, {options.folder / formats::results_log::kFileName});
  } catch (const OutputError& error) {
    err << kPrefix << "error: " << error.what() << '\n';
    return 1;
  }
  // Reads for example "wrote stats.html: 1 bank, 12 tests, 40 questions, 3 flagged"; the counts
  // are sums over all banks chosen.
  out << "wrote " << options.page.string();
  if (options.csv) out << " and " << options.csv->string();
  out << ": " << banks.size() << (banks.size() == 1 ? " bank, " : " banks, ") << tests
      << (tests == 1 ? " test, " : " tests, ") << questions
      << (questions == 1 ? " question, " : " questions, ") << flagged << " flagged\n";
  return 0;
}

}  // namespace

int RunStats(const StatsOptions& options, std::ostream& out, std::ostream& err) {
  try {
    // A lack of memory while reading one report arrives as a FolderError naming that report and is
    // handled in ReadAndWrite; the catch here is for the other steps, such as building the page.
    return ReadAndWrite(options, out, err);
  } catch (const std::bad_alloc&) {
    err << kPrefix << "error: " << options.folder.string()
        << ": not enough memory for the statistics of this folder; nothing written\n";
    return 1;
  }
}

}  // namespace bank
