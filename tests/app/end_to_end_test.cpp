// SPDX-License-Identifier: GPL-3.0-or-later
// Whole tests on the real window: name, Start, answers, the end, the grade and both result files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "app/end_to_end_window.h"
#include "dbview/db_image.h"
#include "dbview/db_memo.h"
#include "logic/worked_example.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using testing::kWorkedExampleLog;
using testing::kWorkedExampleReport;
using testing::MakeQuestion;
using testing::NumberedQuestions;
using testing::ReadFile;
using testing::Settings;
using testing::TestWindow;

// Twenty questions; record 17 and record 5 are the two of the worked example.
std::vector<bankwriter::Question> BiologyBank() {
  std::vector<bankwriter::Question> questions = NumberedQuestions(20);
  // Records count from 1 and the vector from 0, so index 16 is record 17 and index 4 is record 5.
  questions[16] =
      MakeQuestion("Which planets have rings?", {"Mercury", "Saturn", "Mars", "Jupiter"}, "FTFT");
  questions[4] = MakeQuestion("Which of these are prime numbers?", {"9", "7", "15", "21"}, "FTFF");
  return questions;
}

Settings WorkedExampleSettings() {
  Settings settings;
  // With both random settings on, the scripted numbers must hold the question draws first and then
  // one answer order for each question: four numbers for the two questions here.
  settings.random_questions = true;
  settings.random_answers = true;
  settings.grade_scale = 't';
  settings.question_count = 2;
  return settings;
}

// Draws: records 17 and 5, then answer orders 9 (2 3 1 4) and 1 (stored order).
const std::vector<std::int32_t> kWorkedExampleDraws = {17, 5, 9, 1};

// Ana answers the worked example: Saturn and Jupiter, then 9, 7 and 21; 2 minutes 5 seconds.
void AnswerWorkedExample(TestWindow& window) {
  window.Begin("Ana");
  // Ticks go by place on screen, not by stored answer. Order 2 3 1 4 shows Saturn, Mars, Mercury,
  // Jupiter, so places 1 and 4 are the two correct ones.
  window.ClickTick(1);
  window.ClickTick(4);
  window.ClickNext();
  // This question is in stored order, so places 1, 2 and 4 are 9, 7 and 21. Just 7 is correct: the
  // ticks on 9 and 21 are mistakes, while 7 and the unticked 15 match.
  window.ClickTick(1);
  window.ClickTick(2);
  window.ClickTick(4);
  // TestWindow set the clock to 10:15:40, so this is 2 minutes 5 seconds after Start. It has to be
  // set before the next click, which ends the test and takes the time.
  window.clock().SetNow({10, 17, 45, 300});
  window.ClickNext();
}

TEST(EndToEnd, WorkedExampleWritesBothFilesByteForByte) {
  TestWindow window(WorkedExampleSettings(), BiologyBank(), kWorkedExampleDraws);
  // The message after << is evaluated when the assertion fails, so front() is not called on an
  // empty list.
  ASSERT_TRUE(window.Errors().empty()) << window.Errors().front();
  // The steps of AnswerWorkedExample are written out here so that the screen can be checked
  // between the clicks.
  window.Begin("Ana");
  EXPECT_EQ(window.AnswersOnScreen(), "Saturn|Mars|Mercury|Jupiter");
  // The pictures follow their answers. Order 2 3 1 4 puts stored answer 2 in place 1 and stored
  // answer 1 in place 3, and DBImage2 and DBImage4 belong to those places.
  EXPECT_EQ(window.form().DBImage2->DataField(), "IMAGE2");
  EXPECT_EQ(window.form().DBImage4->DataField(), "IMAGE1");
  window.ClickTick(1);
  window.ClickTick(4);
  window.ClickNext();
  EXPECT_EQ(window.AnswersOnScreen(), "9|7|15|21");
  window.ClickTick(1);
  window.ClickTick(2);
  window.ClickTick(4);
  window.clock().SetNow({10, 17, 45, 300});
  window.ClickNext();
  ASSERT_TRUE(window.Errors().empty()) << window.Errors().front();

  // Six of the eight boxes match (75%) and one of the two questions is wholly right (50%). The
  // middle is 62.5%, which on the scale of 5 is 3.125, shown as 3.1.
  EXPECT_EQ(window.form().lbOcenka->Caption(), "(-P-S-)  Ana  (3.1)");
  EXPECT_EQ(window.form().lbVreme->Caption(), "0ч : 2м : 5с");
  EXPECT_EQ(ReadFile(window.folder().path() / "zresults.txt"), kWorkedExampleLog);
  const auto reports = window.Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].filename(), "2024-december-14-saturday-Ana-PC7.txt");
  EXPECT_EQ(ReadFile(reports[0]), kWorkedExampleReport);
  // The seed came from the tick count; the table is left on the question on screen.
  EXPECT_EQ(window.random().Seeds().size(), 1u);
  EXPECT_EQ(window.form().Dbf1.CurrentRecordNumber(), 5);
}

