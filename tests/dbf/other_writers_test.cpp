// SPDX-License-Identifier: GPL-3.0-or-later
// Tables in the layouts that other dBase programs write: memo block lengths as dBase III and
// dBase IV store them, wide and NUL-padded numbers, dBase 7 and Harbour timestamps, Visual FoxPro 9
// varchar, varbinary and blob fields with their _NullFlags, field types of other programs, and
// field names in double-byte code pages.
#include <gtest/gtest.h>

#include <cmath>
#include <span>

#include "bankwriter/bank_writer.h"
#include "dbf/blob_stream.h"
#include "dbf/dbf.h"
#include "dbf/dbf_file.h"
#include "dbf/table_fixture.h"

namespace {

using bankwriter::Cell;
using bankwriter::FieldSpec;
using bankwriter::MemoLayout;
using bankwriter::TableWriter;
using dbf_test::OpenReadOnly;
using dbf_test::TempFolder;
using dbf_test::TextOf;

// Apart from one test that opens a ready-made table from the fixtures folder, the tests have
// TableWriter imitate another program by setting the version byte, language driver, memo layout or
// field types, then open the result through dbf::TDbf. Most compare values as text through Shown
// or dbf::ValueText, while the two timestamp tests share ExpectTimestampsRead and compare day
// numbers. Cases run in loops, and a scope trace names the failing one where the check itself does
// not.
const std::string kExternal = std::string(ZORVIK_FIXTURES_DIR) + "/dbf-external/";
constexpr std::uint8_t kNullable = TableWriter::kNullable;

// Letters repeat every 26 bytes, so a value fetched from the wrong block offset differs from the
// expected text instead of matching by chance.
std::string Repeated(std::size_t size) {
  std::string text;
  for (std::size_t i = 0; i < size; ++i) text.push_back(static_cast<char>('a' + i % 26));
  return text;
}

// "null", or the value as text.
std::string Shown(const dbf::CellValue& value) {
  // Null is tested first so that it stays distinct from an empty value, which gives "". A field
  // holding the word null would look the same, so no case uses one.
  return dbf::IsNull(value) ? "null" : dbf::ValueText(value);
}

// The header word and the real block length are separate because they may disagree: the writer
// stores the first, and the reader must arrive at the second.
struct BlockCase {
  const char* what;
  int level;
  std::optional<std::uint8_t> version;  // nullopt: the writer's for the level
  std::uint8_t language_driver;
  std::uint16_t header_word;  // bytes 20-21 of the memo file
  MemoLayout layout;
  std::uint32_t block_length;  // the length the file's writer laid its values out in
};

TEST(OtherWriters, MemoBlockLengthAsTheWriterMeantIt) {
  // Version 0x83 means 512 whatever the word says, so a word of 64 is ignored, and a language
  // driver doesn't change that. For 0x8B, 0xCB and level 7 the word counts, and 0 stands for 512.
  // The level passed to the writer doesn't settle it: two of the 0x8B cases start from level 3.
  const BlockCase cases[] = {
      {"dBase III, word 0", 3, 0x83, 0, 0, MemoLayout::kTerminated, 512},
      {"dBase III ignores its word", 3, 0x83, 0, 64, MemoLayout::kTerminated, 512},
      {"0x83 with a language driver, word 0", 4, 0x83, 0x57, 0, MemoLayout::kTerminated, 512},
      {"dBase IV 0x8B without driver, 1024", 3, 0x8B, 0, 1024, MemoLayout::kCounted, 1024},
      {"dBase IV 0x8B without driver, word 0", 3, 0x8B, 0, 0, MemoLayout::kCounted, 512},
      {"dBase IV SQL 0xCB without driver, 64", 3, 0xCB, 0, 64, MemoLayout::kCounted, 64},
      {"dBase IV 0x8B with driver, 1024", 4, std::nullopt, 0x57, 1024, MemoLayout::kCounted, 1024},
      {"level 7, word 0", 7, std::nullopt, 0, 0, MemoLayout::kCounted, 512},
  };
  // 600 bytes pass one 512-byte block and 2100 pass two of 1024, so the records after them sit at
  // higher block numbers, where a wrong block length leads to the wrong bytes.
  const std::vector<std::string> values = {"abc", Repeated(600), Repeated(2100), ""};
  TempFolder folder;
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.what);
    TableWriter writer(c.level, {{"TEXT", 'M'}});
    if (c.version) writer.SetVersionByte(*c.version);
    writer.SetLanguageDriver(c.language_driver);
    writer.SetBlockLength(c.header_word);
    writer.SetMemoLayout(c.layout);
    for (const std::string& value : values) writer.AddRecord({Cell::Memo(value)});
    // Appended piece by piece: GCC 12 at -O3 takes "t" + std::string for an overlapping copy.
    std::string name = "t";
    name += std::to_string(&c - cases);
    name += ".dbf";
    const auto path = folder / name;
    writer.Write(path);

