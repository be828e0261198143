// SPDX-License-Identifier: GPL-3.0-or-later
// The preview of a test: the real window on a data folder's settings and bank, every question in
// the bank's order with its correct answers marked, the countdown shown and stopped, Next and
// Back shown; and the data folder byte for byte as it was when the window closes.
#include "logic/preview.h"

#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "app/end_to_end_window.h"
#include "dbview/db_memo.h"
#include "logic/countdown.h"
#include "logic/result_journal.h"
#include "platform/process.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using testing::MakeQuestion;
using testing::Settings;
using testing::SettingsFileText;
using testing_support::TempFolder;

// Every file below `folder` with its bytes.
std::map<std::string, std::string> FolderBytes(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    std::ifstream file(entry.path(), std::ios::binary);
    files[fs::relative(entry.path(), folder).string()] =
        entry.is_regular_file() ? std::string(std::istreambuf_iterator<char>(file), {})
                                : "(folder)";
  }
  return files;
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class PreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Four records, the second deleted; the settings ask for two questions drawn at random with
    // their answers shuffled, two minutes each.
    std::vector<bankwriter::Question> bank = {
        MakeQuestion("Question 1", {"1.1", "1.2", "1.3", "1.4"}, "TFFT"),
        MakeQuestion("Question 2", {"2.1", "2.2", "2.3", "2.4"}, "TFFF"),
        MakeQuestion("Question 3", {"3.1", "3.2", "3.3", "3.4"}, "FTFF"),
        MakeQuestion("Question 4", {"4.1", "4.2", "4.3", "4.4"}, "FFTT"),
    };
    bank[1].deleted = true;
    bankwriter::QuestionBank(bank).Write(data_.path() / "biology.dbf");
    Settings settings;
    settings.random_questions = true;
    settings.random_answers = true;
    settings.timer_enabled = true;
    settings.time_minutes = 2;
    settings.question_count = 2;
    WriteText(data_.path() / "zsettings.txt", SettingsFileText(settings));
    // What a test would touch: the results log, and the pending results of a program that died
    // on this computer, which the start of a test finishes.
    WriteText(data_.path() / "zresults.txt", "an earlier block\r\n");
    const PendingResults pending{"2024-december-13-friday-Ana-PC7", "block\r\n", "report\r\n"};
    WriteText(data_.path() / ("~zorvikan-results-2147483644-1-" + platform::HostName() + ".tmp"),
              EncodePendingResults(pending));
    // The working folder's path file names another folder: a preview reads none.
    WriteText(work_.path() / "zorvikpath.txt", other_.DataFolder() + "\r\nPC7\r\n");
    previous_folder_ = fs::current_path();
    fs::current_path(work_.path());
    ::testing_support::TestReporter().Clear();
  }
  void TearDown() override { fs::current_path(previous_folder_); }

  std::unique_ptr<TForm1> OpenPreview() {
    Services services{&clock_, &random_, [this](int code) { halted_with_ = code; },
                      (unsaved_.path() / "unsaved").string() + "/"};
    services.preview_folder = PreviewDataFolder(data_.path().string());
    auto form = std::make_unique<TForm1>(services);
    form->show();
    return form;
  }
  const std::vector<std::string>& Messages() const {
    return ::testing_support::TestReporter().messages();
  }

  TempFolder data_, work_, other_, unsaved_;
  toolkit::FakeClock clock_;
  toolkit::ScriptedRandom random_{{1}};
  std::optional<int> halted_with_;
  fs::path previous_folder_;
};