TEST(EndToEnd, TheLogGrowsBlockByBlockAndASecondReportOfTheSameNameKeepsTheFirst) {
  TestWindow window(WorkedExampleSettings(), BiologyBank(), kWorkedExampleDraws);
  const std::string earlier_block = "Bob\r\nGrade: 4.0\r\n";
  const std::string earlier_report = "the report of the morning\r\n";
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the candidate begins. The file can be made only after the window, whose constructor
  // sets up the folder.
  std::ofstream(window.folder().path() / "zresults.txt", std::ios::binary) << earlier_block;
  std::ofstream(window.folder().path() / "2024-december-14-saturday-Ana-PC7.txt", std::ios::binary)
      << earlier_report;
  AnswerWorkedExample(window);
  ASSERT_TRUE(window.Errors().empty()) << window.Errors().front();
  EXPECT_EQ(ReadFile(window.folder().path() / "zresults.txt"), earlier_block + kWorkedExampleLog);
  // Two files means that the earlier report and the new one stand side by side; the new one gets
  // "-2" before its extension.
  EXPECT_EQ(window.Reports().size(), 2u);
  EXPECT_EQ(ReadFile(window.folder().path() / "2024-december-14-saturday-Ana-PC7.txt"),
            earlier_report);
  EXPECT_EQ(ReadFile(window.folder().path() / "2024-december-14-saturday-Ana-PC7-2.txt"),
            kWorkedExampleReport);
}

TEST(EndToEnd, ReportNamesAreSafeWhileTheTextsKeepTheNameAsTyped) {
  const struct {
    std::string name;
    std::string label;
    // A backslash, slash, colon or bar becomes one underscore in the file name while dots stay, so
    // "../x/y:z" turns into ".._x_y_z" and cannot lead out of the folder. An empty name leaves two
    // hyphens in a row.
    std::string file;
  } cases[] = {
      {"A\\B", "PC7", "2024-december-14-saturday-A_B-PC7.txt"},
      {"../x/y:z", "PC7", "2024-december-14-saturday-.._x_y_z-PC7.txt"},
      {"", "PC7", "2024-december-14-saturday--PC7.txt"},
      {"Tab|here", "Lab:1", "2024-december-14-saturday-Tab_here-Lab_1.txt"},
      // Cyrillic and CJK: on Windows the name reaches the system in UTF-16. Under Wine the
      // Windows build runs with the ANSI code page 1252, which holds neither: a name passed
      // through the ANSI calls would not make this file.
      {"\xD0\x90\xD0\xBD\xD0\xB0 \xE6\x9D\x8E", "\xE5\xAE\xA4 7",
       "2024-december-14-saturday-\xD0\x90\xD0\xBD\xD0\xB0 \xE6\x9D\x8E-\xE5\xAE\xA4 7.txt"},
  };
  for (const auto& c : cases) {
    Settings settings;
    settings.question_count = 1;
    TestWindow window(settings, NumberedQuestions(3), {1}, c.label);
    // The text is set in one step instead of typed key by key as EnterName does, so Cyrillic, CJK
    // and the empty name go in the same way. Enter still arrives as a key press.
    window.form().LabeledEdit1->SetText(c.name);
    QTest::keyClick(window.form().LabeledEdit1, Qt::Key_Return);
    window.ClickStart();
    window.ClickNext();
    ASSERT_TRUE(window.Errors().empty()) << window.Errors().front();
    const auto reports = window.Reports();
    ASSERT_EQ(reports.size(), 1u) << c.name;
    // Paths are UTF-16 on Windows, so the name is turned into UTF-8 before it is compared with the
    // UTF-8 literals.
    EXPECT_EQ(platform::Utf8Path(reports[0].filename()), c.file);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the report begins with the name exactly as typed, slashes and all.
    EXPECT_EQ(ReadFile(reports[0]).rfind(c.name + "\r\nGrade: ", 0), 0u) << c.name;
    EXPECT_EQ(ReadFile(window.folder().path() / "zresults.txt").rfind(c.name + "\r\n", 0), 0u);
    // The count is exact, so a temporary file left behind by the writing would make it seven.
    EXPECT_EQ(window.folder().EntryCount(), 6u) << "table, memo, settings, path file, log, report";
  }
}

