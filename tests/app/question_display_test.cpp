// SPDX-License-Identifier: GPL-3.0-or-later
// Showing a question is all or nothing, and Start reads every question of the plan first: on
// screen and in the report, the answers and flags always belong to the question shown.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string_view>

#include "app/end_to_end_window.h"
#include "dbview/db_image.h"
#include "dbview/db_memo.h"
#include "dbview/prepared_pictures.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using testing::MakeQuestion;
using testing::ReadFile;
using testing::Settings;
using testing::TestWindow;

std::string PngValue(int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "png");
  return bankwriter::PictureValue("png", buffer.data().toStdString());
}

const std::string kBrokenPng = bankwriter::PictureValue("png", "\x89PNG\r\n\x1A\n broken");

// Three questions, each with its own answers and flags and a picture on every box; question 2
// has a broken question picture and a broken picture on stored answer 1, question 3 (the last)
// a broken picture on stored answer 4.
std::vector<bankwriter::Question> BankWithBrokenPictures() {
  std::vector<bankwriter::Question> questions = {
      MakeQuestion("Which are mammals?", {"whale", "shark", "bat", "trout"}, "TFTF"),
      MakeQuestion("Which are prime?", {"2", "4", "9", "11"}, "TFFT"),
      MakeQuestion("Which are planets?", {"Mars", "Moon", "Sun", "Venus"}, "TFFT"),
  };
  for (auto& question : questions) question.images.fill(PngValue(40, 30));
  questions[1].images[0] = kBrokenPng;
  questions[1].images[1] = kBrokenPng;
  questions[2].images[4] = kBrokenPng;
  return questions;
}

Settings ThreeQuestionsInOrder() {
  Settings settings;
  settings.question_count = 3;
  return settings;
}

// The flags of the question on screen, in box order, as the report writes them ("TFTF").
std::string CorrectMarksOf(TestWindow& window, int q) {
  std::string marks;
  for (int k = 1; k <= 4; ++k) marks += window.state().CorrectMarks[q][k] ? 'T' : 'F';
  return marks;
}

TEST(QuestionDisplay, BrokenPicturesShowTheirErrorAndNeverStopTheQuestionsTextsAndFlags) {
  TestWindow window(ThreeQuestionsInOrder(), BankWithBrokenPictures());
  TForm1& form = window.form();
  window.Begin("Ana");
  ASSERT_TRUE(window.Errors().empty()) << window.Errors().front();
  EXPECT_EQ(window.AnswersOnScreen(), "whale|shark|bat|trout");
  EXPECT_EQ(CorrectMarksOf(window, 1), "TFTF");
  window.ClickTick(1);
  window.ClickTick(3);

  window.ClickNext();
  EXPECT_TRUE(window.Errors().empty());
  EXPECT_EQ(form.DBMemo1->Text(), "Which are prime?");
  EXPECT_EQ(window.AnswersOnScreen(), "2|4|9|11");
  EXPECT_EQ(CorrectMarksOf(window, 2), "TFFT");
  for (dbview::TDBImage* broken : {form.DBImage1, form.DBImage2}) {
    EXPECT_FALSE(broken->HasPicture());
    EXPECT_NE(broken->ErrorText().find("Cannot decode"), std::string::npos) << broken->ErrorText();
  }
  for (dbview::TDBImage* shown : {form.DBImage3, form.DBImage4, form.DBImage5}) {
    EXPECT_TRUE(shown->HasPicture());
    EXPECT_TRUE(shown->ErrorText().empty());
  }
  window.ClickTick(1);
  window.ClickTick(4);

  window.ClickNext();
  EXPECT_EQ(form.DBMemo1->Text(), "Which are planets?");
  EXPECT_EQ(window.AnswersOnScreen(), "Mars|Moon|Sun|Venus");
  EXPECT_EQ(CorrectMarksOf(window, 3), "TFFT");
  EXPECT_TRUE(form.DBImage1->HasPicture());  // the error of question 2 is gone with it
  EXPECT_TRUE(form.DBImage1->ErrorText().empty());
  EXPECT_FALSE(form.DBImage5->HasPicture());
  EXPECT_FALSE(form.DBImage5->ErrorText().empty());
  window.ClickTick(1);
  window.ClickTick(4);
  window.ClickNext();  // End
  ASSERT_TRUE(window.Errors().empty()) << window.Errors().front();
  EXPECT_TRUE(window.state().TestFinished);
  EXPECT_EQ(window.state().FullyCorrect, 3);

  const std::vector<fs::path> reports = window.Reports();
  ASSERT_EQ(reports.size(), 1u);
  const std::string report = ReadFile(reports[0]);
  EXPECT_NE(report.find("Q:2  (2 in DB) Which are prime?\r\n"
                        "A1 T:T  2\r\nA2 F:F  4\r\nA3 F:F  9\r\nA4 T:T  11\r\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("Q:3  (3 in DB) Which are planets?\r\n"
                        "A1 T:T  Mars\r\nA2 F:F  Moon\r\nA3 F:F  Sun\r\nA4 T:T  Venus\r\n"),
            std::string::npos)
      << report;
}