    dbf::TDbfFile file;
    // The block length is checked on the file object itself, so a wrong one is reported directly
    // and not only through garbled values.
    file.Open(path.string(), true, false);
    EXPECT_EQ(file.MemoFile()->BlockLength(), c.block_length);
    dbf::TDbf table;
    OpenReadOnly(table, path);
    for (std::size_t i = 0; i < values.size(); ++i) {
      table.GoToRecord(static_cast<std::int32_t>(i + 1));
      EXPECT_EQ(TextOf(table, "TEXT"), values[i]) << "record " << i + 1;
    }
  }
}

TEST(OtherWriters, NumbersAreReadOverTheirWholeWidth) {
  struct NumberCase {
    int width;
    int decimals;
    std::string cell;
    std::string expected;
  };
  // -9000000000000000001 must keep its last digit, which a double would lose. The 24-digit number
  // is too big for 64 bits and comes back in floating-point form. Zero bytes after the digits
  // count as padding, but one between digits makes the value null, as does a stray letter. That
  // literal is split because \0 followed by 34 would be read as the single octal escape \034.
  const NumberCase cases[] = {
      {25, 0, "12345", "12345"},
      {25, 0, "-9000000000000000001", "-9000000000000000001"},
      {25, 2, "-1234.56", "-1234.56"},
      {30, 0, "123456789012345678901234", "1.2345678901234569e+23"},
      {25, 0, "12x45", "null"},
      {25, 0, "", "null"},
      {20, 0, "42", "42"},
      {10, 0, std::string("1234\0\0\0\0\0\0", 10), "1234"},
      {10, 2, std::string("  -12.50\0\0", 10), "-12.5"},
      {10, 0, std::string(10, '\0'), "null"},
      {10, 0,
       std::string("12\0"
                   "34\0\0\0\0\0",
                   10),
       "null"},
  };
  TempFolder folder;
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.cell);
    // AFTER lies directly behind the number, so a wrong field width would spoil "ok" as well.
    TableWriter writer(7, {{"AMOUNT", 'N', c.width, c.decimals}, {"AFTER", 'C', 2}});
    writer.AddRecord({Cell::Text(c.cell), Cell::Text("ok")});
    writer.Write(folder / "numbers.dbf");
    dbf::TDbf table;
    OpenReadOnly(table, folder / "numbers.dbf");
    EXPECT_EQ(Shown(table.ValueOfField("AMOUNT")), c.expected);
    EXPECT_EQ(Shown(table.ValueOfField("AFTER")), "ok");
  }
}

// Day 0 is 1899-12-30, which makes 1900-01-01 day 2; the fraction is the time of day, so noon adds
// 0.5.
struct TimestampCase {
  std::string cell;
  double days_since_1899;  // NAN: null
};

// Writes each case as a record of the one timestamp field WHEN of `writer`'s table at `path` and
// expects it read back as its day, or as null.
void ExpectTimestampsRead(TableWriter writer, const std::filesystem::path& path,
                          std::span<const TimestampCase> cases) {
  // The writer was passed by value, so the records added here don't show up in the caller's
  // object.
  for (const TimestampCase& c : cases) writer.AddRecord({Cell::Raw(c.cell)});
  writer.Write(path);
  dbf::TDbf table;
  OpenReadOnly(table, path);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    table.GoToRecord(static_cast<std::int32_t>(i + 1));
    const dbf::CellValue value = table.ValueOfField("WHEN");
    // NAN is unequal to everything, itself included, so the null cases have to be picked out with
    // isnan.
    if (std::isnan(cases[i].days_since_1899)) {
      EXPECT_TRUE(dbf::IsNull(value)) << i;
    } else {
      // This has to be an ASSERT: std::get on another alternative would throw. It leaves only this
      // helper, not the test that called it.
      ASSERT_TRUE(std::holds_alternative<dbf::CellDateTime>(value)) << i;
      EXPECT_DOUBLE_EQ(std::get<dbf::CellDateTime>(value).days_since_1899, cases[i].days_since_1899)
          << i;
    }
  }
}