TEST(EndToEnd, PercentagesOfFiveAndOneHundred) {
  // Five questions whose four answers are all correct: one tick on the first matches 1 box of 20.
  std::vector<bankwriter::Question> questions;
  for (int r = 1; r <= 5; ++r) questions.push_back(MakeQuestion("Q", {"a", "b", "c", "d"}, "TTTT"));
  Settings settings;
  settings.question_count = 5;
  settings.grade_scale = 'p';
  TestWindow window(settings, questions);
  window.Begin();
  // The other 19 boxes stay unticked although their answers are correct. That gives 5.0% of boxes
  // and 0.0% of whole questions, with 2.5% in the middle.
  window.ClickTick(1);
  for (int q = 1; q <= 5; ++q) window.ClickNext();
  const std::string log = ReadFile(window.folder().path() / "zresults.txt");
  // Numbers are padded to four characters, which is why 5.0 has two spaces before it and 100.0
  // further down has one.
  EXPECT_NE(log.find("\r\n//Percent of correct answers:  5.0%\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\r\n//Percent of totally answered questions:  0.0%\r\n"), std::string::npos);
  EXPECT_NE(log.find("\r\n//Middle percent:  2.5%\r\n"), std::string::npos);

  // Both windows are alive from here on. Each constructor moves the working folder to its own and
  // each destructor goes back to the one it found, which unwinds correctly because locals are
  // destroyed in reverse order.
  TestWindow all_right(settings, questions);
  all_right.Begin();
  for (int q = 1; q <= 5; ++q) {
    for (int k = 1; k <= 4; ++k) all_right.ClickTick(k);
    all_right.ClickNext();
  }
  const std::string full = ReadFile(all_right.folder().path() / "zresults.txt");
  EXPECT_NE(full.find("\r\n//Percent of correct answers: 100.0%\r\n"), std::string::npos) << full;
  EXPECT_NE(full.find("\r\n//Middle percent: 100.0%\r\n"), std::string::npos);
  EXPECT_EQ(all_right.form().lbOcenka->Caption(), "%:  Ana  (100.0)");
}

TEST(EndToEnd, AQuestionTextWithALineBreakRunsOverTwoLinesOfTheReport) {
  std::vector<bankwriter::Question> questions = {
      MakeQuestion(" \r\nFirst line\r\nsecond line \r\n", {" a\r\n", "b", "c", "d"}, "TFFF")};
  Settings settings;
  settings.question_count = 1;
  TestWindow window(settings, questions);
  window.Begin();
  EXPECT_EQ(window.form().Memo1->Text(), " a\r\n");  // shown exactly as stored
  window.ClickNext();
  const auto reports = window.Reports();
  ASSERT_EQ(reports.size(), 1u);
  const std::string report = ReadFile(reports[0]);
  // The report trims blanks and line breaks from both ends of a text but keeps the break inside
  // it, and the answer " a" with its line break becomes "a". In "T:F" the first letter is the
  // stored flag and the second the tick: correct, but not ticked.
  EXPECT_NE(report.find("\r\nQ:1  (1 in DB) First line\r\nsecond line\r\nA1 T:F ******* a\r\n"),
            std::string::npos)
      << report;
}