// A picture of its own for every question and box, with detail in every pixel, larger than its
// box; an uncompressed BMP, so that another program can put a different picture of the same
// length in its place.
std::string DistinctPicture(int question, int box, int shade = 0) {
  const bool question_box = box == 0;
  QImage picture(question_box ? 800 : 460, question_box ? 600 : 300, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      picture.setPixel(x, y,
                       qRgb((x * 3 + question * 40) & 0xFF, (y * 5 + box * 50) & 0xFF,
                            ((x ^ y) + shade) & 0xFF));
    }
  }
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "bmp");
  return bankwriter::PictureValue("bmp", buffer.data().toStdString());
}

// Replaces a picture value in the memo file in place, as another program sharing it could.
void ReplaceInMemoFile(const fs::path& memo, const std::string& stored, const std::string& now) {
  ASSERT_EQ(stored.size(), now.size());
  std::string bytes = ReadFile(memo);
  const std::size_t at = bytes.find(stored);
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, now.size(), now);
  std::ofstream(memo, std::ios::binary) << bytes;
}

// The five boxes show exactly what the current record's values give, decoded by the box itself.
void ExpectBoxesShowTheRecord(TestWindow& window,
                              const std::vector<bankwriter::Question>& questions) {
  TForm1& form = window.form();
  const int record = form.Dbf1.CurrentRecordNumber();
  ASSERT_GE(record, 1);
  for (dbview::TDBImage* box :
       {form.DBImage1, form.DBImage2, form.DBImage3, form.DBImage4, form.DBImage5}) {
    const std::string& field = box->DataField();
    const std::size_t image = field == "IMAGE" ? 0 : static_cast<std::size_t>(field.back() - '0');
    const std::string& value = *questions[static_cast<std::size_t>(record - 1)].images[image];
    const dbview::PictureOutcome expected =
        dbview::DecodeForBox(std::as_bytes(std::span(value.data(), value.size())), box->Shape());
    SCOPED_TRACE("record " + std::to_string(record) + " " + field);
    EXPECT_EQ(box->ErrorText(), expected.error_text);
    EXPECT_EQ(box->Picture(), expected.picture.image);
  }
}

