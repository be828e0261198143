// SPDX-License-Identifier: GPL-3.0-or-later
// The table component: file names, opening and its errors, positioning with its fallbacks,
// field values and their conversions, the links that follow the current record.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "bankwriter/bank_writer.h"
#include "dbf/cell_decoding.h"
#include "dbf/dbf.h"
#include "dbf/file_access.h"
#include "dbf/table_fixture.h"
#include "platform/local_time.h"
#include "support/program_folder_files.h"

namespace {

using bankwriter::Bytes;
using bankwriter::Cell;
using bankwriter::TableWriter;
using dbf_test::OpenReadOnly;
using dbf_test::TempFolder;
using dbf_test::TextOf;

using ProgramFolderOverride = testing_support::ProgramFolderFiles;

// A full path as the engine gives it on this system: with '\' for '/' on Windows.
std::string Native(std::string path) {
#ifdef _WIN32
  std::replace(path.begin(), path.end(), '/', '\\');
#endif
  return path;
}

// The type parameter is part of the check: an exception that is not an Error is not caught here
// and fails the test. If the action throws nothing, the returned text "no error" differs from the
// expected message, so a missing exception fails the comparison as well.
template <typename Error>
std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& error) {
    return error.what();
  }
  return "no error";
}

// A relative folder is joined to the program's folder, "." and ".." are resolved, and the result
// ends in one separator. "../bank" from /opt/quiz climbs one level to /opt/bank/, and in
// "./a/../b" the "a" cancels out, which leaves /opt/quiz/b/. Folders that start with "/", a drive
// letter or "\\" are already full and are not joined to the program's folder.
TEST(TableEngine, FolderRules) {
  ProgramFolderOverride program("/opt/quiz");
  const std::pair<std::string, std::string> cases[] = {
      {"Data", "/opt/quiz/Data/"},
      {"", "/opt/quiz/"},
      {"Data/", "/opt/quiz/Data/"},
      {"Data\\Sub", "/opt/quiz/Data/Sub/"},
      {"../bank", "/opt/bank/"},
      {"./a/../b", "/opt/quiz/b/"},
      {"/srv/tests", "/srv/tests/"},
      {"C:\\Quiz", "C:\\Quiz\\"},
      {"\\\\server\\share", "\\\\server\\share\\"},
  };
  for (const auto& [folder, full] : cases) {
    dbf::TDbf table("Dbf1", program);
    table.SetFilePath(folder);
    EXPECT_EQ(table.FilePathFull(), Native(full)) << folder;
  }
  // No folder was set on this table, so the result is compared without Native. After
  // SetFilePath("") in the loop above the path counts as resolved and has the system's separators.
  dbf::TDbf fresh("Dbf1", program);
  EXPECT_EQ(fresh.FilePathFull(), "/opt/quiz/");  // the program's folder as it is
  EXPECT_EQ(fresh.TableLevel(), 4);
}

