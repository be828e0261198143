// SPDX-License-Identifier: GPL-3.0-or-later
// The real main window on a scratch data folder, for tests that drive a whole test with key
// presses, clicks and timer ticks. The clock and the random numbers are fakes the test sets.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/form1.h"
#include "bankwriter/bank_writer.h"
#include "dbf/dbf.h"
#include "logic/reports_test_support.h"
#include "platform/paths.h"
#include "support/program_folder_files.h"
#include "support/qt_test_main.h"
#include "toolkit/clock.h"
#include "toolkit/error_box.h"
#include "toolkit/random.h"

namespace app::testing {

// The eleven setting lines of zsettings.txt.
struct Settings {
  std::string bank_table = "biology.dbf";
  bool random_questions = false;
  bool random_answers = false;
  bool whole_test_time = false;
  bool timer_enabled = false;
  int time_minutes = 0;
  bool reveal_at_end = false;
  char grade_scale = 't';  // t, f, p, or anything else for none
  int first_record = 1;
  int question_count = 2;
};

inline std::string SettingLine(std::string label, const std::string& value) {
  label.resize(50, ' ');
  return label + value + "\r\n";
}

inline std::string SettingsFileText(const Settings& s) {
  const auto choice = [](bool flag) { return std::string(flag ? "t" : "f"); };
  return SettingLine("Question table", s.bank_table) +
         SettingLine("Random choice of questions (t/f)", choice(s.random_questions)) +
         SettingLine("Random order of answers (t/f)", choice(s.random_answers)) +
         SettingLine("Time limit for the whole test (t/f)", choice(s.whole_test_time)) +
         SettingLine("Time limit on (t/f)", choice(s.timer_enabled)) +
         SettingLine("Minutes", std::to_string(s.time_minutes)) +
         SettingLine("Mark correct answers at the end (t/f)", choice(s.reveal_at_end)) +
         SettingLine("Grade scale (t = 5, f = 10, p = percent)", std::string(1, s.grade_scale)) +
         SettingLine("First record", std::to_string(s.first_record)) +
         SettingLine("Number of questions", std::to_string(s.question_count)) +
         SettingLine("Reserved", "0") + "Read each question carefully.\r\n";
}

// A question with four answers and their flags ("TFFT"), no pictures.
inline bankwriter::Question MakeQuestion(std::string text, std::array<std::string, 4> answers,
                                         const char* flags) {
  bankwriter::Question question;
  question.text = std::move(text);
  for (std::size_t i = 0; i < 4; ++i) {
    question.answers[i] = std::move(answers[i]);
    question.correct[i] = flags[i] == 'T';
  }
  return question;
}

// n questions "Question r" with answers "r.1".."r.4", answer 1 correct.
inline std::vector<bankwriter::Question> NumberedQuestions(int n) {
  std::vector<bankwriter::Question> questions;
  for (int r = 1; r <= n; ++r) {
    const std::string p = std::to_string(r) + ".";
    questions.push_back(MakeQuestion("Question " + std::to_string(r),
                                     {p + "1", p + "2", p + "3", p + "4"}, "TFFF"));
  }
  return questions;
}

// Overwrites the cell that starts `offset_in_record` bytes into record `record` of a level 7
// table file in place, as another program sharing the file could (the header length is at bytes
// 8-9, the record length at 10-11; a record is the deletion flag, then the cells in field order).
inline void OverwriteCell(const std::filesystem::path& table, int record, int offset_in_record,
                          const std::string& bytes) {
  std::fstream file(table, std::ios::in | std::ios::out | std::ios::binary);
  unsigned char lengths[4] = {};
  file.seekg(8);
  file.read(reinterpret_cast<char*>(lengths), 4);
  const int header_length = lengths[0] | lengths[1] << 8;
  const int record_length = lengths[2] | lengths[3] << 8;
  file.seekp(header_length + static_cast<std::streamoff>(record - 1) * record_length +
             offset_in_record);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A data folder with its settings and question table, the path file in the working folder, and
// the window opened on them.
class TestWindow {
 public:
  TestWindow(const Settings& settings, const std::vector<bankwriter::Question>& questions,
             std::vector<std::int32_t> random_numbers = {1}, std::string computer_label = "PC7")
      : TestWindow(settings, bankwriter::QuestionBank(questions), std::move(random_numbers),
                   std::move(computer_label)) {}
  // The bank as a table writer lays it out (any level, memo layout, extra fields).
  TestWindow(const Settings& settings, const bankwriter::TableWriter& bank,
             std::vector<std::int32_t> random_numbers = {1}, std::string computer_label = "PC7")
      : random_(std::move(random_numbers)), previous_folder_(std::filesystem::current_path()) {
    bank.Write(folder_.path() / settings.bank_table);
    WriteText(folder_.path() / "zsettings.txt", SettingsFileText(settings));
    WriteText(folder_.path() / "zorvikpath.txt", folder_.DataFolder() + "\r\n" + computer_label);
    std::filesystem::current_path(folder_.path());
    clock_.SetNow({10, 15, 40, 0});
    clock_.SetToday({2024, 12, 14, 6});
    ::testing_support::TestReporter().Clear();
    // Candidates of any account may save there, also a test run under another user id.
    std::filesystem::permissions(unsaved_home_.path(), std::filesystem::perms::all);
    form_ = std::make_unique<TForm1>(
        Services{&clock_, &random_, [this](int code) { halted_with_ = code; }, UnsavedFolder(),
                 &engine_files_, {}, [this](const std::string& question) {
                   questions_asked_.push_back(question);
                   return confirm_answer_;
                 }});
    form_->show();
  }
  ~TestWindow() {
    form_.reset();
    std::filesystem::current_path(previous_folder_);
  }
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  TForm1& form() { return *form_; }
  TestState& state() { return form_->State(); }
  toolkit::FakeClock& clock() { return clock_; }
  toolkit::ScriptedRandom& random() { return random_; }
  const TempFolder& folder() const { return folder_; }
  std::string DataFolder() const { return folder_.DataFolder(); }
  // Where the window saves the results that the data folder refuses.
  std::string UnsavedFolder() const {
    return unsaved_home_.DataFolder() + "zorvikan" + platform::kPreferredSeparator + "unsaved" +
           platform::kPreferredSeparator;
  }
  const std::vector<std::string>& Errors() const {
    return ::testing_support::TestReporter().messages();
  }

  // The candidate types the name and presses Enter.
  void EnterName(const std::string& name) {
    QTest::keyClicks(form_->LabeledEdit1, QString::fromStdString(name));
    QTest::keyClick(form_->LabeledEdit1, Qt::Key_Return);
  }
  void ClickStart() { QTest::mouseClick(form_->btnStart, Qt::LeftButton); }
  void ClickNext() { QTest::mouseClick(form_->btnNext, Qt::LeftButton); }
  void ClickBack() { QTest::mouseClick(form_->btnBack, Qt::LeftButton); }
  // Ticks answer box k (1..4) with a click, as the candidate does.
  void ClickTick(int k) {
    toolkit::TCheckBox* ticks[] = {form_->CheckBox1, form_->CheckBox2, form_->CheckBox3,
                                   form_->CheckBox4};
    QTest::mouseClick(ticks[k - 1], Qt::LeftButton);
  }
  void Tick() {
    toolkit::RunHandler([this] { emit form_->Timer1->Timer(); });
  }
  // Name, Start, in one go.
  void Begin(const std::string& name = "Ana") {
    EnterName(name);
    ClickStart();
  }
  // The ticks on screen, as "TFFT".
  std::string TicksOnScreen() {
    std::string ticks;
    for (auto* box : {form_->CheckBox1, form_->CheckBox2, form_->CheckBox3, form_->CheckBox4}) {
      ticks += box->Checked() ? 'T' : 'F';
    }
    return ticks;
  }
  std::string AnswersOnScreen() {
    return form_->Memo1->Text() + "|" + form_->Memo2->Text() + "|" + form_->Memo3->Text() + "|" +
           form_->Memo4->Text();
  }
  std::vector<std::filesystem::path> Reports() const {
    std::vector<std::filesystem::path> reports;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
      const std::string name = platform::Utf8Path(entry.path().filename());
      if (name.starts_with("2024-")) reports.push_back(entry.path());
    }
    std::sort(reports.begin(), reports.end());
    return reports;
  }
  std::optional<int> HaltedWith() const { return halted_with_; }
  // The yes-or-no questions the window asked the candidate, and the answer it gets.
  const std::vector<std::string>& QuestionsAsked() const { return questions_asked_; }
  void AnswerQuestionsWith(bool yes) { confirm_answer_ = yes; }

 private:
  static void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }

  TempFolder folder_;
  // The table engine's file access, with the program file in the data folder.
  testing_support::ProgramFolderFiles engine_files_{folder_.DataFolder()};
  TempFolder unsaved_home_;
  toolkit::FakeClock clock_;
  toolkit::ScriptedRandom random_;
  std::filesystem::path previous_folder_;
  std::optional<int> halted_with_;
  std::vector<std::string> questions_asked_;
  bool confirm_answer_ = true;
  std::unique_ptr<TForm1> form_;
};

}  // namespace app::testing