TEST(QuestionDisplay, NextAndBackInQuickSuccessionShowTheTablesPicturesWhileOthersAreDecoded) {
  constexpr int kQuestionCount = 6;
  std::vector<bankwriter::Question> questions = testing::NumberedQuestions(kQuestionCount);
  for (int q = 0; q < kQuestionCount; ++q) {
    for (int box = 0; box < 5; ++box) questions[q].images[box] = DistinctPicture(q, box);
  }
  questions[3].images[2] = kBrokenPng;  // question 4, stored answer 2
  Settings settings;
  settings.question_count = kQuestionCount;
  settings.whole_test_time = true;  // Back is usable during the test
  settings.random_answers = true;
  TestWindow window(settings, questions, {7, 19, 2, 23, 11, 5, 16});
  TForm1& form = window.form();
  dbview::PreparedPictures& prepared = form.PicturesPrepared();
  window.Begin("Ana");
  ASSERT_TRUE(window.Errors().empty()) << window.Errors().front();
  ExpectBoxesShowTheRecord(window, questions);

  // Clicks as fast as the window takes them: each lets the window post its preparation and
  // hands the worker the next pictures, while the next click already asks for them.
  for (const char move : std::string_view("NNBNNBBNNNBBBNNN")) {
    QCoreApplication::processEvents();
    if (move == 'N') window.ClickNext();
    if (move == 'B') window.ClickBack();
    ASSERT_TRUE(window.Errors().empty()) << window.Errors().front();
    ExpectBoxesShowTheRecord(window, questions);
    EXPECT_LE(prepared.HeldQuestions().size(), 3u);
  }
  ASSERT_EQ(window.state().CurrentQuestion, 5);

  // Back to question 3 with question 4 prepared: its broken picture shows nowhere until shown.
  window.ClickBack();
  window.ClickBack();
  QCoreApplication::processEvents();
  prepared.WaitUntilIdle();
  ASSERT_TRUE(prepared.Holds(4));
  for (dbview::TDBImage* box :
       {form.DBImage1, form.DBImage2, form.DBImage3, form.DBImage4, form.DBImage5}) {
    EXPECT_TRUE(box->ErrorText().empty());
  }
  window.ClickNext();
  EXPECT_TRUE(window.Errors().empty());
  ExpectBoxesShowTheRecord(window, questions);

  // Another program puts other pictures into question 5 once it is prepared: the new ones show.
  QCoreApplication::processEvents();
  prepared.WaitUntilIdle();
  ASSERT_TRUE(prepared.Holds(5));
  const fs::path memo = window.folder().path() / "biology.dbt";
  for (int box = 0; box < 5; ++box) {
    const std::string changed = DistinctPicture(4, box, 99);
    ReplaceInMemoFile(memo, *questions[4].images[box], changed);
    questions[4].images[box] = changed;
  }
  const int decoded_before = prepared.DecodedWhenShown();
  window.ClickNext();
  ExpectBoxesShowTheRecord(window, questions);
  EXPECT_EQ(prepared.DecodedWhenShown(), decoded_before + 5);
}

TEST(QuestionDisplay, StartReadsEveryQuestionOfThePlanAndNamesWhatCannotBeShown) {
  std::vector<bankwriter::Question> questions = {
      MakeQuestion("Q1", {"a", "b", "c", "d"}, "TFFF"),
      MakeQuestion("Q2", {"a", "b", "c", "d"}, "TFFF"),
      MakeQuestion("Q3", {"a", "b", "c", "d"}, "TFFF"),
      MakeQuestion("", {"a", "b", "c", "d"}, "TFFF"),
  };
  questions[1].answers[2] = std::nullopt;  // a null answer text
  questions[2].correct[3] = std::nullopt;  // a null flag
  questions[2].images[2] = bankwriter::PictureValue("webp", "RIFF");
  Settings settings;
  settings.question_count = 4;
  TestWindow window(settings, questions);
  TForm1& form = window.form();
  window.Begin("Ana");

  ASSERT_EQ(window.Errors().size(), 1u);
  const std::string& message = window.Errors()[0];
  EXPECT_TRUE(message.starts_with("The test cannot start")) << message;
  for (const char* named :
       {"record 2: \"ANSWER3\" is null", "record 3: \"A4CORRECT\" is null",
        "record 3: \"IMAGE2\" is tagged \"webp\"", "record 4: the question has neither text"}) {
    EXPECT_NE(message.find(named), std::string::npos) << named << "\n" << message;
  }
  // Nothing of the test moved: the Start button waits, no question, no timer, no result.
  EXPECT_TRUE(form.btnStart->isVisible());
  EXPECT_FALSE(form.Memo1->isVisible());
  EXPECT_FALSE(form.btnNext->isVisible());
  EXPECT_FALSE(form.lbOcenka->isVisible());
  EXPECT_FALSE(form.Timer1->Enabled());
  EXPECT_EQ(window.AnswersOnScreen(), "Memo1|Memo2|Memo3|Memo4");
  EXPECT_FALSE(fs::exists(window.folder().path() / "zresults.txt"));
}

#ifndef _WIN32
// Wine (like Windows before 10) keeps the name of a file removed while the table holds it
// open until the table closes it: Linux only.
TEST(QuestionDisplay, StartRefusesABankWhoseMemoFileIsMissing) {
  TestWindow window(ThreeQuestionsInOrder(), BankWithBrokenPictures());
  fs::remove(window.folder().path() / "biology.dbt");
  window.Begin("Ana");
  ASSERT_EQ(window.Errors().size(), 1u);
  EXPECT_NE(window.Errors()[0].find("biology.dbt is missing"), std::string::npos)
      << window.Errors()[0];
  EXPECT_TRUE(window.form().btnStart->isVisible());
}
#endif