// SetTableName splits the folder off into FilePath. The memo name replaces what follows the last
// dot of the file name, so "set.x.dbf" gives "set.x.dbt". The dot in the folder "my.dir" does not
// count as an extension, and "bank" simply gets ".dbt" added. The new extension is in small
// letters even after "bank.DBF".
TEST(TableEngine, TableAndMemoNames) {
  ProgramFolderOverride program("/opt/quiz/");
  struct Case {
    std::string name;
    std::string file_path;
    std::string table_file;
    std::string memo_file;
  };
  const Case cases[] = {
      {"bank", "", "/opt/quiz/bank", "/opt/quiz/bank.dbt"},
      {"bank.dbf", "", "/opt/quiz/bank.dbf", "/opt/quiz/bank.dbt"},
      {"Data/bank.DBF", "Data/", "/opt/quiz/Data/bank.DBF", "/opt/quiz/Data/bank.dbt"},
      {"my.dir\\bank", "my.dir\\", "/opt/quiz/my.dir/bank", "/opt/quiz/my.dir/bank.dbt"},
      {"/srv/q.v1/set.x.dbf", "/srv/q.v1/", "/srv/q.v1/set.x.dbf", "/srv/q.v1/set.x.dbt"},
  };
  for (const Case& c : cases) {
    dbf::TDbf table("Dbf1", program);
    table.SetTableName(c.name);
    EXPECT_EQ(table.FilePath(), c.file_path) << c.name;
    // Without a folder the program's folder serves as it is; a folder is resolved.
    const auto expected = [&](const std::string& path) {
      return c.file_path.empty() ? path : Native(path);
    };
    EXPECT_EQ(table.TableFileName(), expected(c.table_file)) << c.name;
    EXPECT_EQ(table.MemoFileName(), expected(c.memo_file)) << c.name;
  }
  // The level decides the memo extension: at level 25 it is ".fpt" instead of ".dbt".
  dbf::TDbf fox("Dbf1", program);
  fox.SetTableLevel(25);
  fox.SetTableName("fox.dbf");
  EXPECT_EQ(fox.MemoFileName(), "/opt/quiz/fox.fpt");
}

// One table object goes through all the failures. Each of them must leave it inactive, because
// setting another folder or level 25 on an active table is refused and the next attempt could not
// start cleanly.
TEST(TableEngine, OpeningErrors) {
  TempFolder folder;
  dbf::TDbf table;
  table.SetReadOnly(true);
  table.SetFilePath(folder.path().string());
  const std::string missing = (folder / "missing.dbf").string();
  // An empty name is reported like a missing file. The message then ends with the bare folder,
  // since nothing follows DataFolder().
  for (const std::string& name : {std::string("missing.dbf"), std::string()}) {
    table.SetTableName(name);
    try {
      table.Open();
      ADD_FAILURE() << "opened " << name;
    } catch (const toolkit::Exception& error) {
      // The handler also catches classes derived from toolkit::Exception, so typeid checks that
      // exactly the base class was thrown.
      EXPECT_EQ(typeid(error), typeid(toolkit::Exception));
      EXPECT_EQ(std::string(error.what()),
                "Open: file not found: \"" + folder.DataFolder() + name + "\".");
    }
    EXPECT_FALSE(table.Active());
  }

#ifndef _WIN32
  // A memo file that is not a regular file (here a pipe, which must not block the opening).
  TableWriter writer(7, {{"Question", 'M'}});
  writer.AddRecord({Cell::Memo("q")});
  // Only the table is written, without its memo file, so that the name piped.dbt is still free for
  // the pipe.
  bankwriter::WriteBytes(folder / "piped.dbf", writer.TableBytes());
  ASSERT_EQ(::mkfifo((folder / "piped.dbt").c_str(), 0600), 0);
  table.SetTableName("piped.dbf");
  // The table file itself is fine. The message has to name the memo file, which is the one that
  // could not be opened.
  EXPECT_EQ(MessageOf<dbf::EFOpenError>([&] { table.Open(); }),
            "Unable to open file \"" + (folder / "piped.dbt").string() + "\"");
  EXPECT_FALSE(table.Active());

  if (::geteuid() != 0) {  // the superuser opens anything
    // The file is written while it still has its permissions and loses them afterwards. It
    // therefore exists, and the error is EFOpenError and not the "file not found" of a missing
    // table.
    writer.Write(folder / "locked.dbf");
    ::chmod((folder / "locked.dbf").c_str(), 0);
    table.SetTableName("locked.dbf");
    EXPECT_EQ(MessageOf<dbf::EFOpenError>([&] { table.Open(); }),
              "Unable to open file \"" + (folder / "locked.dbf").string() + "\"");
    EXPECT_FALSE(table.Active());
  }
#endif
}

