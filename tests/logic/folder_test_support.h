// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers of the tests that run in a scratch working folder: the path file, a data folder with
// the settings file and a question bank. No window: the configuration tests use them alone.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bankwriter/bank_writer.h"
#include "dbf/dbf.h"
#include "support/program_folder_files.h"
#include "support/temp_folder.h"

namespace app::testing {

// Sets an environment variable of this process.
inline void SetEnvironment(const char* name, const std::string& value) {
#ifdef _WIN32
  _putenv_s(name, value.c_str());
#else
  ::setenv(name, value.c_str(), 1);
#endif
}

// The separator the system writes into paths: '/' on POSIX, '\' on Windows.
inline const std::string kSeparator(1,
                                    static_cast<char>(std::filesystem::path::preferred_separator));

// A setting line: the label padded with blanks to 50 characters, then the value from column 51.
inline std::string SettingLine(std::string_view label, std::string_view value) {
  std::string line(label);
  line.resize(50, ' ');
  return line + std::string(value);
}

// The eleven setting values of a settings file, the worked example by default.
struct SettingValues {
  std::string bank_table = "questions.dbf";
  std::string random_questions = "t";
  std::string random_answers = "t";
  std::string whole_test_time = "f";
  std::string timer_enabled = "t";
  std::string time_minutes = "2";
  std::string reveal_at_end = "t";
  std::string grade_scale = "p";
  std::string first_record = "1";
  std::string question_count = "20";
  std::string reserved = "0";
  std::string instructions = "Read each question carefully.\r\nTick every correct answer.\r\n";

  std::string FileBytes(std::string_view line_end = "\r\n") const {
    const std::array<std::pair<const char*, const std::string*>, 11> lines{{
        {"Question table", &bank_table},
        {"Random choice of questions (t/f)", &random_questions},
        {"Random order of answers (t/f)", &random_answers},
        {"Time limit for the whole test (t/f)", &whole_test_time},
        {"Time limit on (t/f)", &timer_enabled},
        {"Minutes", &time_minutes},
        {"Mark correct answers at the end (t/f)", &reveal_at_end},
        {"Grade scale (t = 5, f = 10, p = percent)", &grade_scale},
        {"First record", &first_record},
        {"Number of questions", &question_count},
        {"Reserved", &reserved},
    }};
    std::string bytes;
    for (const auto& [label, value] : lines)
      bytes += SettingLine(label, *value) + std::string(line_end);
    return bytes + instructions;
  }
};

// A question with its texts numbered after n; answers 1 and 4 correct.
inline bankwriter::Question NumberedQuestion(int n) {
  const std::string number = std::to_string(n);
  bankwriter::Question question;
  question.text = "Question " + number;
  for (int k = 0; k < 4; ++k)
    question.answers[k] = "Answer " + number + "." + std::to_string(k + 1);
  question.correct = {true, false, false, true};
  return question;
}

inline std::vector<bankwriter::Question> NumberedQuestions(int count) {
  std::vector<bankwriter::Question> questions;
  for (int n = 1; n <= count; ++n) questions.push_back(NumberedQuestion(n));
  return questions;
}

// Runs in a scratch folder that is the working folder while the test runs; the data folder is
// its sub-folder "data/". The program folder of the table engine (engine_files_) is the scratch
// folder too.
class ScratchFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_working_folder_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_.path());
    std::filesystem::create_directories(folder_ / "data");
    // The user's own and the machine's configuration folders never take part: the path file is
    // looked for there only when a test puts one into the scratch folder's "config/zorvikan/"
    // or "lab/zorvikan/".
#ifdef _WIN32
    SetEnvironment("APPDATA", (folder_ / "config").string());
    SetEnvironment("PROGRAMDATA", (folder_ / "lab").string());
#else
    SetEnvironment("XDG_CONFIG_HOME", (folder_ / "config").string());
    SetEnvironment("XDG_CONFIG_DIRS", (folder_ / "lab").string());
#endif
  }
  void TearDown() override {
    std::filesystem::current_path(previous_working_folder_);
  }

  std::string DataFolder() const {
    return (folder_ / "data").string() + kSeparator;
  }

  void WritePathFile(std::string_view bytes) const {
    folder_.Write("zorvikpath.txt", bytes);
  }
  void WritePathFile() const {
    WritePathFile(DataFolder() + "\r\nPC7\r\n");
  }
  void WriteSettings(const SettingValues& values, std::string_view line_end = "\r\n") const {
    folder_.Write("data/zsettings.txt", values.FileBytes(line_end));
  }
  void WriteBank(const std::filesystem::path& table_path, int question_count = 20) const {
    std::filesystem::create_directories(table_path.parent_path());
    bankwriter::QuestionBank(NumberedQuestions(question_count)).Write(table_path);
  }
  // Path file, worked-example settings (with the given changes) and a bank of 20 questions.
  void WriteGoodFiles(const SettingValues& values = {}) const {
    WritePathFile();
    WriteSettings(values);
    WriteBank(folder_ / "data" / "questions.dbf");
  }

  testing_support::TempFolder folder_;
  // The table engine's file access, with the program file in the scratch folder.
  testing_support::ProgramFolderFiles engine_files_{folder_.DataFolder()};

 private:
  std::filesystem::path previous_working_folder_;
};

}  // namespace app::testing
