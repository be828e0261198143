#include <string>
#include <vector>

#include "app/form1.h"
#include "logic/assembly.h"
#include "logic/configuration.h"
#include "logic/result_saving.h"
#include "toolkit/error_box.h"

namespace app {

// Reads both files, loads the instructions into Memo5, tells the supervisor about settings
// that do not read as meant, opens the question table and shows the name box. Errors pass to
// the caller: the name box then stays hidden.
void TForm1::Konekcija() {
  const Configuration configuration = ReadConfigurationFiles(state_);
  Memo5->SetText(configuration.instructions);
  Memo5->SetReadOnly(true);
  const std::vector<SettingProblem> problems =
      FindSettingProblems(configuration.setting_lines, state_);
  if (!problems.empty()) {
    toolkit::ReportMessage(
        SettingProblemsMessage(configuration.settings_file, problems, configuration.setting_lines));
  }

  try {
    OpenDbf1();
  } catch (const toolkit::Exception& error) {
    throw toolkit::Exception(std::string(error.what()) + "\n" +
                             TableOpenDetails(configuration, Dbf1.TableFileName()));
  }
  // A plan that cannot be drawn is told to the supervisor now, before a candidate sits down.
  if (auto problem = CheckPlanBounds(state_, Dbf1)) throw ETestPlanError(*problem);
  PrepareDataFolder(state_.DataFolder);

  LabeledEdit1->show();
}

}  // namespace app