// The WHICH column tells which table file was opened and the Question column which memo file went
// with it, so the two choices are checked separately.
TEST(TableEngine, NamesWithoutExtensionAndCapitalMemoExtensions) {
  TempFolder folder;
  const auto bank = [](const std::string& which, const std::string& text) {
    TableWriter writer(7, {{"WHICH", 'C', 8}, {"Question", 'M'}});
    writer.AddRecord({Cell::Text(which), Cell::Memo(text)});
    return writer;
  };
  // Both tables lead to the same memo name, bank.dbt. The second Write replaces the memo file of
  // the first, which is why the table "bank" is expected to show "plain" together with the text
  // "second".
  bank("plain", "first").Write(folder / "bank");
  bank("dotted", "second").Write(folder / "bank.dbf");
  const TableWriter capitals = bank("capitals", "third");
  // The two files are written one by one to give the memo file the extension in capitals. Where
  // file names are case sensitive, no CAPS.dbt exists and the engine has to find CAPS.DBT.
  bankwriter::WriteBytes(folder / "CAPS.DBF", capitals.TableBytes());
  bankwriter::WriteBytes(folder / "CAPS.DBT", capitals.MemoBytes());

  struct Case {
    std::string name, which, text;
  };
  const Case cases[] = {{"bank", "plain", "second"},
                        {"bank.dbf", "dotted", "second"},
                        {"CAPS.DBF", "capitals", "third"}};
  for (const Case& c : cases) {
    dbf::TDbf table;
    OpenReadOnly(table, folder / c.name);
    EXPECT_EQ(TextOf(table, "WHICH"), c.which) << c.name;
    EXPECT_EQ(TextOf(table, "Question"), c.text) << c.name;
  }
}

TEST(TableEngine, SettingsWhileOpen) {
  TempFolder folder;
  TableWriter writer(7, {{"NAME", 'C', 3}});
  writer.AddRecord({Cell::Text("one")});
  writer.Write(folder / "t.dbf");
  dbf::TDbf table;
  // A level set beforehand does not survive the opening: the file is of level 7, and TableLevel
  // reports that afterwards.
  table.SetTableLevel(4);
  OpenReadOnly(table, folder / "t.dbf");
  EXPECT_EQ(table.TableLevel(), 7);

  const std::string active = "Operation cannot be performed on an active dataset";
  // Changing the folder is refused while the table is open. A table name with a folder, such as
  // "x/t.dbf", is refused as well because it would change FilePath too, while the bare name
  // "other.dbf" further down is accepted.
  EXPECT_EQ(MessageOf<dbf::EDatabaseError>([&] { table.SetFilePath("/tmp"); }), active);
  EXPECT_EQ(MessageOf<dbf::EDatabaseError>([&] { table.SetTableName("x/t.dbf"); }), active);
  EXPECT_EQ(MessageOf<dbf::EDatabaseError>([&] { table.SetTableLevel(25); }), active);
  // Neither level 7 nor level 5 raises an error on this open level 7 table, unlike level 25 above.
  table.SetTableLevel(7);
  table.SetTableLevel(5);
  table.SetTableName("other.dbf");
  EXPECT_EQ(table.TableName(), "other.dbf");

  // Opening again changes nothing; the new name is used at the next opening.
  table.Open();
  // The value still comes from t.dbf, although TableName already says "other.dbf".
  EXPECT_EQ(dbf::ValueText(table.ValueOfField("name")), "one");
  table.Close();
  EXPECT_FALSE(table.Active());
  // The two counters answer 0 on a closed table, whereas positioning and rereading throw.
  EXPECT_EQ(table.RecordTotal(), 0);
  EXPECT_EQ(table.CurrentRecordNumber(), 0);
  const std::string inactive = "Operation cannot be performed on an inactive dataset";
  EXPECT_EQ(MessageOf<dbf::EDatabaseError>([&] { table.GoToRecord(1); }), inactive);
  EXPECT_EQ(MessageOf<dbf::EDatabaseError>([&] { table.RereadCurrent(); }), inactive);
  // Closing takes the fields away, so asking for a value fails in the field lookup and not with
  // the message about an inactive dataset.
  EXPECT_EQ(MessageOf<dbf::EDatabaseError>([&] { table.ValueOfField("NAME"); }),
            "Dbf1 : Field not found : \"NAME\"");
  EXPECT_EQ(MessageOf<toolkit::Exception>([&] { table.Open(); }),
            "Open: file not found: \"" + (folder / "other.dbf").string() + "\".");
}