TEST(OtherWriters, Dbase7Timestamps) {
  // The bytes of 1900-01-01T00:00:00: 693596 days of milliseconds.
  const std::string worked_example("\x42\xCB\x40\x62\xAA\x88\x00\x00", 8);
  // The cell is a double stored high byte first. Checking the helper against fixed bytes keeps the
  // cases below from resting on the helper alone.
  EXPECT_EQ(bankwriter::TimestampCell(1900, 1, 1, 0, 0, 0), worked_example);
  // The stored day count is 693594 above the expected one: 693596 gives 2, and day 1, the first of
  // year 1, gives -693593. Eight zero bytes mean null, not a date.
  const TimestampCase cases[] = {
      {worked_example, 2.0},
      {bankwriter::TimestampCell(1899, 12, 30, 0, 0, 0), 0.0},
      {bankwriter::TimestampCell(2024, 2, 29, 12, 0, 0), 45351.5},
      {bankwriter::TimestampCell(1, 1, 1, 0, 0, 0), -693593.0},
      {std::string(8, '\0'), NAN},
  };
  TempFolder folder;
  ExpectTimestampsRead(TableWriter(7, {{"WHEN", '@'}}), folder / "times.dbf", cases);
}

// Harbour writes @ outside dBase 7 as Visual FoxPro writes T: a little-endian Julian day
// number, then the little-endian milliseconds since midnight.
TEST(OtherWriters, HarbourTimestampsOutsideDbase7) {
  // AD D9 24 00 is day 2415021 and 18 58 26 05 is 86399000 ms. Day 0 of the expected values is
  // Julian day 2415019, which gives 2 and 86399/86400; spring_day's 2458934 gives 43915 in the
  // same way.
  const std::string first_day("\xAD\xD9\x24\x00\x18\x58\x26\x05", 8);
  const std::string spring_day("\x36\x85\x25\x00\xB8\xEF\xC2\x03", 8);
  EXPECT_EQ(bankwriter::JulianTimestampCell(1900, 1, 1, 23, 59, 59), first_day);
  EXPECT_EQ(bankwriter::JulianTimestampCell(2020, 3, 25, 17, 31, 47), spring_day);
  const TimestampCase cases[] = {
      {first_day, 2.0 + 86399.0 / 86400.0},
      {spring_day, 43915.0 + (17 * 3600 + 31 * 60 + 47) / 86400.0},
      {std::string(8, '\0'), NAN},
  };
  struct VersionCase {
    int level;
    std::uint8_t version;
  };
  // The same cells must read alike under all three version bytes, so the choice between the two
  // timestamp forms can't hang on a single one.
  const VersionCase versions[] = {{3, 0x03}, {25, 0x30}, {25, 0xF5}};
  TempFolder folder;
  for (const VersionCase& version : versions) {
    SCOPED_TRACE(static_cast<int>(version.version));
    TableWriter writer(version.level, {{"WHEN", '@'}});
    writer.SetVersionByte(version.version);
    ExpectTimestampsRead(std::move(writer),
                         folder / ("times" + std::to_string(version.version) + ".dbf"), cases);
  }
}