TEST(EndToEnd, GradeLabelOnEveryScaleAndWithoutOne) {
  const struct {
    char letter;
    const char* caption;
  } cases[] = {
      {'t', "(-P-S-)  Ana  (3.1)"},
      {'f', "(-F-)  Ana  (6.3)"},  // 6.25: the half goes up
      {'p', "%:  Ana  (62.5)"},
      {'x', "  Ana  (0.0)"},
  };
  for (const auto& c : cases) {
    Settings settings = WorkedExampleSettings();
    settings.grade_scale = c.letter;
    TestWindow window(settings, BiologyBank(), kWorkedExampleDraws);
    // The answers are the same on each pass, so the middle stays at 62.5%: 3.125 on the scale of
    // 5, 6.25 on the scale of 10 and 62.5 as a percentage. A letter that names no scale gives 0.0
    // and no prefix.
    AnswerWorkedExample(window);
    EXPECT_EQ(window.form().lbOcenka->Caption(), c.caption) << c.letter;
    // Cuts the number out of the caption. Searching from the end finds its own bracket and not the
    // one in "(-P-S-)", and the 2 taken off the length stands for the two brackets, so "(3.1)"
    // gives "3.1".
    EXPECT_EQ(window.state().ScoreText,
              std::string(c.caption).substr(
                  std::string(c.caption).rfind('(') + 1,
                  std::string(c.caption).size() - std::string(c.caption).rfind('(') - 2));
    // Without RevealAtEnd no captions appear on the tick boxes.
    EXPECT_EQ(window.form().CheckBox1->Caption(), "");
  }
}

TEST(EndToEnd, ANullAnswerOnTheFirstQuestionStopsStartBeforeAnythingMoves) {
  std::vector<bankwriter::Question> questions = NumberedQuestions(3);
  questions[0].answers[2] = std::nullopt;  // stored answer 3 of record 1 was never filled in
  Settings settings;
  // The time limit is switched on so that the later checks on Timer1 and RemainingSeconds mean
  // something: a Start that set up the time before checking the answers would leave a running
  // timer or 120 seconds.
  settings.timer_enabled = true;
  settings.time_minutes = 2;
  settings.question_count = 3;
  TestWindow window(settings, questions);
  window.Begin("Ana");
  ASSERT_EQ(window.Errors().size(), 1u);
  EXPECT_NE(window.Errors()[0].find("\nrecord 1: \"ANSWER3\" is null: showing the question stops "
                                    "with \"Could not convert variant of type (Null) into type "
                                    "(String)\""),
            std::string::npos)
      << window.Errors()[0];
  TForm1& form = window.form();
  // No half-shown question: the answer boxes keep their design texts and stay hidden.
  EXPECT_EQ(window.AnswersOnScreen(), "Memo1|Memo2|Memo3|Memo4");
  EXPECT_FALSE(form.Timer1->Enabled());
  EXPECT_TRUE(form.btnStart->isVisible());
  EXPECT_TRUE(form.Memo5->isVisible());
  EXPECT_FALSE(form.btnNext->isVisible());
  EXPECT_FALSE(form.lbOcenka->isVisible());
  EXPECT_EQ(window.state().RemainingSeconds, 0);
}

