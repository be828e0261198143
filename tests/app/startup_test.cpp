// SPDX-License-Identifier: GPL-3.0-or-later
// Program start: the main unit, the icon, FormCreate with Konekcija and OpenDbf1, and the end of
// the program in FormClose.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <numeric>

#include "logic/assembly.h"
#include "app/binding.h"
#include "logic/configuration.h"
#include "app/startup.h"
#include "dbview/db_image.h"
#include "dbview/db_memo.h"
#include "app/form_test_support.h"

namespace app::testing {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using ::testing::UnorderedElementsAre;

// Starts the program's main window against files in a scratch folder and compares what a user and
// the test state would show afterwards. The window tests write some or all of the path file, the
// settings file and the question table, and only then call CreateForm, which reads them in that
// order and stops at the first one that fails. The outcome is read from the collected messages,
// the visible controls and the form's own members. Tests that build several windows clear the
// shared message reporter before each case, because messages pile up in it. Two tests need no
// window: the table of answer orders and the application icon.
TEST(MainUnit, AnswerOrdersAreThe24PermutationsInLexicographicOrder) {
  InitialiseMainUnit();
  const AnswerOrderTable& orders = AnswerOrders();
  EXPECT_EQ(orders[1], (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
  // Rows count from 1. Six orders begin with answer 1 (3! = 6), so row 7 is the first that begins
  // with 2. In the same way rows 13 to 18 begin with 3, and row 14 is the second of them.
  EXPECT_EQ(orders[7], (std::array<std::uint8_t, 4>{2, 1, 3, 4}));
  EXPECT_EQ(orders[14], (std::array<std::uint8_t, 4>{3, 1, 4, 2}));
  EXPECT_EQ(orders[24], (std::array<std::uint8_t, 4>{4, 3, 2, 1}));
  // The strict comparison rules out repeated rows as well as wrong order. It starts at k = 2 so
  // that the lowest row read is row 1.
  for (std::size_t k = 2; k <= 24; ++k) EXPECT_LT(orders[k - 1], orders[k]) << "row " << k;
}

TEST(MainUnit, TheApplicationIconIsRegisteredAsMainIcon) {
  RegisterApplicationIcon();
  const QImage icon(kMainIconResource);
  // QImage gives a null image instead of an error when the resource cannot be read, so this stops
  // the test before the size of nothing is compared.
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.size(), QSize(70, 85));
  EXPECT_FALSE(ApplicationIcon().isNull());
}

// Adds nothing to WindowTest, but gives these tests a suite name of their own. The scratch folder,
// the form, the random source and the recorded exit codes come from the base.
class StartupTest : public WindowTest {};

TEST_F(StartupTest, GoodFilesShowOnlyTheNameBoxWithTheInstructionsLoaded) {
  SettingValues values;
  // One bare line feed and one full line end in the same text: the first must gain a carriage
  // return and the second must not be doubled, which the Memo5 check below shows.
  values.instructions = "Line one\nLine two\r\n";
  WriteGoodFiles(values);
  TForm1& form = CreateForm();

  EXPECT_THAT(Messages(), ElementsAre());
  // The box and its caption are two controls, so a start without errors shows two names here, not
  // one.
  EXPECT_THAT(VisibleControls(), UnorderedElementsAre("LabeledEdit1", "LabeledEdit1Label"));
  EXPECT_EQ(form.Memo5->Text(), "Line one\r\nLine two\r\n");
  EXPECT_TRUE(form.Memo5->ReadOnly());
  EXPECT_EQ(form.Caption(), "Zorvikan https://zorvikan.example.org      questions.dbf");
  EXPECT_EQ(form.Edit1->Text(), "1");
  EXPECT_TRUE(form.Dbf1.Active());
  EXPECT_TRUE(form.Dbf1.ReadOnly());
  // The table is opened for reading and shared, so the window does not claim the question file for
  // itself.
  EXPECT_FALSE(form.Dbf1.Exclusive());
  EXPECT_EQ(form.Dbf1.CurrentRecordNumber(), 1);
  EXPECT_FALSE(form.Timer1->Enabled());
  EXPECT_EQ(form.Timer1->Interval(), 1000);

  const TestState& state = form.State();
  EXPECT_TRUE(state.FieldDefsAdded);
  EXPECT_EQ(state.DataFolder, DataFolder());
  EXPECT_EQ(state.ComputerLabel, "PC7");
  // The count comes from the default settings, since this test changes only the instructions. The
  // same good files with 21 are refused further down.
  EXPECT_EQ(state.QuestionCount, 20);
  // Nothing of the test has happened yet.
  for (int q = 1; q <= kMaxQuestions; ++q) {
    // Slots are used from 1 up, so slot 0 is not looked at. ASSERT ends the test at the first slot
    // that is not empty instead of repeating the failure for the rest.
    ASSERT_EQ(state.TestPlan[q].RecordNo, 0);
    ASSERT_EQ(state.TestPlan[q].AnswerOrder, (std::array<std::int32_t, 5>{}));
    ASSERT_EQ(state.GivenMarks[q], BoxMarks{});
    ASSERT_EQ(state.CorrectMarks[q], BoxMarks{});
  }
  EXPECT_EQ(state.MatchedBoxes + state.FullyCorrect, 0);
  EXPECT_FALSE(state.TestFinished || state.RevealMarks);
}

TEST_F(StartupTest, TheBundledSampleStartsUp) {
  const std::filesystem::path sample =
      std::filesystem::path(ZORVIK_BUILD_DIR) / "examples" / "data";
  // The sample is a product of the build, not of this test, so a tree without it skips the test
  // rather than failing it.
  if (!std::filesystem::exists(sample / "zsettings.txt")) GTEST_SKIP() << "sample-test not built";
  // Line one of the path file is the data folder with its trailing separator, because file names
  // are appended to it directly. Line two is the label of the computer.
  WritePathFile(sample.string() + "/\r\nPC7\r\n");
  TForm1& form = CreateForm();
  EXPECT_THAT(Messages(), ElementsAre());
  EXPECT_THAT(VisibleControls(), UnorderedElementsAre("LabeledEdit1", "LabeledEdit1Label"));
  EXPECT_FALSE(form.Memo5->Text().empty());

  // The name box, the only control on view, takes the keyboard.
  form.show();
  // Keyboard focus is reported for the active window only, so the form has to be shown and made
  // active before focusWidget can return the name box.
  QApplication::setActiveWindow(&form);
  EXPECT_EQ(QApplication::focusWidget(), form.LabeledEdit1);
}

TEST_F(StartupTest, TheBundledSampleShowsItsFirstQuestionWithItsPicture) {
  const std::filesystem::path sample =
      std::filesystem::path(ZORVIK_BUILD_DIR) / "examples" / "data";
  if (!std::filesystem::exists(sample / "zsettings.txt")) GTEST_SKIP() << "sample-test not built";
  WritePathFile(sample.string() + "/\r\nPC7\r\n");
  // Draws 1, 2, 3 ... put the sample's questions in their own order; the first is Saturn's.
  std::vector<std::int32_t> draws(22);
  std::iota(draws.begin(), draws.end(), 1);
  // The scripted numbers are put in place before the window is created, so any draw made during
  // start-up or by the start button comes from them. The script holds 22 values, 1 to 22.
  random_ = toolkit::ScriptedRandom(draws);
  TForm1& form = CreateForm();
  form.LabeledEdit1->setText("Ana");
  // The handlers are called directly, in the order a candidate would cause them: the name is
  // typed, Enter (key 13) confirms it, and the start button begins the test.
  form.LabeledEdit1KeyDown(13, Qt::NoModifier);
  form.btnStartClick();

  EXPECT_THAT(Messages(), ElementsAre());
  // The form has not been shown in this test, so isVisible would be false for its controls.
  // isVisibleTo asks whether the control would be seen once the form is.
  EXPECT_TRUE(form.DBMemo1->isVisibleTo(&form));
  EXPECT_EQ(form.DBMemo1->Text(), "Which planet is famous for its large rings?");
  EXPECT_TRUE(form.DBImage1->HasPicture());
  const QString folder = QStringLiteral(ZORVIK_BUILD_DIR "/screenshots");
  // Saving does not create folders, so the target must exist first. mkpath also succeeds when the
  // folder is already there.
  QDir().mkpath(folder);
  EXPECT_TRUE(form.grab().save(folder + "/sample-first-question.png"));
}

// No file is written at all, so start-up ends at its first read. The message names the path file
// in the current folder, and the caption, table and field flag stay as they were before any
// setting was known.
TEST_F(StartupTest, MissingPathFileLeavesAnEmptyWindowAfterTheErrorBox) {
  TForm1& form = CreateForm();
  EXPECT_THAT(
      Messages(),
      ElementsAre(AllOf(StartsWith("File not found\n"),
                        HasSubstr((std::filesystem::current_path() / "zorvikpath.txt").string()))));
  EXPECT_THAT(VisibleControls(), ElementsAre());
  EXPECT_FALSE(form.Dbf1.Active());
  EXPECT_EQ(form.Caption(), "Zorvikan");
  EXPECT_FALSE(form.State().FieldDefsAdded);
}

// One step further than the test before: the path file can be read, so the message names the
// settings file inside the data folder, and the instructions box stays empty because its text
// comes from that file.
TEST_F(StartupTest, MissingSettingsFileLeavesAnEmptyWindowAfterTheErrorBox) {
  WritePathFile();
  TForm1& form = CreateForm();
  EXPECT_THAT(Messages(), ElementsAre(AllOf(StartsWith("File not found\n"),
                                            HasSubstr(DataFolder() + "zsettings.txt"))));
  EXPECT_THAT(VisibleControls(), ElementsAre());
  EXPECT_EQ(form.Memo5->Text(), "");
}

TEST_F(StartupTest, TableThatCannotBeOpenedKeepsTheNameBoxHidden) {
  SettingValues values;
  values.bank_table = "missing.dbf";
  WriteGoodFiles(values);
  TForm1& form = CreateForm();

  // The count is asserted first because the checks below index the first message.
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_THAT(Messages()[0],
              StartsWith("Open: file not found: \"" + DataFolder() + "missing.dbf\".\n"));
  // A value begins at column 51 of its settings line. The message quotes the piece cut from there,
  // so a misplaced value can be told from a missing file.
  EXPECT_THAT(Messages()[0], HasSubstr("line 1 of the settings file " + DataFolder() +
                                       "zsettings.txt, from column 51: \"missing.dbf\""));
  EXPECT_THAT(VisibleControls(), ElementsAre());
  // Settings that were read before the open keep their effect: the caption already names the table
  // that failed and Memo5 holds the instructions. Edit1 and FieldDefsAdded belong to the part
  // after a successful open and stay untouched.
  EXPECT_EQ(form.Caption(), "Zorvikan https://zorvikan.example.org      missing.dbf");
  EXPECT_EQ(form.Edit1->Text(), "");
  EXPECT_FALSE(form.State().FieldDefsAdded);
  EXPECT_FALSE(form.Dbf1.Active());
  EXPECT_EQ(form.Memo5->Text(), SettingValues{}.instructions);
}

TEST_F(StartupTest, SettingsOutsideTheTableAreReportedAndTheNameBoxStaysHidden) {
  // Zero asks for no question at all, and 21 is one more than the 20 with which the good files
  // start.
  for (const char* question_count : {"0", "21", "10001"}) {
    SCOPED_TRACE(question_count);
    // Without this the message of the previous count would still be in the list, and the check for
    // exactly one message would fail from the second pass on.
    testing_support::TestReporter().Clear();
    SettingValues values;
    values.question_count = question_count;
    WriteGoodFiles(values);
    TForm1& form = CreateForm();
    ASSERT_EQ(Messages().size(), 1u);
    // The expected text is computed from the window's own state and table, so the wording is not
    // repeated here. Wrapping the message in an optional also demands that CheckPlanBounds did
    // find something to report.
    EXPECT_EQ(std::optional(Messages()[0]), CheckPlanBounds(form.State(), form.Dbf1));
    EXPECT_THAT(VisibleControls(), ElementsAre());
    // The table did open, which separates this refusal from a table that cannot be found: the name
    // box is held back by the settings alone.
    EXPECT_TRUE(form.Dbf1.Active());
  }
}

TEST_F(StartupTest, SettingsThatDoNotReadAsMeantAreToldBeforeTheNameBoxShows) {
  // A trailing blank, a trailing word, and 2147483648, which is one above the largest signed
  // 32-bit number. All three convert to 0 minutes, even "45 ", whose digits look readable.
  for (const char* minutes : {"45 ", "45 min", "2147483648"}) {
    SCOPED_TRACE(minutes);
    testing_support::TestReporter().Clear();
    SettingValues values;
    values.time_minutes = minutes;
    WriteGoodFiles(values);
    TForm1& form = CreateForm();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_THAT(Messages()[0], StartsWith("The settings file " + DataFolder() + "zsettings.txt"));
    EXPECT_THAT(Messages()[0], HasSubstr("Line 6 (Minutes): \"" + std::string(minutes) + "\""));
    EXPECT_THAT(Messages()[0], HasSubstr("Expected a whole number of minutes from 1 to"));
    // OK goes on: the conversion is as always, and the name box is shown.
    EXPECT_EQ(form.State().TimeMinutes, 0);
    EXPECT_THAT(VisibleControls(), UnorderedElementsAre("LabeledEdit1", "LabeledEdit1Label"));
  }
}

TEST_F(StartupTest, ACapitalScaleLetterIsTakenAsItsSmallOne) {
  SettingValues values;
  values.grade_scale = "P";
  WriteGoodFiles(values);
  TForm1& form = CreateForm();
  EXPECT_THAT(Messages(), ElementsAre());
  // The letter is kept in the state as a number: "P" becomes scale 3 with a maximum of 100. No
  // message appears, so the capital is not treated as a misread setting.
  EXPECT_EQ(form.State().GradeScale, 3);
  EXPECT_EQ(form.State().ScaleMax, 100);
}

TEST_F(StartupTest, ATabAlignedSettingsFileNamesLineOneAndTheColumnRule) {
  WriteGoodFiles();
  std::string bytes = SettingValues{}.FileBytes();
  // Only the text before the first line end is replaced, so the other settings stay on their
  // lines. The new line has 14 + 3 + 13 = 30 characters, with a tab counting as one, so nothing is
  // left at column 51 and the table name comes out empty.
  bytes.replace(0, bytes.find("\r\n"), "Question table\t\t\tquestions.dbf");
  folder_.Write("data/zsettings.txt", bytes);
  CreateForm();
  ASSERT_EQ(Messages().size(), 1u);
  // With an empty table name the full name is just the data folder, which is why the message ends
  // its path there.
  EXPECT_THAT(Messages()[0], HasSubstr("Table file: " + DataFolder()));
  EXPECT_THAT(Messages()[0], HasSubstr("line 1 of the settings file " + DataFolder() +
                                       "zsettings.txt, from column 51: \"\""));
  EXPECT_THAT(Messages()[0], HasSubstr("holds a tab before column 51"));
  EXPECT_THAT(VisibleControls(), ElementsAre());
}

TEST_F(StartupTest, ClosingTheWindowClosesTheTableAndEndsWithExitCodeZero) {
  WriteGoodFiles();
  TForm1& form = CreateForm();
  form.show();
  form.close();
  // The end of the program is recorded by the fixture instead of carried out. One entry means it
  // was asked for once, and the form can still be inspected on the next line.
  EXPECT_EQ(exit_codes_, std::vector<int>{0});
  EXPECT_FALSE(form.Dbf1.Active());
}

// Where the question table is found and how it is read through the window's table.
TEST_F(StartupTest, TableBinding) {
  using bankwriter::FieldSpec;
  auto upper_case_fields = [] {
    std::vector<FieldSpec> fields = bankwriter::QuestionFields();
    for (FieldSpec& field : fields)
      for (char& c : field.name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return fields;
  };
  auto with_extra_fields = [] {
    std::vector<FieldSpec> fields = bankwriter::QuestionFields();
    // A field put in front moves every question field one place along, so a lookup by position
    // instead of by name would read the wrong column.
    fields.insert(fields.begin(), FieldSpec{"Topic", 'C', 20});
    fields.push_back(FieldSpec{"Points", 'N', 5});
    return fields;
  };
  // A bank of one question with the given fields: the question's cells by field name.
  auto write_table = [](const std::filesystem::path& path, std::vector<FieldSpec> fields) {
    std::vector<bankwriter::Cell> cells;
    for (const FieldSpec& field : fields) {
      // The name is compared in capitals, so the same cells are produced for the ordinary and the
      // upper-case field lists.
      std::string name = field.name;
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      // These two cells get values of their own because they are read back at the end of the test.
      // The others only need content that fits their field type.
      if (name == "ANSWER1")
        cells.push_back(bankwriter::Cell::Memo("First answer"));
      else if (name == "A1CORRECT")
        cells.push_back(bankwriter::Cell::Flag(true));
      else if (field.type == 'M')
        cells.push_back(bankwriter::Cell::Memo("text"));
      else if (field.type == 'L')
        cells.push_back(bankwriter::Cell::Flag(false));
      else if (field.type == 'C')
        cells.push_back(bankwriter::Cell::Text("biology"));
      else
        cells.push_back(bankwriter::Cell::Blank());
    }
    // The folders were removed before the case began, so the one that holds the table has to be
    // made again.
    std::filesystem::create_directories(path.parent_path());
    // The field list is moved into the writer, so the cells, which follow its order, must be
    // complete by now.
    bankwriter::TableWriter writer(7, std::move(fields));
    writer.AddRecord(cells);
    writer.Write(path);
  };

  // The table is written by a function instead of up front because each case first clears the
  // folders. A table written earlier would be deleted before its window opened.
  struct Case {
    const char* name;
    std::function<std::string()> prepare;  // writes the table, returns BankTable
    std::string opened_file;               // relative to the scratch folder; empty: fails
  };
  const std::filesystem::path elsewhere = folder_ / "elsewhere";
  const Case cases[] = {
      {"full path in BankTable, whatever DataFolder holds",
       [&] {
         write_table(elsewhere / "bank.dbf", bankwriter::QuestionFields());
         return (elsewhere / "bank.dbf").string();
       },
       "elsewhere/bank.dbf"},
      {"relative folder part, taken from the program's folder",
       [&] {
         // A name with a folder part is resolved from the program's folder, so "banks/bank.dbf" is
         // not looked for under data, while a bare name such as "upper.dbf" is.
         write_table(folder_ / "banks" / "bank.dbf", bankwriter::QuestionFields());
         return std::string("banks/bank.dbf");
       },
       "banks/bank.dbf"},
      {"no extension names a file without extension",
       [&] {
         // The name is used exactly as given. This case finds a file called "questions", and the
         // next one shows that ".dbf" is not tried as a second guess.
         write_table(folder_ / "data" / "questions", bankwriter::QuestionFields());
         return std::string("questions");
       },
       "data/questions"},
      {"no extension does not find questions.dbf",
       [&] {
         write_table(folder_ / "data" / "questions.dbf", bankwriter::QuestionFields());
         return std::string("questions");
       },
       ""},
      {"upper-case field names",
       [&] {
         write_table(folder_ / "data" / "upper.dbf", upper_case_fields());
         return std::string("upper.dbf");
       },
       "data/upper.dbf"},
      {"extra fields",
       [&] {
         write_table(folder_ / "data" / "extra.dbf", with_extra_fields());
         return std::string("extra.dbf");
       },
       "data/extra.dbf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TestReporter().Clear();
    form_.reset();  // the window before lets go of its table: Windows removes no open file
    // Files of an earlier case could change the result of a later one: the "questions" file of the
    // third case would let the fourth open, which has to fail.
    std::filesystem::remove_all(folder_ / "data");
    std::filesystem::remove_all(elsewhere);
    std::filesystem::remove_all(folder_ / "banks");
    SettingValues values;
    // Runs after the clean-up and before the settings are written, since its return value is the
    // table name that goes into them.
    values.bank_table = c.prepare();
    // The bank holds a single record, and a larger count would be refused by the bounds check.
    values.question_count = "1";
    values.random_questions = "f";
    WritePathFile();
    WriteSettings(values);

    TForm1& form = CreateForm();
    // Checked before the cases part, because the caption names the table whether or not it could
    // be opened.
    EXPECT_EQ(form.Caption(), WindowCaption(values.bank_table));
    if (c.opened_file.empty()) {
      EXPECT_EQ(Messages().size(), 1u);
      EXPECT_FALSE(form.Dbf1.Active());
      continue;
    }
    EXPECT_THAT(Messages(), ElementsAre());
    ASSERT_TRUE(form.Dbf1.Active());
    EXPECT_EQ(std::filesystem::path(form.Dbf1.TableFileName()),
              (folder_ / c.opened_file).lexically_normal());
    EXPECT_EQ(form.Edit1->Text(), "1");
    // The field names are asked for in mixed and in small letters against tables that store them
    // differently, so the lookup must ignore case.
    EXPECT_EQ(dbf::ValueText(form.Dbf1.ValueOfField("Answer1")), "First answer");
    EXPECT_TRUE(dbf::ValueFlag(form.Dbf1.ValueOfField("a1correct")));
    EXPECT_TRUE(form.LabeledEdit1->isVisibleTo(&form));
  }
}

TEST_F(StartupTest, FieldAndNullErrorsOfTheWindowsTableReachTheErrorBox) {
  WritePathFile();
  SettingValues values;
  values.question_count = "1";
  WriteSettings(values);
  bankwriter::Question blank = NumberedQuestion(1);
  // The arrays count from 0 and the field names from 1: answers[1] is Answer2 and correct[2] is
  // A3Correct.
  blank.answers[1].reset();
  blank.correct[2].reset();
  bankwriter::QuestionBank({blank}).Write(folder_ / "data" / "questions.dbf");
  TForm1& form = CreateForm();
  // Empty cells do not disturb start-up itself. The errors below come only when a null value is
  // converted.
  ASSERT_THAT(Messages(), ElementsAre());

  // RunHandler turns an exception into an error box, as for a handler of the window. Each access
  // has its own call, because the first exception would otherwise skip the other two.
  toolkit::RunHandler([&] { dbf::ValueText(form.Dbf1.ValueOfField("Answer9")); });
  toolkit::RunHandler([&] { dbf::ValueText(form.Dbf1.ValueOfField("Answer2")); });
  toolkit::RunHandler([&] { dbf::ValueFlag(form.Dbf1.ValueOfField("A3Correct")); });
  EXPECT_THAT(Messages(),
              ElementsAre("Dbf1 : Field not found : \"Answer9\"",
                          "Could not convert variant of type (Null) into type (String)",
                          "Could not convert variant of type (Null) into type (Boolean)"));
}

TEST_F(StartupTest, BadInputNeverStopsTheStartUp) {
  struct Case {
    const char* name;
    std::string path_file;
    std::string settings;
  };
  std::string garbage(64 * 1024, '\0');
  // Gives repeatable bytes from 0 to 250, beginning 0, 138, 25. As 251 is prime, each run of 251
  // bytes holds all of these values once, among them NUL, tab and both line-end characters.
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 7919 % 251);
  const Case cases[] = {
      {"settings of binary garbage", DataFolder() + "\r\n", garbage},
      {"path file with no line end", DataFolder(), SettingValues{}.FileBytes()},
      {"NUL bytes in both files", std::string(3, '\0') + DataFolder() + std::string(2, '\0'),
       std::string(10, '\0') + SettingValues{}.FileBytes() + std::string(5, '\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TestReporter().Clear();
    WritePathFile(c.path_file);
    folder_.Write("data/zsettings.txt", c.settings);
    // The question table is good in every case, so whatever goes wrong comes from the two text
    // files.
    WriteBank(folder_ / "data" / "questions.dbf");
    TForm1& form = CreateForm();
    // Whatever the files say, the window is in one of its two start-up outcomes.
    const bool named = form.LabeledEdit1->isVisibleTo(&form);
    // For these inputs the name box and a message exclude each other: either the files were
    // understood and the box shows, or something was reported and it stays hidden.
    EXPECT_EQ(named, Messages().empty());
    EXPECT_LE(VisibleControls().size(), 2u);
  }
}

TEST_F(StartupTest, InstructionsUpToTheFileLimitAreReadWholeWithoutHoldingTheWindowUp) {
  // Short LF lines first, then one line of all the rest, filling the settings file to its limit.
  SettingValues values;
  // The default instructions are taken out of the total, which leaves the bytes that the other
  // settings need. Filling up from there makes the file exactly as long as the limit allows.
  const std::size_t setting_bytes = values.FileBytes().size() - values.instructions.size();
  const std::size_t size = kMaxConfigurationFileBytes - setting_bytes;
  values.instructions = std::string(size, 'x');
  std::size_t line_feeds = 0;
  // Line feeds stand at 80, 161, 242 and so on, giving lines of 80 letters within the first
  // 1048576 characters. The last is at 1048544, so there are 12945 of them, and everything after
  // it is one line.
  for (std::size_t at = 80; at < (1 << 20); at += 81, ++line_feeds) values.instructions[at] = '\n';
  WriteGoodFiles(values);
  values.instructions.clear();

  TForm1& form = CreateForm();
  EXPECT_THAT(Messages(), ElementsAre());
  EXPECT_TRUE(form.LabeledEdit1->isVisibleTo(&form));
  const std::string& instructions = form.Memo5->Text();
  // Every bare line feed gains a carriage return, so the text grows by one character for each, and
  // nothing may be cut off at the end.
  EXPECT_EQ(instructions.size(), size + line_feeds);
  EXPECT_EQ(instructions.substr(0, 83), std::string(80, 'x') + "\r\nx");
  // The text has about four million characters, yet the document behind the box holds fewer than
  // 2097152. Text() must therefore give more than what the widget has laid out.
  EXPECT_LT(form.Memo5->document()->characterCount(), 2 << 20);
}

TEST_F(StartupTest, ASettingsFileBeyondTheLimitIsRefusedWithTheLimitNamed) {
  SettingValues values;
  // 100 << 20 is 104857600 bytes, 25 times the limit of 4194304.
  values.instructions = std::string(100 << 20, 'x');
  WriteGoodFiles(values);
  values.instructions.clear();

  TForm1& form = CreateForm();
  EXPECT_THAT(Messages(), ElementsAre(AllOf(StartsWith("File too large\n"),
                                            HasSubstr(DataFolder() + "zsettings.txt"),
                                            HasSubstr("at most 4 MB (4194304 bytes)"))));
  EXPECT_THAT(VisibleControls(), ElementsAre());
  // The file is refused as a whole: no shortened instructions are loaded from its beginning.
  EXPECT_EQ(form.Memo5->Text(), "");
}

}  // namespace
}  // namespace app::testing