// A Visual FoxPro 9 table: varchar and varbinary values shorter than their cells have their
// length marked in _NullFlags, null-capable fields their null bit; blobs are in the memo file.
TEST(OtherWriters, VisualFoxPro9Fields) {
  // Nullable and ordinary fields are mixed, so the bits in _NullFlags don't line up with the field
  // numbers, and a reader that counted one bit per field would go wrong.
  const std::vector<FieldSpec> fields = {
      {"NAME", 'V', 10},
      {"CODE", 'V', 4, 0, kNullable},
      {"RAW", 'Q', 6},
      {"PIC", 'W'},
      {"NOTE", 'M', 0, 0, kNullable},
      {"COUNT", 'I', 4, 0, kNullable},
      {"FLAG", 'L', 1, 0, kNullable},
  };
  const std::string count_7("\x07\0\0\0", 4);
  // The second record's NAME and RAW fill their cells, while the others are shorter. RAW in the
  // first record ends in a zero byte that belongs to the value and may not be trimmed as padding.
  // A blank PIC is expected to be null even though the field isn't nullable, whereas an empty memo
  // gives empty text.
  const std::vector<std::vector<Cell>> records = {
      {Cell::Text("Ann"), Cell::Text("ABCD"), Cell::Text(std::string("\x01\0", 2)),
       Cell::Memo(std::string("\x89PNG\0", 5)), Cell::Memo("a note"), Cell::Raw(count_7),
       Cell::Flag(true)},
      {Cell::Text("0123456789"), Cell::Null(), Cell::Text("\xFF\xFE\xFD\xFC\xFB\xFA"),
       Cell::Blank(), Cell::Null(), Cell::Null(), Cell::Null()},
      {Cell::Text(""), Cell::Text("x"), Cell::Text(""), Cell::Memo(""), Cell::Memo(""),
       Cell::Raw(count_7), Cell::Raw("N")},
  };
  // Per record: NAME, CODE, RAW, PIC, NOTE, COUNT, FLAG.
  const std::vector<std::vector<std::string>> expected = {
      {"Ann", "ABCD", std::string("\x01\0", 2), std::string("\x89PNG\0", 5), "a note", "7", "True"},
      {"0123456789", "null", "\xFF\xFE\xFD\xFC\xFB\xFA", "null", "null", "null", "null"},
      {"", "x", "", "", "", "7", "False"},
  };
  // Varchar and null bits must be understood under all three version bytes, not just under 0x32.
  for (const std::uint8_t version : {0x32, 0x30, 0x31}) {
    SCOPED_TRACE(static_cast<int>(version));
    TableWriter writer(25, fields);
    writer.SetVersionByte(version);
    for (const auto& cells : records) writer.AddRecord(cells);
    TempFolder folder;
    writer.Write(folder / "vfp.dbf");
    dbf::TDbf table;
    OpenReadOnly(table, folder / "vfp.dbf");
    EXPECT_EQ(table.TableLevel(), 25);
    EXPECT_EQ(table.FieldByName("NAME").DataType(), dbf::ftString);
    EXPECT_EQ(table.FieldByName("RAW").DataType(), dbf::ftBytes);
    EXPECT_EQ(table.FieldByName("PIC").DataType(), dbf::ftBlob);
    EXPECT_NE(table.FindField("_NullFlags"), nullptr);
    for (std::size_t r = 0; r < records.size(); ++r) {
      table.GoToRecord(static_cast<std::int32_t>(r + 1));
      for (std::size_t f = 0; f < expected[r].size(); ++f) {
        const dbf::TField& field = table.FieldByName(fields[f].name);
        EXPECT_EQ(Shown(table.FieldValue(field)), expected[r][f])
            << "record " << r + 1 << " " << fields[f].name;
        // IsNull has to agree with the value read; in particular, the empty strings of the third
        // record are not null.
        EXPECT_EQ(table.IsNull(field), expected[r][f] == "null")
            << "record " << r + 1 << " " << fields[f].name;
      }
    }
    table.GoToRecord(1);
    const dbf::TBlobHandle picture = table.OpenValueStream(table.FieldByName("PIC"));
    // The five bytes are 89, "PNG" and a closing zero, which the stream must count too.
    EXPECT_EQ(picture->Size(), 5u);
  }
}

TEST(OtherWriters, RealVisualFoxPro9Varchar) {
  dbf::TDbf table;
  OpenReadOnly(table, kExternal + "dbase_32.dbf");
  EXPECT_EQ(table.TableLevel(), 25);
  // An ASSERT, because the next line indexes the list.
  ASSERT_EQ(table.Fields().size(), 2u);
  EXPECT_EQ(table.Fields()[0]->DataType(), dbf::ftString);
  EXPECT_EQ(table.RecordTotal(), 1);
  EXPECT_EQ(dbf::ValueText(table.ValueOfField("name")), "Bad Meets Evil");
}