#ifndef _WIN32
// The folder refuses new files by its permission bits (POSIX): Linux only.
TEST(EndToEnd, ADataFolderThatRefusesAtTheEndSavesTheReportOnThisComputer) {
  TestWindow window(WorkedExampleSettings(), BiologyBank(), kWorkedExampleDraws);
  const fs::path log = window.folder().path() / "zresults.txt";
  const std::string earlier_block = "Bob\r\nGrade: 4.0\r\n";
  std::ofstream(log, std::ios::binary) << earlier_block;
  // The log stays writable for everyone; the folder takes no new files.
  fs::permissions(log, fs::perms::all);
  // Without the write bit no entry can be created or renamed in the folder, while files already
  // there can still be opened. Appending changes the log and not the folder, so the log block goes
  // through and the report does not.
  fs::permissions(window.folder().path(), fs::perms::owner_read | fs::perms::owner_exec |
                                              fs::perms::group_read | fs::perms::group_exec |
                                              fs::perms::others_read | fs::perms::others_exec);
  {
    // Permission bits do not hold root back, so with root's rights the folder would take the
    // report after all. The inner block ends this state before the permissions are changed back.
    const testing::WithoutRootPrivileges unprivileged;
    AnswerWorkedExample(window);
  }
  // Adds the owner's bits to those present; entries cannot be removed from a folder that lacks the
  // write bit.
  fs::permissions(window.folder().path(), fs::perms::owner_all, fs::perm_options::add);
  const std::string report_name = "2024-december-14-saturday-Ana-PC7.txt";
  ASSERT_EQ(window.Errors().size(), 1u);
  // The message has to tell the two results apart: where the log block went, and why the report
  // went elsewhere and to which file.
  EXPECT_EQ(window.Errors()[0], "The results log block was added to " + window.DataFolder() +
                                    "zresults.txt.\n"
                                    "The report could not be written to the data folder (Access "
                                    "denied: " +
                                    window.DataFolder() + report_name + "). It was saved to " +
                                    window.UnsavedFolder() + report_name +
                                    " instead.\n"
                                    "The grade stays on screen until the window is closed.");
  EXPECT_EQ(ReadFile(log), earlier_block + kWorkedExampleLog);
  EXPECT_EQ(ReadFile(window.UnsavedFolder() + report_name), kWorkedExampleReport);
  EXPECT_TRUE(window.Reports().empty());
  // Table, memo, settings, path file and log; the report is in the other folder.
  EXPECT_EQ(window.folder().EntryCount(), 5u) << "no temporary file left";
  // The grade is shown; Back stays disabled as Scores left it.
  EXPECT_EQ(window.form().lbOcenka->Caption(), "(-P-S-)  Ana  (3.1)");
  EXPECT_TRUE(window.form().lbOcenka->isVisible());
  EXPECT_TRUE(window.form().btnBack->isVisible());
  EXPECT_FALSE(window.form().btnBack->isEnabled());
  EXPECT_TRUE(window.state().TestFinished);
}
#endif

TEST(EndToEnd, AQuestionTextBlankedDuringTheTestIsShownAndReportedAsStartReadIt) {
  Settings settings;
  settings.question_count = 3;
  TestWindow window(settings, NumberedQuestions(3));
  window.Begin();
  // Another program blanks the question text of record 2 once the test has started (Start
  // refuses a plan with a null question text): the test goes on with the text Start read.
  testing::OverwriteCell(window.folder().path() / "biology.dbf", 2, 1, std::string(10, ' '));
  window.ClickNext();
  // Record 2 no longer has its text in the table, so "Question 2" can come only from what was read
  // at Start.
  EXPECT_EQ(window.form().DBMemo1->Text(), "Question 2");
  window.ClickNext();
  window.ClickNext();
  ASSERT_TRUE(window.Errors().empty()) << window.Errors().front();
  const auto reports = window.Reports();
  ASSERT_EQ(reports.size(), 1u);
  const std::string log = ReadFile(window.folder().path() / "zresults.txt");
  // The dashes are the last line of a block, so finding them at the end shows that the block was
  // written to its end.
  EXPECT_TRUE(log.ends_with("---------------------------------------\r\n")) << log;
  const std::string report = ReadFile(reports[0]);
  EXPECT_NE(report.find("Q:2  (2 in DB) Question 2\r\nA1 T:F ******* 2.1\r\n"), std::string::npos)
      << report;
  EXPECT_NE(report.find("Q:3  (3 in DB) Question 3\r\n"), std::string::npos) << report;
  EXPECT_EQ(window.folder().EntryCount(), 6u);
  EXPECT_TRUE(window.form().btnBack->isEnabled());  // the review can be entered
}