// Records 1 to 5 with the given ones deleted; each record's NAME is its number.
std::filesystem::path FiveRecords(const TempFolder& folder, std::vector<int> deleted) {
  TableWriter writer(7, {{"NAME", 'C', 2}});
  for (int n = 1; n <= 5; ++n) {
    const bool is_deleted = std::find(deleted.begin(), deleted.end(), n) != deleted.end();
    writer.AddRecord({Cell::Text(std::to_string(n))}, is_deleted);
  }
  // The file name holds only how many records are deleted, for example "five2.dbf" for {1, 2}.
  // Within one folder, two lists of the same length would overwrite each other's file.
  const auto path = folder / ("five" + std::to_string(deleted.size()) + ".dbf");
  writer.Write(path);
  return path;
}

// A deleted target leads forward to the next record that is not deleted, and if there is none,
// back to the nearest one before it. With 3 deleted, going to 3 gives 4. With 3, 4 and 5 deleted,
// going to 4 finds nothing ahead and gives 2. Zero means the first record, while a negative number
// or one past the end means the last, each with deleted records skipped.
TEST(TableEngine, GoToRecordFallsBackOverDeletedRecords) {
  TempFolder folder;
  struct Step {
    std::int32_t go_to;
    std::int32_t current;
  };
  const std::pair<std::vector<int>, std::vector<Step>> cases[] = {
      {{3}, {{3, 4}, {5, 5}, {9, 5}, {1, 1}, {-1, 5}, {0, 1}, {2, 2}, {3, 4}}},
      {{3, 4, 5}, {{4, 2}, {5, 2}, {0, 1}, {6, 2}, {3, 2}}},
      {{1, 2}, {{1, 3}, {0, 3}, {-7, 5}}},
  };
  for (const auto& [deleted, steps] : cases) {
    dbf::TDbf table;
    OpenReadOnly(table, FiveRecords(folder, deleted));
    // The total counts the deleted records too, so it is 5 in each case.
    EXPECT_EQ(table.RecordTotal(), 5);
    // Opening already applies the same rule: with records 1 and 2 deleted, the table starts on
    // record 3.
    EXPECT_EQ(table.CurrentRecordNumber(), deleted.front() == 1 ? 3 : 1);
    // The steps share one table, so each starts from the record where the one before it ended.
    for (const Step& step : steps) {
      table.GoToRecord(step.go_to);
      EXPECT_EQ(table.CurrentRecordNumber(), step.current) << "GoToRecord(" << step.go_to << ")";
      EXPECT_EQ(dbf::ValueText(table.ValueOfField("NAME")), std::to_string(step.current));
    }
  }
}

TEST(TableEngine, ShownDeletedRecordsArePositionedOn) {
  TempFolder folder;
  dbf::TDbf table;
  // This is set before opening, because the opening itself chooses the first record. With record 1
  // deleted and hidden, it would start on record 2.
  table.SetShowDeleted(true);
  OpenReadOnly(table, FiveRecords(folder, {1, 3}));
  EXPECT_EQ(table.CurrentRecordNumber(), 1);
  table.GoToRecord(3);
  EXPECT_EQ(table.CurrentRecordNumber(), 3);
  EXPECT_EQ(dbf::ValueText(table.ValueOfField("NAME")), "3");
}

