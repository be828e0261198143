// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and the data folder's results: a folder that refuses new files is told before any
// candidate sits down, and what a killed program left there is finished.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "logic/file_io.h"
#include "logic/result_journal.h"
#include "logic/reports_test_support.h"
#include "app/form_test_support.h"

namespace app::testing {
namespace {

using ::testing::ElementsAre;

class StartupDataFolderTest : public WindowTest {};

#ifndef _WIN32
// The data folder is made read-only by its permission bits, a process id that no process holds
// comes from fork: both POSIX, so Linux only.
TEST_F(StartupDataFolderTest, AReadOnlyDataFolderIsToldAndTheNameBoxStaysHidden) {
  WriteGoodFiles();
  namespace fs = std::filesystem;
  const fs::perms read_only = fs::perms::owner_read | fs::perms::owner_exec |
                              fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec;
  fs::permissions(folder_.path(), read_only);
  fs::permissions(folder_ / "data", read_only);
  {
    // Root may write whatever the permission bits say, so the form is created without root's
    // rights. The block ends before the bits are changed back.
    const WithoutRootPrivileges unprivileged;
    CreateForm();
  }
  fs::permissions(folder_ / "data", fs::perms::owner_all, fs::perm_options::add);
  EXPECT_THAT(Messages(), ElementsAre("The data folder " + DataFolder() +
                                      " does not take the results of a test (Access denied). No "
                                      "test can be taken until this computer may write there."));
  EXPECT_THAT(VisibleControls(), ElementsAre());
}

TEST_F(StartupDataFolderTest, ResultsAKilledProgramLeftAreWrittenAtTheNextStart) {
  WriteGoodFiles();
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const std::string pending_name = std::string(kTemporaryPrefix) + "results-" +
                                   std::to_string(gone) + "-0-" + ThisHost() +
                                   std::string(kTemporarySuffix);
  folder_.Write("data/" + pending_name,
                EncodePendingResults({"2024-december-14-saturday-Ana-PC7", "Ana\r\n", "Ana\r\n"}));
  CreateForm();
  EXPECT_THAT(Messages(), ElementsAre());
  EXPECT_TRUE(form_->LabeledEdit1->isVisibleTo(form_.get()));
  EXPECT_EQ(ReadFile(folder_ / "data" / "zresults.txt"), "Ana\r\n");
  EXPECT_EQ(ReadFile(folder_ / "data" / "2024-december-14-saturday-Ana-PC7.txt"), "Ana\r\n");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "data" / pending_name));
}
#endif

}  // namespace
}  // namespace app::testing
