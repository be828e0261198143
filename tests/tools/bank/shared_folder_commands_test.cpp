// SPDX-License-Identifier: GPL-3.0-or-later
// zorvikan-bank dump and results on the folders where schools keep their data: a local folder,
// and on Windows a drive letter and a UNC path of a file server (the Windows test run maps both;
// ZORVIK_TEST_DRIVE_FOLDER and ZORVIK_TEST_UNC_FOLDER name them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bank/json.h"
#include "bankwriter/bank_writer.h"
#include "support/child_process_start.h"
#include "platform/paths.h"
#include "tools/bank/bank_test_support.h"

namespace bank_test {
namespace {

// The folders to run in, each ending with a separator.
std::vector<std::string> Folders(const TempFolder& temporary) {
  std::vector<std::string> folders{temporary.DataFolder()};
  for (const char* variable : {"ZORVIK_TEST_DRIVE_FOLDER", "ZORVIK_TEST_UNC_FOLDER"}) {
    if (const char* folder = std::getenv(variable); folder && *folder) folders.emplace_back(folder);
  }
  return folders;
}

// A folder of this test's own inside a shared one, removed at the end; its name is not ASCII, as
// paths are UTF-8 in the program and UTF-16 at Windows' calls.
class OwnFolder {
 public:
  explicit OwnFolder(const std::string& parent)
      : path_(parent + "bank-tool \u0160ari\u0107" + platform::kPreferredSeparator) {
    std::filesystem::create_directories(platform::NativePath(path_));
  }
  ~OwnFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(platform::NativePath(path_), ignored);
  }
  const std::string& path() const { return path_; }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(platform::NativePath(path_))) {
      names.push_back(platform::Utf8Path(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string path_;
};

void WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream(platform::NativePath(path), std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A table with a memo file: a text, a memo, a binary value, and a deleted record whose text is
// not UTF-8.
void WriteTable(const std::string& path) {
  bankwriter::TableWriter writer(4, {{"NAME", 'C', 6}, {"NOTES", 'M'}, {"PICTURE", 'B'}});
  writer.AddRecord({bankwriter::Cell::Text("Ana"), bankwriter::Cell::Memo("two\r\nlines"),
                    bankwriter::Cell::Memo("abc")});
  writer.AddRecord(
      {bankwriter::Cell::Text("\xFF\xFE"), bankwriter::Cell::Blank(), bankwriter::Cell::Blank()},
      true);
  writer.Write(platform::NativePath(path));
}

const std::string kLog =
    "Ana\r\nGrade: 3.1\r\nComputer: PC7\r\n"
    "//Number of correct answers: 6 from possible: 8\r\n"
    "//Percent of correct answers: 75.0%\r\n"
    "//Number of totally answered questions: 1\r\n"
    "//Percent of totally answered questions: 50.0%\r\n"
    "//Middle percent: 62.5%\r\n"
    "for time: 0\xD1\x87 : 2\xD0\xBC : 5\xD1\x81\r\n"
    "on date: 14 december 2024 saturday\r\n"
    "name of the file: biology.dbf\r\n"
    "---------------------------------------\r\n";

TEST(SharedFolderCommandsTest, DumpReadsATableAndItsMemoFile) {
  TempFolder temporary;
  for (const std::string& shared : Folders(temporary)) {
    SCOPED_TRACE(shared);
    const OwnFolder folder(shared);
    WriteTable(folder.path() + "bank.dbf");

    const CommandResult result = RunTool({"dump", folder.path() + "bank.dbf"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out,
              "{\"table\":" + bank::JsonString(folder.path() + "bank.dbf") +
                  ",\"version\":\"0x8b\",\"level\":4,\"last_update\":\"2024-01-15\","
                  "\"header_record_count\":2,\"records\":2,\"header_length\":129,"
                  "\"record_length\":27,\"language_driver_id\":\"0x57\",\"code_page\":1252,"
                  "\"production_index\":false,\"memo_file\":{\"name\":" +
                  bank::JsonString(folder.path() + "bank.dbt") +
                  ",\"exists\":true,\"block_length\":512},\"fields\":["
                  "{\"name\":\"NAME\",\"type\":\"C\",\"width\":6,\"decimals\":0},"
                  "{\"name\":\"NOTES\",\"type\":\"M\",\"width\":10,\"decimals\":0},"
                  "{\"name\":\"PICTURE\",\"type\":\"B\",\"width\":10,\"decimals\":0}]}\n"
                  "{\"record\":1,\"deleted\":false,\"values\":{\"NAME\":\"Ana\","
                  "\"NOTES\":\"two\\r\\nlines\",\"PICTURE\":{\"length\":3,\"sha256\":"
                  "\"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\"}}}\n"
                  "{\"record\":2,\"deleted\":true,\"values\":{\"NAME\":{\"base64\":\"//4=\"},"
                  "\"NOTES\":null,\"PICTURE\":null}}\n");
  }
}

TEST(SharedFolderCommandsTest, ResultsWritesAndReplacesItsCsvAndNeverTheLog) {
  const std::string csv =
      "\xEF\xBB\xBF"
      "Name,Grade,Grade scale,Computer,Correct answers,Possible answers,Correct answers %,"
      "Fully correct questions,Fully correct questions %,Middle %,Time,Seconds,Date,Table\r\n"
      "Ana,3.1,5,PC7,6,8,75.0,1,50.0,62.5,0\xD1\x87 : 2\xD0\xBC : 5\xD1\x81,125,2024-12-14,"
      "biology.dbf\r\n";
  TempFolder temporary;
  for (const std::string& shared : Folders(temporary)) {
    SCOPED_TRACE(shared);
    const OwnFolder folder(shared);
    const std::string log_path = folder.path() + "zresults.txt";
    const std::string csv_path = folder.path() + "results.csv";
    WriteBytes(log_path, kLog);
    WriteBytes(csv_path, "an older table");
    for (const std::string& output : {csv_path, csv_path}) {
      const CommandResult result = RunTool({"results", log_path, "-o", output});
      ASSERT_EQ(result.exit_code, 0) << result.err;
      EXPECT_EQ(result.out, "wrote " + csv_path + ": 1 row\n");
      EXPECT_EQ(ReadFile(platform::NativePath(csv_path)), csv);
    }
    const CommandResult refused = RunTool({"results", log_path, "-o", log_path});
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_EQ(refused.err, log_path + ": error: this is also an input file (" + log_path +
                               "); name another output file\n");
    EXPECT_EQ(ReadFile(platform::NativePath(log_path)), kLog);
    // No temporary file is left behind.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"results.csv", "zresults.txt"}));
  }
}

// The program itself: its arguments reach the commands as UTF-8, and what it writes to standard
// output are the commands' bytes, line ends untouched (the JSON lines end in LF, the CSV rows in
// CR LF).
TEST(SharedFolderCommandsTest, TheProgramWritesTheCommandsBytes) {
  TempFolder temporary;
  for (const std::string& shared : Folders(temporary)) {
    SCOPED_TRACE(shared);
    const OwnFolder folder(shared);
    WriteTable(folder.path() + "bank.dbf");
    WriteBytes(folder.path() + "zresults.txt", kLog);
    const std::string output = temporary.DataFolder() + "output.txt";
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"dump", folder.path() + "bank.dbf"},
          std::vector<std::string>{"results", folder.path() + "zresults.txt"}}) {
      testing_support::StartedProgram program(ZORVIK_BANK_PROGRAM, arguments, output);
      ASSERT_TRUE(program.Started()) << ZORVIK_BANK_PROGRAM;
      EXPECT_EQ(program.ExitCode(), 0) << arguments[0];
      const CommandResult expected = RunTool(arguments);
      ASSERT_EQ(expected.exit_code, 0) << expected.err;
      EXPECT_EQ(ReadFile(platform::NativePath(output)), expected.out) << arguments[0];
    }
  }
}

}  // namespace
}  // namespace bank_test