TEST(TableEngine, AllRecordsDeletedShowsAnEmptyTable) {
  TempFolder folder;
  dbf::TDbf table;
  OpenReadOnly(table, FiveRecords(folder, {1, 2, 3, 4, 5}));
  EXPECT_EQ(table.RecordTotal(), 5);
  // Number 0 stands for no current record. Field values are then null, and GoToRecord below stays
  // at 0 without an error.
  EXPECT_EQ(table.CurrentRecordNumber(), 0);
  EXPECT_TRUE(dbf::IsNull(table.ValueOfField("NAME")));
  table.GoToRecord(3);
  EXPECT_EQ(table.CurrentRecordNumber(), 0);
  EXPECT_TRUE(table.ActiveRecordNumbers().empty());

  dbf::TDbf some;
  OpenReadOnly(some, FiveRecords(folder, {2, 5}));
  EXPECT_EQ(some.ActiveRecordNumbers(), (std::vector<std::int32_t>{1, 3, 4}));
}

// T and Y in either case mean true and a blank means null. What else is tried here, including '?',
// '0' and a zero byte, means false and not null.
TEST(TableEngine, LogicalCells) {
  const std::pair<std::string, std::string> cases[] = {
      {"T", "true"},  {"t", "true"},
      {"F", "false"}, {"N", "false"},
      {"Y", "true"},  {"y", "true"},
      {"?", "false"}, {"0", "false"},
      {" ", "null"},  {std::string(1, '\0'), "false"}};
  TableWriter writer(7, {{"A1Correct", 'L'}});
  for (const auto& [cell, expected] : cases) writer.AddRecord({Cell::Raw(cell)});
  TempFolder folder;
  writer.Write(folder / "flags.dbf");
  dbf::TDbf table;
  OpenReadOnly(table, folder / "flags.dbf");
  for (std::int32_t n = 1; n <= static_cast<std::int32_t>(std::size(cases)); ++n) {
    table.GoToRecord(n);
    const dbf::CellValue value = table.ValueOfField("a1correct");
    // The null check has to come first, because ValueFlag throws on a null value instead of
    // returning false.
    const std::string text =
        dbf::IsNull(value) ? "null" : (dbf::ValueFlag(value) ? "true" : "false");
    EXPECT_EQ(text, cases[n - 1].second) << "cell '" << cases[n - 1].first << "'";
    if (dbf::IsNull(value)) {
      EXPECT_EQ(MessageOf<dbf::EVariantTypeCastError>([&] { dbf::ValueFlag(value); }),
                "Could not convert variant of type (Null) into type (Boolean)");
      EXPECT_TRUE(table.IsNull(table.FieldByName("A1CORRECT")));
    }
  }
}

// Lookup ignores case, but error messages repeat the name as the caller wrote it.
TEST(TableEngine, FieldLookupIgnoresLetterCase) {
  TempFolder folder;
  bankwriter::Question question;
  question.text = "What?";
  question.answers = {"one", "two", "three", "four"};
  question.correct = {true, false, true, false};
  bankwriter::QuestionBank({question}).Write(folder / "bank.dbf");
  dbf::TDbf table;
  OpenReadOnly(table, folder / "bank.dbf");
  for (const char* name : {"Answer3", "ANSWER3", "answer3", "aNsWeR3"}) {
    EXPECT_EQ(TextOf(table, name), "three") << name;
    // FindField returns the table's own field object, the same pointer that Fields() holds, and
    // not a copy.
    EXPECT_EQ(table.FindField(name), table.Fields()[5].get()) << name;
  }
  EXPECT_EQ(table.FieldByName("question").FieldName(), "QUESTION");
  // FindField answers an unknown name with a null pointer. ValueOfField and FieldByName throw
  // instead, and the message starts with the name given to the table, "Dbf1" by default.
  EXPECT_EQ(table.FindField("Answer9"), nullptr);
  EXPECT_EQ(MessageOf<dbf::EDatabaseError>([&] { table.ValueOfField("Answer9"); }),
            "Dbf1 : Field not found : \"Answer9\"");
  dbf::TDbf other("Questions");
  OpenReadOnly(other, folder / "bank.dbf");
  EXPECT_EQ(MessageOf<dbf::EDatabaseError>([&] { other.FieldByName("Imagex"); }),
            "Questions : Field not found : \"Imagex\"");
}