TEST(QuestionDisplay, AnAnswerBlankedMidTestIsShownAsStartReadItWithTheTablesPictures) {
  TestWindow window(ThreeQuestionsInOrder(), BankWithBrokenPictures());
  TForm1& form = window.form();
  window.Begin("Ana");
  window.ClickTick(2);
  ASSERT_TRUE(window.Errors().empty()) << window.Errors().front();

  // Another program blanks the cell of "Answer3" of record 2 while the test runs (the deletion
  // flag, then Question 10 bytes, Answer1 10, A1Correct 1, Answer2 10, A2Correct 1, Answer3 10).
  const fs::path table = window.folder().path() / "biology.dbf";
  const int answer3 = 1 + 10 + 10 + 1 + 10 + 1;
  testing::OverwriteCell(table, 2, answer3, std::string(10, ' '));

  window.ClickNext();
  ASSERT_TRUE(window.Errors().empty()) << window.Errors().front();
  EXPECT_EQ(window.state().CurrentQuestion, 2);
  EXPECT_EQ(form.Edit1->Text(), "2");
  EXPECT_EQ(form.DBMemo1->Text(), "Which are prime?");
  EXPECT_EQ(window.AnswersOnScreen(), "2|4|9|11");
  EXPECT_EQ(CorrectMarksOf(window, 2), "TFFT");
  EXPECT_EQ(window.TicksOnScreen(), "FFFF");
  EXPECT_EQ(window.state().GivenMarks[1][2], true);
  // The pictures are read from the table when shown: question 2's broken ones show their error.
  EXPECT_NE(form.DBImage1->ErrorText().find("Cannot decode"), std::string::npos);
  EXPECT_TRUE(form.DBImage3->HasPicture());
}

fs::path TableOf(TestWindow& window) {
  return window.folder().path() / "biology.dbf";
}

// The table's header length: bytes 8-9, little-endian.
std::uintmax_t HeaderLength(const fs::path& table) {
  const std::string bytes = ReadFile(table);
  return static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8;
}

// Memo references that all point at one long value cannot make Start keep gigabytes: the texts
// of a plan are refused past kMaxPlanTextBytes together.
TEST(QuestionDisplay, StartRefusesAPlanWhoseTextsComeToMoreThanATestKeeps) {
  constexpr int kQuestions = 20;
  std::vector<bankwriter::Question> questions = testing::NumberedQuestions(kQuestions);
  questions[0].answers[0] = std::string(std::size_t{1} << 20, 'a');
  Settings settings;
  settings.question_count = kQuestions;
  TestWindow window(settings, questions);
  // Every answer of every record made to point at that 1 MB value (the deletion flag, then
  // Question 10 bytes, then per stored answer its text 10 and its flag 1).
  const fs::path table = window.folder().path() / "biology.dbf";
  const std::string bytes = ReadFile(table);
  const std::size_t record_one = HeaderLength(table) + 1 + 10;
  const std::string long_value = bytes.substr(record_one, 10);
  for (int record = 1; record <= kQuestions; ++record) {
    for (int n = 1; n <= 4; ++n)
      testing::OverwriteCell(table, record, 1 + 10 + (n - 1) * 11, long_value);
  }
  window.Begin("Ana");
  ASSERT_EQ(window.Errors().size(), 1u);
  EXPECT_NE(window.Errors()[0].find("come to more than 64 MB"), std::string::npos)
      << window.Errors()[0];
  EXPECT_TRUE(window.form().btnStart->isVisible());
  EXPECT_TRUE(window.state().PlanQuestions.empty());
}

// A test of three questions taken with the same ticks, and what the candidate met: each question
// as shown (text, answers, flags), the grade, the time and both result files.
struct TakenTest {
  std::vector<std::string> screens;
  std::string grade;
  std::string log;
  std::string report;
  std::vector<std::string> errors;
};

