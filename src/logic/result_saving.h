// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the results of a finished test so that none is lost: both texts are composed before
// anything is written; they go first into a pending results file (result_journal.h), then the
// log block is appended and the report written, each whatever became of the other. What the data
// folder refuses (a full disk, a server gone) is saved on this computer in the unsaved folder,
// and the message tells what was saved where.
#pragma once

#include <optional>
#include <string>

#include "logic/reports.h"  // ComposedResults
#include "toolkit/exception.h"

namespace app {

// Where one of the two texts ended up.
struct SavedText {
  std::string path;               // the file that holds it, "" when saved nowhere
  std::string data_folder_error;  // why the data folder refused it, "" when it did not
  std::string unsaved_error;      // why the unsaved folder refused it too
};

struct SaveOutcome {
  SavedText log;
  SavedText report;
  std::string kept_pending;  // the pending results file left for the next start, or ""
};

// "$XDG_DATA_HOME/zorvikan/unsaved/" (an absolute XDG_DATA_HOME only), else
// "$HOME/.local/share/zorvikan/unsaved/".
std::string DefaultUnsavedFolder();

// Writes both texts (DataFolder-style folders: each ends with its separator).
SaveOutcome SaveResults(const std::string& data_folder, const std::string& unsaved_folder,
                        const ComposedResults& results);

// The message for the supervisor when anything was not written as it should, else nothing.
std::optional<std::string> ResultsProblemMessage(const ComposedResults& results,
                                                 const SaveOutcome& outcome);

// The results of a test were not all written to the data folder; what() tells what was saved
// where.
class EResultsError : public toolkit::Exception {
 public:
  using toolkit::Exception::Exception;
};

// Raises EResultsError naming the folder when the data folder takes no new file (a probe file is
// created and removed) or the results log there cannot be appended to: no candidate starts a
// test whose results cannot be written.
void CheckDataFolderWritable(const std::string& data_folder);

// At start-up, before the name box is shown: CheckDataFolderWritable, then FinishLeftoverResults.
void PrepareDataFolder(const std::string& data_folder);

}  // namespace app
