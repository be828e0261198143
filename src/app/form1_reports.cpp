#include <optional>
#include <string>

#include "app/form1.h"
#include "logic/reports.h"
#include "logic/result_saving.h"

namespace app {
namespace {

// Holds back the table's notifications while the report moves it through the test's records:
// the boxes that follow the table refresh once, for the record left current at the end.
class ControlsHeldBack {
 public:
  explicit ControlsHeldBack(dbf::TDbf& table) : table_(table) { table_.DisableControls(); }
  ControlsHeldBack(const ControlsHeldBack&) = delete;
  ControlsHeldBack& operator=(const ControlsHeldBack&) = delete;
  ~ControlsHeldBack() {
    if (released_) return;
    // Leaving with an error: the error already on its way is the one to report.
    try {
      table_.EnableControls();
    } catch (...) {
    }
  }
  void Release() {
    released_ = true;
    table_.EnableControls();
  }

 private:
  dbf::TDbf& table_;
  bool released_ = false;
};

}  // namespace

// Both texts are composed before either file is touched, and both are written whatever became of
// the other; only then do the boxes that follow the table show the record left current, so that
// nothing they meet there keeps the results from being saved.
void TForm1::PratiResults() {
  const TestState& s = state_;
  ControlsHeldBack held_back(Dbf1);
  const ComposedResults results = ComposeResults(s, services_.clock->Today(), Dbf1);
  const std::string unsaved_folder =
      services_.unsaved_folder.empty() ? DefaultUnsavedFolder() : services_.unsaved_folder;
  const SaveOutcome outcome = SaveResults(s.DataFolder, unsaved_folder, results);
  // With a message to give, the boxes are refreshed quietly: the message is the one to see.
  if (auto message = ResultsProblemMessage(results, outcome)) throw EResultsError(*message);
  held_back.Release();
}

}  // namespace app