TEST(EndToEnd, ABrokenPictureOnTheLastQuestionKeepsNeitherFileFromBeingWritten) {
  std::vector<bankwriter::Question> questions = NumberedQuestions(2);
  // The value is labelled png, but its bytes are no image, so it cannot be decoded. It sits on the
  // second of two questions, the one on screen when the test ends.
  questions[1].images[0] = bankwriter::PictureValue("png", "not a picture");
  TestWindow window(Settings{}, questions);
  window.Begin();
  window.ClickNext();
  window.ClickNext();
  EXPECT_TRUE(window.state().TestFinished);
  const std::string log = ReadFile(window.folder().path() / "zresults.txt");
  EXPECT_TRUE(log.starts_with("Ana\r\nGrade: ")) << log;
  EXPECT_TRUE(log.ends_with("---------------------------------------\r\n")) << log;
  const auto reports = window.Reports();
  ASSERT_EQ(reports.size(), 1u);
  const std::string report = ReadFile(reports[0]);
  // The whole report: the last question with its four answers (their flags are the screen's).
  EXPECT_NE(report.find("Q:2  (2 in DB) Question 2\r\n"), std::string::npos) << report;
  // Answer 4 of question 2 and the blank line after it are the last things in the report, so the
  // broken picture cut nothing off.
  EXPECT_TRUE(report.ends_with(" 2.4\r\n \r\n")) << report;
}

TEST(EndToEnd, DeletedRecordsAreNeverDrawn) {
  std::vector<bankwriter::Question> questions = NumberedQuestions(6);
  questions[1].deleted = true;  // record 2
  questions[3].deleted = true;  // record 4
  Settings settings;
  settings.random_questions = true;
  settings.question_count = 4;
  // Random(5) over the four active records 1, 3, 5, 6: draws 2, 2 (repeat), 1, 4, 3.
  TestWindow window(settings, questions, {2, 2, 1, 4, 3});
  window.Begin();
  for (int q = 1; q <= 4; ++q) window.ClickNext();
  ASSERT_TRUE(window.Errors().empty()) << window.Errors().front();
  const std::string report = ReadFile(window.Reports().at(0));
  // A draw is a position among the active records, not a record number: 2 is record 3, the
  // repeated 2 is passed over, 1 is record 1, 4 is record 6 and 3 is record 5.
  EXPECT_NE(report.find("Q:1  (3 in DB) Question 3\r\n"), std::string::npos) << report;
  EXPECT_NE(report.find("Q:2  (1 in DB) Question 1\r\n"), std::string::npos);
  EXPECT_NE(report.find("Q:3  (6 in DB) Question 6\r\n"), std::string::npos);
  EXPECT_NE(report.find("Q:4  (5 in DB) Question 5\r\n"), std::string::npos);
}

TEST(EndToEnd, PlanBoundsAreToldAtStartUpAndAgainAtStart) {
  Settings settings;
  settings.random_questions = true;
  settings.question_count = 4;
  TestWindow window(settings, NumberedQuestions(3));
  ASSERT_EQ(window.Errors().size(), 1u);
  EXPECT_EQ(window.Errors()[0],
            "Number of questions (zsettings.txt line 10) is 4, but the question table has only 3 "
            "active records to draw from.");
  // The name box stays hidden, so the candidate cannot get as far as Start by the usual way.
  EXPECT_FALSE(window.form().LabeledEdit1->isVisible());

  // Start checks again and changes nothing.
  window.form().btnStart->show();
  // The click gets through because the button was just shown by hand; it stands for a Start that
  // happens in spite of the message at start-up.
  window.ClickStart();
  ASSERT_EQ(window.Errors().size(), 2u);
  EXPECT_EQ(window.Errors()[1], window.Errors()[0]);
  EXPECT_FALSE(window.form().btnNext->isVisible());
  EXPECT_EQ(window.state().TestPlan[1].RecordNo, 0);
  // Random questions are on, so an empty request list shows that the bounds were checked before a
  // number was drawn.
  EXPECT_TRUE(window.random().Requests().empty());
}