TakenTest TakeThreeQuestions(const std::function<void(TestWindow& window)>& after_start) {
  const std::vector<bankwriter::Question> bank = {
      MakeQuestion("Which are mammals?", {"whale", "shark", "bat", "trout"}, "TFTF"),
      MakeQuestion("Which are prime?", {"2", "4", "9", "11"}, "TFFT"),
      MakeQuestion("Which are planets?", {"Mars", "Moon", "Sun", "Venus"}, "TFFT"),
  };
  TestWindow window(ThreeQuestionsInOrder(), bank);
  TForm1& form = window.form();
  TakenTest taken;
  window.Begin("Ana");
  after_start(window);
  const std::vector<std::vector<int>> ticks = {{1, 3}, {2}, {}};
  for (int q = 1; q <= 3; ++q) {
    taken.screens.push_back(form.DBMemo1->Text() + "|" + window.AnswersOnScreen() + "|" +
                            CorrectMarksOf(window, q));
    for (const int k : ticks[static_cast<std::size_t>(q - 1)]) window.ClickTick(k);
    if (q == 3) window.clock().SetNow({10, 17, 45, 0});
    window.ClickNext();
  }
  window.ClickBack();  // the review shows the questions as they were too
  taken.screens.push_back(form.DBMemo1->Text() + "|" + window.AnswersOnScreen());
  taken.grade = form.lbOcenka->Caption() + " " + form.lbVreme->Caption();
  taken.log = ReadFile(window.folder().path() / "zresults.txt");
  const std::vector<fs::path> reports = window.Reports();
  if (reports.size() == 1) taken.report = ReadFile(reports[0]);
  taken.errors = window.Errors();
  return taken;
}

// The bank changed, cut or gone while the test runs changes nothing of what the candidate sees,
// is graded against and finds in the report: the questions are the ones read at Start.
TEST(QuestionDisplay, ABankChangedDuringTheTestChangesNothingTheCandidateMeets) {
  const TakenTest uncut = TakeThreeQuestions([](TestWindow&) {});
  ASSERT_TRUE(uncut.errors.empty()) << uncut.errors.front();
  ASSERT_EQ(uncut.screens[1], "Which are prime?|2|4|9|11|TFFT");
  ASSERT_EQ(uncut.grade, "(-P-S-)  Ana  (2.3) 0ч : 2м : 5с");
  const struct {
    const char* change;
    std::function<void(TestWindow& window)> apply;
    const char* told;  // the start of the one message the candidate sees; nullptr for none
  } changes[] = {
      {"cut to its header",
       [](TestWindow& window) { fs::resize_file(TableOf(window), HeaderLength(TableOf(window))); },
       nullptr},
      {"emptied with its memo file",
       [](TestWindow& window) {
         fs::resize_file(TableOf(window), 0);
         fs::resize_file(window.folder().path() / "biology.dbt", 0);
       },
       nullptr},
      {"written over by another bank",
       [](TestWindow& window) {
         const bankwriter::TableWriter other = bankwriter::QuestionBank(
             {MakeQuestion("Q", {"w", "x", "y", "z"}, "FFFF"),
              MakeQuestion("Which are prime?", {"a", "b", "c", "d"}, "FTFF"),
              MakeQuestion("R", {"a", "b", "c", "d"}, "TTTT")});
         bankwriter::WriteBytes(TableOf(window), other.TableBytes());
         bankwriter::WriteBytes(window.folder().path() / "biology.dbt", other.MemoBytes());
       },
       nullptr},
      {"no longer readable", [](TestWindow& window) { window.form().Dbf1.Close(); },
       "The question table cannot be read now ("},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.change);
    const TakenTest changed = TakeThreeQuestions(c.apply);
    EXPECT_EQ(changed.screens, uncut.screens);
    EXPECT_EQ(changed.grade, uncut.grade);
    EXPECT_EQ(changed.log, uncut.log);
    EXPECT_EQ(changed.report, uncut.report);
    if (c.told == nullptr) {
      EXPECT_TRUE(changed.errors.empty()) << changed.errors.front();
    } else {
      ASSERT_EQ(changed.errors.size(), 1u) << "told once";
      EXPECT_TRUE(changed.errors[0].starts_with(c.told)) << changed.errors[0];
    }
  }
}

}  // namespace
}  // namespace app
