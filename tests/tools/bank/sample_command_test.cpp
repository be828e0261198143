// SPDX-License-Identifier: GPL-3.0-or-later
// zorvikan-bank sample: a copy of the sample test that the program starts on from its folder.
#include <gtest/gtest.h>

#include "dbf/dbf.h"
#include "dbf/file_access.h"
#include "logic/configuration.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "tools/bank/bank_test_support.h"

namespace bank_test {
namespace {

// The working folder of the process, for a block: the program reads zorvikpath.txt there.
class WorkingFolder {
 public:
  explicit WorkingFolder(const std::filesystem::path& folder)
      : before_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~WorkingFolder() { std::filesystem::current_path(before_); }

 private:
  std::filesystem::path before_;
};

// The program file in a folder of its own, as an installed program's is.
class ProgramElsewhere : public dbf::TFileAccess {
 public:
  explicit ProgramElsewhere(std::string folder) : folder_(std::move(folder)) {}
  std::string ProgramFolder() override { return folder_; }

 private:
  std::string folder_;
};

TEST(SampleCommandTest, WritesACopyThatTheProgramStartsOnFromItsFolder) {
  TempFolder folder;
  const std::filesystem::path copy = folder.path() / "my sample";
  const std::string data_folder = platform::Utf8Path(copy) + platform::kPreferredSeparator;
  const CommandResult result = RunTool({"sample", platform::Utf8Path(copy) + "/"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");
#ifdef _WIN32
  const std::string command = "cd /d \"" + platform::Utf8Path(copy) + "\" && zorvikan";
#else
  const std::string command = "cd '" + platform::Utf8Path(copy) + "' && zorvikan";
#endif
  EXPECT_TRUE(result.out.ends_with("Start it with:\n    " + command + "\n")) << result.out;
  for (const char* name : {"sample.dbf", "sample.dbt", "sample.gift", "pictures/saturn.png"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(copy / name)) << name;
  }
  const std::string settings = ReadFile(copy / "zsettings.txt");
  EXPECT_TRUE(settings.starts_with(std::string(50, ' ').replace(0, 14, "Question table") +
                                   "sample.dbf\r\n"))
      << settings;
  EXPECT_NE(settings.find("\r\n\r\nYou get 20 questions"), std::string::npos);  // instructions
  EXPECT_EQ(ReadFile(copy / "zorvikpath.txt"),
            data_folder + "\r\n" + platform::HostName() + "\r\n");

  // Started in the folder, the program reads the path file and the settings there and opens
  // the bank by its relative name in the data folder, wherever the program itself lies.
  app::TestState state;
  {
    WorkingFolder working(copy);
    app::ReadConfigurationFiles(state);
  }
  EXPECT_EQ(state.DataFolder, data_folder);
  EXPECT_EQ(state.BankTable, "sample.dbf");
  EXPECT_EQ(state.QuestionCount, 20);
  ProgramElsewhere program((folder.path() / "bin/").string());
  dbf::TDbf table{"Dbf1", program};
  table.SetFilePath(state.DataFolder);
  table.SetTableName(state.BankTable);
  table.SetReadOnly(true);
  table.Open();
  EXPECT_EQ(table.ActiveRecordNumbers().size(), 22u);

  EXPECT_EQ(RunTool({"settings", "--check", (copy / "zsettings.txt").string()}).exit_code, 0);
  EXPECT_EQ(RunTool({"check", (copy / "sample.dbf").string()}).exit_code, 0);
}

TEST(SampleCommandTest, WritesNothingOverAFileThatIsThere) {
  TempFolder folder;
  folder.Write("data/zsettings.txt", "a teacher's own settings");
  const CommandResult result = RunTool({"sample", (folder.path() / "data").string()});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "zorvikan-bank sample: error: " +
                            platform::Utf8Path(folder.path() / "data" / "zsettings.txt") +
                            " is there already: give a new or empty folder\n");
  EXPECT_EQ(ReadFile(folder.path() / "data" / "zsettings.txt"), "a teacher's own settings");
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "data" / "sample.dbf"));
  EXPECT_EQ(RunTool({"sample"}).exit_code, 2);
  const CommandResult line_end = RunTool({"sample", (folder.path() / "two\nlines").string()});
  EXPECT_EQ(line_end.exit_code, 1);
  EXPECT_NE(line_end.err.find("the folder's name holds a line end"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "two\nlines"));
}

}  // namespace
}  // namespace bank_test