// A field of another program's type opens as its raw bytes; the fields the program reads are
// unaffected.
TEST(OtherWriters, UnknownFieldTypesGiveTheirBytes) {
  struct UnknownCase {
    int level;
    char letter;
  };
  // Whether a letter is known depends on the level: V is unknown here at level 4, yet it is a
  // varchar in the level 25 table above.
  for (const UnknownCase c :
       {UnknownCase{7, 'X'}, UnknownCase{3, '+'}, UnknownCase{4, 'V'}, UnknownCase{25, 'P'}}) {
    SCOPED_TRACE(std::string(1, c.letter) + " at level " + std::to_string(c.level));
    std::vector<FieldSpec> fields = bankwriter::QuestionFields();
    // EXTRA goes in right after the question, so a wrong width for it would shift all the answers
    // that follow.
    fields.insert(fields.begin() + 1, {"EXTRA", c.letter, 5});
    if (c.level == 25) {
      for (FieldSpec& field : fields) {
        // At level 25 the binary fields are given the blob type W in place of B.
        if (field.type == 'B') field.type = 'W';
      }
    }
    TableWriter writer(c.level, fields);
    // Cells are matched to fields by position, so this list must follow the order of fields, with
    // EXTRA second. The loop then adds an answer and its flag four times, and only the third flag
    // is true.
    std::vector<Cell> cells = {Cell::Memo("Capital of France?"),
                               Cell::Raw(std::string("\x01 b\0c", 5))};
    for (int i = 0; i < 4; ++i) {
      cells.push_back(Cell::Memo("answer " + std::to_string(i + 1)));
      cells.push_back(Cell::Flag(i == 2));
    }
    writer.AddRecord(cells);
    TempFolder folder;
    writer.Write(folder / "bank.dbf");
    dbf::TDbf table;
    OpenReadOnly(table, folder / "bank.dbf");
    EXPECT_EQ(table.FieldByName("EXTRA").DataType(), dbf::ftUnknown);
    // The value comes back with its control byte, space and zero byte intact, and the lookup
    // ignores the case of the name.
    EXPECT_EQ(dbf::ValueText(table.ValueOfField("Extra")), std::string("\x01 b\0c", 5));
    EXPECT_EQ(dbf::ValueText(table.ValueOfField("Question")), "Capital of France?");
    EXPECT_EQ(dbf::ValueText(table.ValueOfField("Answer3")), "answer 3");
    EXPECT_TRUE(dbf::ValueFlag(table.ValueOfField("A3Correct")));
  }
}

// Upper case touches ASCII letters only, and never the second byte of a double-byte character.
TEST(OtherWriters, FieldNamesInDoubleByteCodePages) {
  struct NameCase {
    const char* what;
    std::uint8_t language_driver;
    std::string stored;
    std::string engine_name;
  };
  // The second bytes 72, 71, 61 and 65 are the codes of r, q, a and e. Upper-casing byte by byte
  // would turn A6 72 into A6 52, a different character, while the ASCII letters around such pairs
  // do change. In 1251 each character is a single byte, and those above ASCII stay as stored.
  const NameCase cases[] = {
      {"Big5 (950)", 0x78, "\xA6\x57\xA6\x72", "\xA6\x57\xA6\x72"},
      {"Big5 after ASCII", 0x78, "id\xB9\x71", "ID\xB9\x71"},
      {"GBK (936)", 0x7A, "a\x81\x61z", "A\x81\x61Z"},
      {"Shift-JIS (932)", 0x13, "\x83\x65x", "\x83\x65X"},
      {"1251", 0xC9, "\xE8\xEC\xFFname", "\xE8\xEC\xFFNAME"},
      {"no code page", 0, "name", "NAME"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.what);
    TableWriter writer(25, {{c.stored, 'C', 3}});
    writer.SetLanguageDriver(c.language_driver);
    writer.AddRecord({Cell::Text("abc")});
    TempFolder folder;
    writer.Write(folder / "names.dbf");
    dbf::TDbf table;
    OpenReadOnly(table, folder / "names.dbf");
    ASSERT_EQ(table.Fields().size(), 1u);
    EXPECT_EQ(table.Fields()[0]->FieldName(), c.engine_name);
    // The field must be found under the name as stored and under its upper-cased form, so lookup
    // has to follow the same double-byte rule.
    EXPECT_EQ(dbf::ValueText(table.ValueOfField(c.stored)), "abc");
    EXPECT_EQ(dbf::ValueText(table.ValueOfField(c.engine_name)), "abc");
  }
}

}  // namespace