TEST_F(PreviewTest, PagesThroughTheBankInItsOrderAndLeavesTheDataFolderAsItWas) {
  const std::map<std::string, std::string> before = FolderBytes(data_.path());
  std::unique_ptr<TForm1> form = OpenPreview();
  ASSERT_TRUE(Messages().empty()) << Messages().front();
  EXPECT_NE(form->windowTitle().toStdString().find("preview"), std::string::npos);
  EXPECT_NE(form->windowTitle().toStdString().find("biology.dbf"), std::string::npos);
  // The instructions, as the candidate reads them before Start; no name is asked for.
  EXPECT_TRUE(form->Memo5->isVisible());
  EXPECT_TRUE(form->btnStart->isVisible());
  EXPECT_FALSE(form->LabeledEdit1->isVisible());
  QTest::mouseClick(form->btnStart, Qt::LeftButton);
  ASSERT_TRUE(Messages().empty()) << Messages().front();

  struct Shown {
    const char* question;
    const char* answers;
    const char* marks;  // 'T': the box says it is a correct answer
  };
  const Shown shown[] = {
      {"Question 1", "1.1|1.2|1.3|1.4", "TFFT"},
      {"Question 3", "3.1|3.2|3.3|3.4", "FTFF"},
      {"Question 4", "4.1|4.2|4.3|4.4", "FFTT"},
  };
  const auto check_question = [&](int q) {
    SCOPED_TRACE(q);
    const Shown& expected = shown[q - 1];
    EXPECT_EQ(form->Edit1->Text(), std::to_string(q));
    EXPECT_EQ(form->Edit3->Text(), "3");
    EXPECT_EQ(form->DBMemo1->Text(), expected.question);
    EXPECT_EQ(form->Memo1->Text() + "|" + form->Memo2->Text() + "|" + form->Memo3->Text() + "|" +
                  form->Memo4->Text(),
              expected.answers);
    std::string marks;
    for (toolkit::TCheckBox* box :
         {form->CheckBox1, form->CheckBox2, form->CheckBox3, form->CheckBox4})
      marks += box->Caption().empty() ? 'F' : 'T';
    EXPECT_EQ(marks, expected.marks);
    EXPECT_TRUE(form->lbTimer->isVisible());
    EXPECT_EQ(form->lbTimer->Caption(), CountdownText(120));
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_TRUE(form->btnBack->isVisible());
    EXPECT_TRUE(form->btnNext->isVisible());
    EXPECT_EQ(form->btnBack->isEnabled(), q > 1);
    EXPECT_EQ(form->btnNext->isEnabled(), q < 3);
    EXPECT_EQ(form->lbOcenka->Caption(), kPreviewNameCaption);
  };
  for (int q = 1; q <= 3; ++q) {
    check_question(q);
    QTest::mouseClick(form->CheckBox2, Qt::LeftButton);  // the teacher may tick, too
    QTest::mouseClick(form->btnNext, Qt::LeftButton);
  }
  // Next on the last question ends nothing: no grade, no time taken.
  form->btnNextClick();
  check_question(3);
  EXPECT_FALSE(form->State().TestFinished);
  EXPECT_FALSE(form->lbVreme->isVisible());
  QTest::mouseClick(form->btnBack, Qt::LeftButton);
  check_question(2);
  QTest::mouseClick(form->btnNext, Qt::LeftButton);
  check_question(3);

  form->close();
  EXPECT_EQ(halted_with_, 0);
  form.reset();
  EXPECT_TRUE(Messages().empty()) << Messages().front();
  EXPECT_EQ(FolderBytes(data_.path()), before);
  EXPECT_FALSE(fs::exists(unsaved_.path() / "unsaved"));
  EXPECT_EQ(FolderBytes(other_.path()).size(), 0u);
}

// A settings file that asks for more questions than the bank holds would stop a test at
// start-up; the preview says so and shows the bank all the same.
TEST_F(PreviewTest, SaysWhatWouldStopTheTestAndShowsTheBank) {
  Settings settings;
  settings.question_count = 9;
  WriteText(data_.path() / "zsettings.txt", SettingsFileText(settings));
  std::unique_ptr<TForm1> form = OpenPreview();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("9"), std::string::npos) << Messages()[0];
  QTest::mouseClick(form->btnStart, Qt::LeftButton);
  EXPECT_EQ(form->State().QuestionCount, 3);
  EXPECT_EQ(form->DBMemo1->Text(), "Question 1");
  EXPECT_FALSE(form->lbTimer->isVisible());  // no time limit in these settings
}

// A missing settings file names the folder given to --preview.
TEST_F(PreviewTest, AMissingSettingsFileNamesThePreviewedFolder) {
  fs::remove(data_.path() / "zsettings.txt");
  std::unique_ptr<TForm1> form = OpenPreview();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("File not found"), std::string::npos) << Messages()[0];
  EXPECT_NE(Messages()[0].find("given to --preview"), std::string::npos) << Messages()[0];
  EXPECT_FALSE(form->btnStart->isVisible());
}

}  // namespace
}  // namespace app