TEST(EndToEnd, EachPictureIsDecodedOnceAndTheReportRefreshesNothing) {
  Settings settings = WorkedExampleSettings();
  settings.question_count = 5;
  // Questions 1..5 in order of drawing; answer orders 9, 24, 1, 24, 9.
  TestWindow window(settings, NumberedQuestions(8), {1, 2, 3, 4, 5, 9, 24, 1, 24, 9});
  TForm1& form = window.form();
  window.Begin();
  const std::array<dbview::TDBImage*, 5> boxes = {form.DBImage1, form.DBImage2, form.DBImage3,
                                                  form.DBImage4, form.DBImage5};
  // Starts at 2 because Begin already shows question 1. Neighbouring questions have different
  // answer orders, so a step changes fields of the picture boxes as well as the record.
  for (int q = 2; q <= 5; ++q) {
    std::array<int, 5> before{};
    for (std::size_t i = 0; i < boxes.size(); ++i) before[i] = boxes[i]->ReloadCount();
    window.ClickNext();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      // A move of the table and a change of field could each load the picture again; together they
      // may cost one load. Counting from just before the click leaves out the loads of earlier
      // questions.
      EXPECT_EQ(boxes[i]->ReloadCount() - before[i], 1) << "question " << q << " box " << i;
    }
  }
  std::array<int, 5> before_end{};
  for (std::size_t i = 0; i < boxes.size(); ++i) before_end[i] = boxes[i]->ReloadCount();
  window.ClickNext();  // End: the report takes the questions as Start read them
  ASSERT_EQ(window.Reports().size(), 1u);
  // No refresh: the table stays on the question on screen, however long the test.
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_EQ(boxes[i]->ReloadCount() - before_end[i], 0) << "box " << i;
  }
  EXPECT_EQ(form.DBMemo1->Text(), "Question 5");
  EXPECT_EQ(form.Dbf1.CurrentRecordNumber(), 5);
}

TEST(EndToEnd, ATestAcrossMidnightTakesThePositiveTime) {
  Settings settings;
  settings.question_count = 1;
  TestWindow window(settings, NumberedQuestions(1));
  // Replaces the time set by TestWindow, and has to come before Begin because Start notes the
  // time.
  window.clock().SetNow({23, 59, 30, 0});
  window.Begin();
  window.clock().SetNow({0, 1, 5, 0});
  window.ClickNext();
  // From 23:59:30 to midnight is 30 seconds and on to 0:01:05 another 65, so 95. Subtracting the
  // times of day alone would give -86305, which is 95 less a full day.
  EXPECT_EQ(window.state().ElapsedSeconds, 95);
  EXPECT_EQ(window.form().lbVreme->Caption(), "0ч : 1м : 35с");
}

// A workstation with 50% extra time: a one-minute whole test counts down from 1 : 30, the log
// block keeps its twelve lines and the report ends with the line that says so.
TEST(EndToEnd, ExtraTimeGrowsTheLimitAndTheReportSaysSo) {
  Settings settings;
  settings.timer_enabled = true;
  settings.whole_test_time = true;
  settings.time_minutes = 1;
  // The label goes to the end of the path file as it is, so the line break in it puts the
  // accommodation on a line of its own after "PC7".
  TestWindow window(settings, NumberedQuestions(2), {1}, "PC7\r\nextra-time=50%");
  ASSERT_TRUE(window.Errors().empty()) << window.Errors().front();
  window.Begin("Ana");
  window.Tick();
  // 60 seconds and half as much again make 90, and the first tick shows the full amount.
  EXPECT_EQ(window.form().lbTimer->Caption(), "1 : 30");
  // These are 60 more ticks, which bring 90 seconds down to 30.
  for (int tick = 2; tick <= 61; ++tick) window.Tick();  // a plain minute would be up by now
  EXPECT_EQ(window.form().lbTimer->Caption(), "0 : 30");
  EXPECT_FALSE(window.state().TestFinished);
  window.ClickNext();
  // 70 seconds after the start at 10:15:40. The time taken comes from this clock and not from the
  // 61 ticks.
  window.clock().SetNow({10, 16, 50, 0});
  window.ClickNext();
  ASSERT_TRUE(window.state().TestFinished);
  ASSERT_TRUE(window.Errors().empty()) << window.Errors().front();

  // Nothing is ticked, so each question matches on its three wrong answers and misses the correct
  // one: 6 of 8 boxes, 75%. No question is wholly right, so the middle is 37.5%, which on the
  // scale of 5 is 1.875, shown as 1.9.
  EXPECT_EQ(
      ReadFile(window.folder().path() / "zresults.txt"),
      testing::Lines(
          {"Ana", "Grade: 1.9", "Computer: PC7", "//Number of correct answers: 6 from possible: 8",
           "//Percent of correct answers: 75.0%", "//Number of totally answered questions: 0",
           "//Percent of totally answered questions:  0.0%", "//Middle percent: 37.5%",
           "for time: 0ч : 1м : 10с", "on date: 14 december 2024 saturday",
           "name of the file: biology.dbf", "---------------------------------------"}));
  const auto reports = window.Reports();
  ASSERT_EQ(reports.size(), 1u);
  const std::string report = ReadFile(reports[0]);
  EXPECT_TRUE(report.ends_with(
      "A4 F:F  2.4\r\n \r\n"
      "Accommodations: extra time 50% (90 seconds for the whole test instead of 60)\r\n"))
      << report;
}

