// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/result_saving.h"

#include <filesystem>
#include <functional>

#include "logic/file_io.h"
#include "logic/report_files.h"
#include "logic/reports.h"
#include "logic/result_journal.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "toolkit/errors.h"

namespace app {
namespace {

// The folder as the supervisor knows it; the current folder for the empty DataFolder.
std::string FolderForMessage(const std::string& data_folder) {
  if (!data_folder.empty()) return data_folder;
  std::error_code ignored;
  // The overload with an error code is used so that a failure here cannot throw and take the place
  // of the EResultsError being composed; the path is then empty.
  return platform::Utf8Path(std::filesystem::current_path(ignored)) + platform::kPreferredSeparator;
}

void MakeFolder(const std::string& folder) {
  std::error_code error;
  // A folder that exists already is no error, so both fallback writers may call this, whichever
  // comes first. A real failure becomes an exception, which SaveText turns into the text of
  // unsaved_error.
  std::filesystem::create_directories(platform::NativePath(folder), error);
  if (error) ThrowFileError(error, folder);
}

// Saves one text with `to_data_folder`, and where that fails with `to_unsaved_folder`.
SavedText SaveText(const std::function<std::string()>& to_data_folder,
                   const std::function<std::string()>& to_unsaved_folder) {
  // Three results are possible: only path set (the data folder took the text), path and
  // data_folder_error set (the unsaved folder took it), or both errors set and path empty (saved
  // nowhere). Describe and SaveResults tell the cases apart by these fields.
  SavedText saved;
  try {
    saved.path = to_data_folder();
    return saved;
  } catch (const std::exception& error) {
    // The error is kept rather than passed on, and control goes on to the second attempt below.
    // The path is still empty, since the call threw before the assignment.
    saved.data_folder_error = error.what();
  }
  try {
    saved.path = to_unsaved_folder();
  } catch (const std::exception& error) {
    // Not thrown again either: SaveResults must still get to the other text after this one is
    // lost.
    saved.unsaved_error = error.what();
  }
  return saved;
}

// The argument `done` carries verb and preposition, so that one phrase fits both sentences:
// "written to" gives "The report was written to ..." and "The report could not be written to the
// data folder (...)".
std::string Describe(const SavedText& saved, const std::string& what, const std::string& done) {
  if (saved.data_folder_error.empty()) return what + " was " + done + " " + saved.path + ".";
  if (!saved.path.empty()) {
    return what + " could not be " + done + " the data folder (" + saved.data_folder_error +
           "). It was saved to " + saved.path + " instead.";
  }
  return what + " could not be saved (" + saved.data_folder_error + "; " + saved.unsaved_error +
         ").";
}

// The log block ends its lines with CR LF, while the rest of the message uses LF alone.
std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

}  // namespace

std::string DefaultUnsavedFolder() {
  std::string folder = platform::UserDataFolder();
  if (folder.empty()) folder.push_back('.');  // not = ".": GCC 12 at -O3 warns of an overlap
  // The folder must end with a separator, because file names are appended to it directly. Without
  // a user data folder the result is zorvikan/unsaved/ below the current folder.
  if (!platform::IsPathSeparator(folder.back())) folder += platform::kPreferredSeparator;
  // zorvikan/unsaved/, with the system's separator as the rest of the path.
  for (const std::string_view part : {"zorvikan", "unsaved"}) {
    folder.append(part);
    folder += platform::kPreferredSeparator;
  }
  return folder;
}

SaveOutcome SaveResults(const std::string& data_folder, const std::string& unsaved_folder,
                        const ComposedResults& results) {
  // Declared before both saves and alive until the function returns, so the lock on the pending
  // file is held while the texts are written and another start leaves the file alone.
  std::optional<ResultJournal> pending;
  try {
    pending.emplace(data_folder,
                    PendingResults{results.report_name_stem, results.log_block, results.report});
  } catch (const toolkit::EInOutError&) {
    // A folder that takes no new file may still take the log block: go on without it.
  }
  SaveOutcome outcome;
  // SaveText runs the lambdas before it returns, so capturing by reference is enough. The log
  // comes first; whatever happens to it, the report is tried next.
  outcome.log = SaveText(
      [&] {
        const std::string log = ResultsLogPath(data_folder);
        AppendLogBlock(log, results.log_block);
        return log;
      },
      [&] {
        MakeFolder(unsaved_folder);
        const std::string log = ResultsLogPath(unsaved_folder);
        AppendLogBlock(log, results.log_block);
        return log;
      });
  outcome.report = SaveText(
      [&] {
        // The returned path is the one reported, since the name can differ from the stem plus
        // extension when that report name is already taken.
        return WriteNewReport(data_folder, data_folder + results.report_name_stem, results.report);
      },
      [&] {
        MakeFolder(unsaved_folder);
        return WriteNewReport(unsaved_folder, unsaved_folder + results.report_name_stem,
                              results.report);
      });
  if (pending) {
    // A text in the unsaved folder counts as saved, so the pending file goes even when the data
    // folder has neither text. It stays only if one of them was saved nowhere.
    if (!outcome.log.path.empty() && !outcome.report.path.empty()) {
      pending->Remove();
    } else {
      // The lock ends when `pending` is destroyed at return. The next start then writes into the
      // data folder each text it does not hold yet: a log block already appended is found and not
      // added twice, while one that went to the unsaved folder is added.
      outcome.kept_pending = pending->path();
    }
  }
  return outcome;
}

std::optional<std::string> ResultsProblemMessage(const ComposedResults& results,
                                                 const SaveOutcome& outcome) {
  // Only the data folder counts here: a text rescued into the unsaved folder still needs a
  // message, because the supervisor has to know where it is.
  const bool written =
      outcome.log.data_folder_error.empty() && outcome.report.data_folder_error.empty();
  if (written) return std::nullopt;
  std::string message = Describe(outcome.log, "The results log block", "added to") + "\n";
  message += Describe(outcome.report, "The report", "written to") + "\n";
  // With either text saved nowhere, the message itself carries the log block, even if it was the
  // report alone that was lost.
  const bool lost = outcome.log.path.empty() || outcome.report.path.empty();
  if (!outcome.kept_pending.empty()) {
    message += "Both are kept in " + outcome.kept_pending +
               "; the next start of the program with this data folder writes what is missing "
               "there.\n";
  }
  message += "The grade stays on screen until the window is closed.";
  if (lost) message += " The results:\n" + WithoutCarriageReturns(results.log_block);
  return message;
}

void CheckDataFolderWritable(const std::string& data_folder) {
  // The name has the form of the program's temporary files, so a probe left by a killed program is
  // removed later by FinishLeftoverResults.
  const std::string probe = TemporaryName(data_folder, "probe");
  std::error_code error;
  platform::File file = platform::File::Open(probe, platform::OpenMode::kCreateNew, error);
  if (!error) {
    // Closed before removal, since some systems refuse to delete an open file. A failing removal
    // counts as a failure of the check too.
    file.Close();
    error = platform::Remove(probe);
  }
  if (!error) {
    // An existing log must take a block too; opening it for appending changes nothing.
    const std::string log = ResultsLogPath(data_folder);
    const platform::File log_file =
        platform::File::Open(log, platform::OpenMode::kAppendExisting, error);
    // A log that does not exist yet is fine: the probe has just shown that the folder takes new
    // files. Otherwise `error` holds the first step that failed, and the exception names it.
    if (!error || error == std::errc::no_such_file_or_directory) return;
  }
  throw EResultsError("The data folder " + FolderForMessage(data_folder) +
                      " does not take the results of a test (" + FileErrorText(error) +
                      "). No test can be taken until this computer may write there.");
}

void PrepareDataFolder(const std::string& data_folder) {
  // This comes first because it throws: leftovers are finished only in a folder that has just
  // proved writable. Their own failures do not stop the start.
  CheckDataFolderWritable(data_folder);
  FinishLeftoverResults(data_folder);
}

}  // namespace app