// With a width of 10 the block number is text: blanks around it and a sign are allowed, and only
// blanks, or an empty cell, mean null. Text that is no number gives 0, such as "7x", "1 2" or ten
// zero bytes. So does 9999999999, which exceeds the 32-bit maximum of 2147483647.
TEST(TableEngine, MemoCellsGiveBlockNumbers) {
  dbf::TDbfFieldDef memo;
  memo.type_letter = 'M';
  memo.width = 10;
  const std::pair<std::string, std::optional<std::int32_t>> cases[] = {{"          ", std::nullopt},
                                                                       {"         7", 7},
                                                                       {"0000000007", 7},
                                                                       {"      7x  ", 0},
                                                                       {"   7      ", 7},
                                                                       {"  +12     ", 12},
                                                                       {"       -12", -12},
                                                                       {"9999999999", 0},
                                                                       {"  1 2     ", 0},
                                                                       {std::string(10, '\0'), 0},
                                                                       {"         0", 0},
                                                                       {"", std::nullopt}};
  for (const auto& [cell, block] : cases) {
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(cell.data()), cell.size());
    EXPECT_EQ(dbf::DecodeMemoBlock(bytes, memo, 7), block) << "'" << cell << "'";
  }
  // At level 25 a cell of width 4 holds the number in binary, low byte first, so 3, 0, 0, 0 is
  // block 3. Here zero means null, unlike the text "0" above, which gives block 0.
  dbf::TDbfFieldDef fox = memo;
  fox.width = 4;
  const std::uint8_t zero[4] = {0, 0, 0, 0};
  const std::uint8_t three[4] = {3, 0, 0, 0};
  EXPECT_EQ(dbf::DecodeMemoBlock(zero, fox, 25), std::nullopt);
  EXPECT_EQ(dbf::DecodeMemoBlock(three, fox, 25), 3);
}

// A blank cell is null, while block number 0 and a stored memo without text both give an empty
// string. Callers can tell "no memo" from "empty memo" only through IsNull.
TEST(TableEngine, NullMemoAndEmptyMemo) {
  TempFolder folder;
  TableWriter writer(7, {{"Question", 'M'}});
  writer.AddRecord({Cell::Blank()});
  writer.AddRecord({Cell::Raw("         0")});
  writer.AddRecord({Cell::Memo("")});
  writer.Write(folder / "t.dbf");
  dbf::TDbf table;
  OpenReadOnly(table, folder / "t.dbf");
  const dbf::CellValue blank = table.ValueOfField("Question");
  EXPECT_TRUE(dbf::IsNull(blank));
  EXPECT_EQ(MessageOf<dbf::EVariantTypeCastError>([&] { dbf::ValueText(blank); }),
            "Could not convert variant of type (Null) into type (String)");
  for (std::int32_t n : {2, 3}) {
    table.GoToRecord(n);
    EXPECT_EQ(TextOf(table, "Question"), "") << n;
  }
}