// A word of the accommodations line that is not understood is named at start-up; the test can
// still be taken.
TEST(EndToEnd, AnUnknownAccommodationIsNamedAtStartUp) {
  TestWindow window(Settings{}, NumberedQuestions(2), {1}, "PC7\r\nextra-tme=50% accessible");
  ASSERT_EQ(window.Errors().size(), 1u);
  EXPECT_NE(window.Errors()[0].find("\"extra-tme=50%\" is no accommodation"), std::string::npos)
      << window.Errors()[0];
  // The unknown word does not spoil the rest of its line: "accessible" after it still takes
  // effect.
  EXPECT_TRUE(window.state().Accommodations.accessible);
  EXPECT_TRUE(window.form().LabeledEdit1->isVisible());
}

// A 23-second test while the clock is set back an hour at the end of summer time, or forward at
// its start: the time taken is the 23 seconds, and Start keeps the time of day it was pressed.
TEST(EndToEnd, TheClockSetDuringATestChangesNotTheTimeTaken) {
  const struct {
    const char* change;
    toolkit::TimeOfDay start, before_change, after_change, end;
  } cases[] = {
      {"summer time ends", {2, 59, 50, 0}, {3, 0, 0, 0}, {2, 0, 0, 0}, {2, 0, 13, 0}},
      {"summer time begins", {1, 59, 50, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}, {3, 0, 13, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    Settings settings;
    settings.question_count = 1;
    TestWindow window(settings, NumberedQuestions(1));
    window.clock().SetNow(c.start);
    window.Begin();
    window.clock().SetNow(c.before_change);
    // The jump of an hour that must not count. Ten seconds pass before it and 13 after it, which
    // makes 23; the times of day alone would give -3577 seconds in the first case and 3623 in the
    // second.
    window.clock().SetClockTo(c.after_change);
    window.clock().SetNow(c.end);
    window.ClickNext();
    ASSERT_TRUE(window.Errors().empty()) << window.Errors().front();
    EXPECT_EQ(window.state().ElapsedSeconds, 23);
    EXPECT_EQ(window.form().lbVreme->Caption(), "0ч : 0м : 23с");
    EXPECT_EQ(window.state().StartTime.hour, c.start.hour);
    // Both cases start at 59 minutes 50 seconds, so fixed numbers serve here and just the hour is
    // taken from the case.
    EXPECT_EQ(window.state().StartTime.minute, 59);
    EXPECT_EQ(window.state().StartTime.second, 50);
    const std::string line = "\r\nfor time: 0ч : 0м : 23с\r\n";
    EXPECT_NE(ReadFile(window.folder().path() / "zresults.txt").find(line), std::string::npos);
    ASSERT_EQ(window.Reports().size(), 1u);
    EXPECT_NE(ReadFile(window.Reports()[0]).find(line), std::string::npos);
  }
}

}  // namespace
}  // namespace app