TEST(TableEngine, OtherCellTypes) {
  TableWriter writer(7, {{"S", 'C', 6},
                         {"N", 'N', 6},
                         {"F", 'N', 6, 2},
                         {"D", 'D'},
                         {"I", 'I'},
                         {"O", 'O'},
                         {"T", 'T'}});
  writer.AddRecord({Cell::Text("ab"), Cell::Text("-42"), Cell::Text("3.50"), Cell::Text("19000101"),
                    Cell::Raw(std::string("\x80\0\0\x07", 4)),
                    Cell::Raw(std::string("\xBF\xF8\0\0\0\0\0\0", 8)),
                    Cell::Text("18991231120000")});
  writer.AddRecord({Cell::Blank(), Cell::Blank(), Cell::Text("x"), Cell::Text("2024-1-1"),
                    Cell::Raw(std::string("\x7F\xFF\xFF\xFF", 4)),
                    Cell::Raw(std::string("\x3F\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8))});
  TempFolder folder;
  writer.Write(folder / "t.dbf");
  dbf::TDbf table;
  OpenReadOnly(table, folder / "t.dbf");
  // std::get throws when the variant holds another type, so these lines check the chosen type
  // along with the value. N without decimals gives an integer, F with two decimals a double.
  EXPECT_EQ(std::get<std::string>(table.ValueOfField("S")), "ab");
  EXPECT_EQ(std::get<std::int64_t>(table.ValueOfField("N")), -42);
  EXPECT_DOUBLE_EQ(std::get<double>(table.ValueOfField("F")), 3.5);
  EXPECT_DOUBLE_EQ(std::get<dbf::CellDateTime>(table.ValueOfField("D")).days_since_1899, 2);
  EXPECT_EQ(std::get<std::int64_t>(table.ValueOfField("I")), 7);
  EXPECT_DOUBLE_EQ(std::get<double>(table.ValueOfField("O")), 1.5);
  EXPECT_DOUBLE_EQ(std::get<dbf::CellDateTime>(table.ValueOfField("T")).days_since_1899, 1.5);
  // The text is made from the number and not from the cell, so "3.50" comes out as "3.5".
  EXPECT_EQ(dbf::ValueText(table.ValueOfField("F")), "3.5");
  table.GoToRecord(2);
  for (const char* name : {"S", "N", "F", "D", "T"}) {
    EXPECT_TRUE(dbf::IsNull(table.ValueOfField(name))) << name;
  }
  EXPECT_EQ(std::get<std::int64_t>(table.ValueOfField("I")), -1);
  EXPECT_LT(std::get<double>(table.ValueOfField("O")), 0);
}

// Several links write into one log, which makes the order between them visible. The log is held by
// reference and must outlive the links.
class RecordingLink : public dbf::TDataLink {
 public:
  RecordingLink(std::string name, std::vector<std::string>& log) : name_(name), log_(log) {}
  void ActiveChanged(bool active) override {
    log_.push_back(name_ + (active ? " open" : " closed"));
  }
  void RecordChanged() override {
    log_.push_back(name_ + " record");
    // The entry is logged before the throw, so a failing call still shows up in the log.
    if (throw_on_record) throw toolkit::Exception("link failed");
  }
  bool throw_on_record = false;

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

TEST(TableEngine, LinksFollowTheCurrentRecord) {
  TempFolder folder;
  const auto path = FiveRecords(folder, {});
  std::vector<std::string> log;
  RecordingLink first("first", log);
  RecordingLink second("second", log);
  // Declared after the links, the table is destroyed before them and never holds pointers to links
  // that are gone.
  dbf::TDbf table;
  table.Subscribe(&first);
  table.Subscribe(&second);
  // Subscribing the same link again has no effect: "first" appears once per event in the log.
  table.Subscribe(&first);
  OpenReadOnly(table, path);
  table.GoToRecord(2);
  table.GoToRecord(2);  // the current record: nothing happens
  // Rereading notifies the links although the record number stays the same, since the contents may
  // have changed. The six entries are two for the opening, two for the move to record 2 and two
  // for this call. Opening sends no record notification of its own.
  table.RereadCurrent();
  EXPECT_EQ(log, (std::vector<std::string>{"first open", "second open", "first record",
                                           "second record", "first record", "second record"}));

  log.clear();
  // The calls nest, so it takes two EnableControls to end the silence. The moves to 3 and 4 in
  // between are then reported as one change, and a pair without a move reports nothing.
  table.DisableControls();
  table.DisableControls();
  table.GoToRecord(3);
  table.GoToRecord(4);
  table.EnableControls();
  EXPECT_TRUE(log.empty());
  table.EnableControls();
  EXPECT_EQ(log, (std::vector<std::string>{"first record", "second record"}));
  log.clear();
  table.DisableControls();
  table.EnableControls();
  EXPECT_TRUE(log.empty());

  // An exception from a link reaches the caller and ends the round, so "second" is not told. The
  // move itself stands, because the table is on record 5 before the links hear of it.
  first.throw_on_record = true;
  EXPECT_THROW(table.GoToRecord(5), toolkit::Exception);
  EXPECT_EQ(log, (std::vector<std::string>{"first record"}));
  EXPECT_EQ(table.CurrentRecordNumber(), 5);

  log.clear();
  // One call removes the link for good, even though it was subscribed twice.
  table.Unsubscribe(&first);
  table.Close();
  EXPECT_EQ(log, (std::vector<std::string>{"second closed"}));
  table.Unsubscribe(&second);
}

// A header that states 100 records over a file holding 90, with the index flag set and no
// index file: read-only opening leaves every byte as it was; a writable one mends the header.
TEST(TableEngine, HeaderWriteBackOnlyWhenWritable) {
  TableWriter writer(7, {{"NAME", 'C', 3}});
  // The names run from "0" to "89", so record 90 holds "89".
  for (int i = 0; i < 90; ++i) writer.AddRecord({Cell::Text(std::to_string(i))});
  Bytes bytes = writer.TableBytes();
  // The record count starts at byte 4, low byte first. Both 100 and 90 fit into that one byte, so
  // the other bytes of the count can stay as they are.
  bytes[4] = 100;
  bytes[28] = 1;
  TempFolder folder;
  const auto path = folder / "t.dbf";
  bankwriter::WriteBytes(path, bytes);

  dbf::TDbf read_only;
  OpenReadOnly(read_only, path);
  EXPECT_EQ(read_only.RecordTotal(), 90);
  read_only.GoToRecord(90);
  EXPECT_EQ(dbf::ValueText(read_only.ValueOfField("NAME")), "89");
  read_only.Close();
  EXPECT_EQ(dbf_test::ReadFileBytes(path), bytes);

  // SetReadOnly is not called, which leaves the table writable. Opening and closing it is enough
  // to mend the header, without any change to a record.
  dbf::TDbf writable;
  writable.SetFilePath(folder.path().string());
  writable.SetTableName("t.dbf");
  writable.Open();
  writable.Close();
  const Bytes mended = dbf_test::ReadFileBytes(path);
  const platform::LocalTime today = platform::LocalTimeNow();
  // The header stores the date of the last change in three bytes, with the year counted from 1900,
  // so 2024 would be 124.
  EXPECT_EQ(mended[1], today.year - 1900);
  EXPECT_EQ(mended[2], today.month);
  EXPECT_EQ(mended[3], today.day);
  EXPECT_EQ(mended[4], 90);
  EXPECT_EQ(mended[28], 0);
  EXPECT_EQ(mended.size(), bytes.size());
  EXPECT_EQ(mended.back(), 0x1A);
  // Only the first 32 bytes may change. Field descriptors, records and the end-of-file byte have
  // to be the same as before.
  EXPECT_TRUE(std::equal(bytes.begin() + 32, bytes.end(), mended.begin() + 32));
}

TEST(TableEngine, PositioningOnTheCurrentRecordReadsNothing) {
  TempFolder folder;
  const auto path = FiveRecords(folder, {});
  dbf_test::ReadCounter counter;
  dbf::TDbf table("Dbf1", counter);
  OpenReadOnly(table, path);
  // Opening has read from the file already, so the count starts afresh here.
  counter.reads = 0;
  table.GoToRecord(1);
  EXPECT_EQ(counter.reads, 0);
  // Without a sequential scan, a move costs exactly one read. RereadCurrent below reads again even
  // though the record is already in memory.
  table.GoToRecord(4);
  EXPECT_EQ(counter.reads, 1);
  table.RereadCurrent();
  EXPECT_EQ(counter.reads, 2);
}

}  // namespace
