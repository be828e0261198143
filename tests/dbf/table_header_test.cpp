// SPDX-License-Identifier: GPL-3.0-or-later
// The table file: version byte and level, field descriptors, type letters, record layout and
// count, code pages, level 7 field properties, null flags.
#include <gtest/gtest.h>

#include <filesystem>

#include "bankwriter/bank_writer.h"
#include "dbf/code_page.h"
#include "dbf/dbf.h"
#include "dbf/dbf_file.h"
#include "dbf/field_def.h"
#include "dbf/table_fixture.h"

namespace {

using bankwriter::Bytes;
using bankwriter::Cell;
using bankwriter::FieldSpec;
using bankwriter::TableWriter;
using dbf_test::OpenReadOnly;
using dbf_test::TempFolder;

// Stores the low byte first and drops anything above 16 bits: 293 is 0x0125 and becomes 25 01. The
// vector must already reach to at + 1, as nothing is appended.
void PutFixed16LE(Bytes& bytes, std::size_t at, std::uint32_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// A file of the same name is replaced, so a loop that keeps the default name works on one file
// with changing contents.
std::filesystem::path WriteTable(const TempFolder& folder, const Bytes& bytes,
                                 const std::string& name = "t.dbf") {
  const auto path = folder / name;
  bankwriter::WriteBytes(path, bytes);
  return path;
}

std::string Numbered(const char* prefix, int number) {
  std::string text(prefix);
  text += std::to_string(number);
  return text;
}

// What opening gives: the level, or the message of the error.
std::string OpenOutcome(const std::filesystem::path& path) {
  // The level is set to 25 up front so that a reported level 3, 4 or 7 can only come from the
  // file. Only EDbfError becomes text; an exception of another type goes on to the test.
  dbf::TDbf table;
  table.SetTableLevel(25);
  try {
    OpenReadOnly(table, path);
    return "level " + std::to_string(table.TableLevel());
  } catch (const dbf::EDbfError& error) {
    return error.what();
  }
}

// The writer's level fixes the layout of the field descriptors, while version and language_driver
// are put over bytes 0 and 29 of the finished file. Version and layout have to fit together for
// the file to open.
struct VersionCase {
  int writer_level;
  std::uint8_t version;
  std::uint8_t language_driver;
  std::string outcome;
};

// Versions 0x03 and 0x8B are level 3 when byte 29 is zero and level 4 when it is not. Extra high
// bits, as in 0x83 or 0x43, do not change the level. The level 25 versions cannot be told by their
// low bits: 0x30 is accepted but 0x38 is not.
TEST(TableHeader, VersionByteSelectsTheLevel) {
  const VersionCase cases[] = {
      {3, 0x03, 0x00, "level 3"},           {3, 0x03, 0x57, "level 4"},
      {3, 0x83, 0x00, "level 3"},           {3, 0x8B, 0x00, "level 3"},
      {3, 0x8B, 0x57, "level 4"},           {3, 0x43, 0x00, "level 3"},
      {7, 0x04, 0x00, "level 7"},           {7, 0x8C, 0x00, "level 7"},
      {25, 0xF5, 0x00, "level 25"},         {25, 0x30, 0x00, "level 25"},
      {25, 0x31, 0x00, "level 25"},         {25, 0x02, 0x00, "level 25"},
      {25, 0x32, 0x00, "level 25"},         {3, 0x01, 0x00, "Invalid DBF file."},
      {3, 0x00, 0x00, "Invalid DBF file."}, {3, 0x06, 0x00, "Invalid DBF file."},
      {3, 0x87, 0x00, "Invalid DBF file."}, {3, 0x38, 0x00, "Invalid DBF file."},
  };
  TempFolder folder;
  for (const VersionCase& c : cases) {
    TableWriter writer(c.writer_level, {{"NAME", 'C', 4}});
    writer.AddRecord({Cell::Text("abcd")});
    Bytes bytes = writer.TableBytes();
    bytes[0] = c.version;
    bytes[29] = c.language_driver;
    EXPECT_EQ(OpenOutcome(WriteTable(folder, bytes)), c.outcome)
        << "version " << int{c.version} << " byte 29 " << int{c.language_driver};
  }
}

TEST(TableHeader, DescriptorLoopStopsAtTheTerminatorOrTheLimit) {
  TempFolder folder;
  const std::vector<FieldSpec> three = {{"A", 'C', 1}, {"B", 'C', 1}, {"C", 'C', 1}};

  // Level 7: three descriptors and the terminator, header room for many more.
  TableWriter level7(7, three);
  // The tail follows the terminator and is as long as five more descriptors of 48 bytes. The
  // header length alone would allow them, so only the terminator ends the loop at three.
  level7.SetHeaderTail(Bytes(48 * 5, 0));
  dbf::TDbf table7;
  OpenReadOnly(table7, WriteTable(folder, level7.TableBytes(), "seven.dbf"));
  EXPECT_EQ(table7.Fields().size(), 3u);

  // A header length with room for two descriptors takes two, whatever follows.
  Bytes cut = TableWriter(3, three).TableBytes();
  // The new length of 97 is made up of 32 bytes of main header, two descriptors of 32 bytes and
  // one byte for the terminator. The third descriptor is still in the file but lies beyond that
  // length.
  PutFixed16LE(cut, 8, 32 + 2 * 32 + 1);
  dbf::TDbf table_cut;
  OpenReadOnly(table_cut, WriteTable(folder, cut, "cut.dbf"));
  EXPECT_EQ(table_cut.Fields().size(), 2u);

  // A descriptor area that begins with the terminator holds no fields.
  TableWriter none(3, {});
  // A record without fields is just its deletion flag, one byte long. The count follows from the
  // file size, so an end-of-file byte would pass for a second record.
  none.SetEndOfFileMarker(false);
  none.AddRecord({});
  dbf::TDbf table_none;
  OpenReadOnly(table_none, WriteTable(folder, none.TableBytes(), "none.dbf"));
  EXPECT_TRUE(table_none.Fields().empty());
  EXPECT_EQ(table_none.RecordTotal(), 1);
}

// Each case spoils a single byte of a table that is otherwise well formed, so the rejection can
// only come from that byte.
TEST(TableHeader, MalformedDescriptorsAreRejected) {
  struct Case {
    const char* what;
    int level;
    std::size_t patch_at;  // from the first descriptor
    std::uint8_t byte;
  };
  const Case cases[] = {
      {"empty name", 3, 0, 0x00},  {"type 0x01", 3, 11, 0x01},
      {"type space", 3, 11, ' '},  {"type 0xFF at level 7", 7, 32, 0xFF},
      {"type 0x00", 25, 11, 0x00},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    Bytes bytes = TableWriter(c.level, {{"NAME", 'C', 4}}).TableBytes();
    // The first descriptor starts at byte 68 in level 7 and at byte 32 in the other levels. The
    // type letter also sits elsewhere: at offset 32 of a level 7 descriptor, at offset 11
    // otherwise.
    bytes[(c.level == 7 ? 68 : 32) + c.patch_at] = c.byte;
    EXPECT_EQ(OpenOutcome(WriteTable(folder, bytes)), "Invalid DBF file.") << c.what;
  }
}

TEST(TableHeader, ZeroHeaderOrRecordLengthOpensEmpty) {
  TempFolder folder;
  // Byte 8 holds the header length and byte 10 the record length. If either is zero, the table
  // opens without fields or records instead of failing, even though the file contains both.
  for (const std::size_t offset : {8u, 10u}) {
    TableWriter writer(3, {{"NAME", 'C', 4}});
    writer.AddRecord({Cell::Text("abcd")});
    Bytes bytes = writer.TableBytes();
    PutFixed16LE(bytes, offset, 0);
    dbf::TDbf table;
    OpenReadOnly(table, WriteTable(folder, bytes));
    EXPECT_TRUE(table.Fields().empty());
    EXPECT_EQ(table.RecordTotal(), 0);
    EXPECT_EQ(table.CurrentRecordNumber(), 0);
  }
}

// Every prefix of a table file either opens or fails with the engine's error.
TEST(TableHeader, TruncatedFilesOpenOrFailCleanly) {
  TempFolder folder;
  TableWriter writer(7, {{"Question", 'M'}, {"A1Correct", 'L'}, {"N", 'N', 5}});
  writer.AddRecord({Cell::Memo("text"), Cell::Flag(true), Cell::Text("12")});
  const Bytes full = writer.TableBytes();
  // The memo file stays whole throughout, so any failure comes from the shortened table.
  bankwriter::WriteBytes(folder / "t.dbt", writer.MemoBytes());
  for (std::size_t size = 0; size <= full.size(); ++size) {
    const auto path = WriteTable(folder, Bytes(full.begin(), full.begin() + size));
    dbf::TDbf table;
    try {
      OpenReadOnly(table, path);
      // Opening alone would not touch the cells. Reading each field also takes the decoding
      // through records that are cut off; the values themselves do not matter here.
      for (const auto& field : table.Fields()) table.FieldValue(*field);
    } catch (const dbf::EDbfError&) {
    }
  }
  // For the empty file the outcome is fixed: it has to fail.
  EXPECT_EQ(OpenOutcome(WriteTable(folder, {})), "Invalid DBF file.");
}

// The first four members are what a descriptor states. The rest is what the engine makes of it,
// where width and decimals may be corrected.
struct TypeCase {
  int level;
  char letter;
  int width;
  int decimals;
  dbf::TFieldType type;
  int normalized_width;
  int normalized_decimals;
};

// A number without decimals goes by its width: up to 4 is small, 5 to 9 is an integer, and from 10
// on it is large. Decimals are cut to width minus 2, so width 5 with 4 decimals keeps 3, and width
// 1 keeps none. Memo widths are corrected to 10 at level 7. At level 25 both 4 and 10 are valid,
// and 7 becomes 4.
TEST(TableHeader, TypeLettersMapToFieldTypes) {
  using enum dbf::TFieldType;
  const TypeCase cases[] = {
      {7, 'C', 40, 0, ftString, 40, 0},   {7, 'N', 4, 0, ftSmallint, 4, 0},
      {7, 'N', 5, 0, ftInteger, 5, 0},    {7, 'N', 9, 0, ftInteger, 9, 0},
      {7, 'N', 10, 0, ftLargeint, 10, 0}, {7, 'N', 12, 0, ftLargeint, 12, 0},
      {7, 'N', 25, 0, ftLargeint, 25, 0}, {7, 'N', 0, 0, ftSmallint, 1, 0},
      {7, 'N', 5, 4, ftFloat, 5, 3},      {7, 'F', 20, 18, ftFloat, 20, 18},
      {7, 'N', 1, 3, ftFloat, 1, 0},      {7, 'D', 8, 0, ftDate, 8, 0},
      {7, 'L', 1, 0, ftBoolean, 1, 0},    {7, 'M', 10, 0, ftMemo, 10, 0},
      {7, 'M', 4, 0, ftMemo, 10, 0},      {7, 'B', 10, 0, ftBlob, 10, 0},
      {7, 'G', 10, 0, ftDBaseOle, 10, 0}, {7, 'I', 4, 0, ftInteger, 4, 0},
      {7, '+', 4, 0, ftAutoInc, 4, 0},    {7, 'O', 8, 0, ftFloat, 8, 0},
      {7, '@', 8, 0, ftDateTime, 8, 0},   {7, 'T', 14, 0, ftDateTime, 14, 0},
      {7, 'Y', 8, 0, ftBCD, 8, 4},        {25, 'B', 8, 0, ftFloat, 8, 0},
      {25, 'M', 4, 0, ftMemo, 4, 0},      {25, 'M', 10, 0, ftMemo, 10, 0},
      {25, 'M', 7, 0, ftMemo, 4, 0},      {25, 'G', 10, 0, ftDBaseOle, 10, 0},
      {25, 'T', 8, 0, ftDateTime, 8, 0},  {25, '0', 1, 0, ftBytes, 1, 0},
      {25, 'V', 10, 0, ftString, 10, 0},  {25, 'Q', 6, 0, ftBytes, 6, 0},
      {25, 'W', 4, 0, ftBlob, 4, 0},
  };
  for (const TypeCase& c : cases) {
    const auto mapping = dbf::MapTypeLetter(c.level, c.letter, c.width, c.decimals, true);
    // This has to be an ASSERT, because the lines below dereference the mapping.
    ASSERT_TRUE(mapping) << c.letter;
    EXPECT_EQ(mapping->field_type, c.type) << c.level << " " << c.letter << c.width;
    EXPECT_EQ(mapping->width, c.normalized_width) << c.level << " " << c.letter << c.width;
    EXPECT_EQ(mapping->decimals, c.normalized_decimals) << c.level << " " << c.letter << c.width;
  }
  // A letter can be valid at one level only: 'V' exists at level 25 but not at level 7, '+' the
  // other way round. An unknown combination gives an empty result and no exception.
  EXPECT_FALSE(dbf::MapTypeLetter(7, 'X', 1, 0, true));
  EXPECT_FALSE(dbf::MapTypeLetter(7, 'V', 10, 0, true));
  EXPECT_FALSE(dbf::MapTypeLetter(25, '+', 4, 0, true));
  // The last argument only matters for 'Y' here: true gives ftBCD, as in the table above, and
  // false gives ftCurrency.
  EXPECT_EQ(dbf::MapTypeLetter(7, 'Y', 8, 0, false)->field_type, ftCurrency);
}

TEST(TableHeader, RecordLayoutUsesStoredWidths) {
  TempFolder folder;
  // Lower-case letters, 0x91 for C, a 25-wide number and a level 25 text wider than 255.
  TableWriter writer(3, {{"big", 'N', 25}, {"memo", 'm'}, {"tail", 'C', 3}, {"alt", 'C', 2}});
  writer.AddRecord({Cell::Text("1"), Cell::Blank(), Cell::Text("xyz"), Cell::Text("ok")});
  Bytes bytes = writer.TableBytes();
  // This is byte 139, the type letter of the fourth descriptor: 32 bytes of header, three
  // descriptors of 32 bytes, then offset 11.
  bytes[32 + 3 * 32 + 11] = 0x91;
  dbf::TDbf table;
  OpenReadOnly(table, WriteTable(folder, bytes));
  ASSERT_EQ(table.Fields().size(), 4u);
  EXPECT_EQ(table.Fields()[0]->FieldName(), "BIG");
  EXPECT_EQ(table.Fields()[0]->DataType(), dbf::ftLargeint);
  EXPECT_EQ(table.Fields()[1]->DataType(), dbf::ftMemo);
  EXPECT_EQ(table.Fields()[3]->DataType(), dbf::ftString);
  // TAIL and ALT lie behind the wide number and the memo, so they read correctly only if the
  // offsets add up the widths stored in the file.
  EXPECT_EQ(dbf::ValueText(table.ValueOfField("tail")), "xyz");
  EXPECT_EQ(dbf::ValueText(table.ValueOfField("alt")), "ok");

  // A width of 300 does not fit into one byte. If only the low byte counted, LONG would be 44 wide
  // and AFTER would be read from the middle of it. The closing "b" shows that the last character
  // arrives as well.
  TableWriter wide(25, {{"LONG", 'C', 300}, {"AFTER", 'C', 2}});
  wide.AddRecord({Cell::Text(std::string(299, 'a') + "b"), Cell::Text("zz")});
  dbf::TDbf table25;
  OpenReadOnly(table25, WriteTable(folder, wide.TableBytes(), "wide.dbf"));
  EXPECT_EQ(dbf::ValueText(table25.ValueOfField("LONG")), std::string(299, 'a') + "b");
  EXPECT_EQ(dbf::ValueText(table25.ValueOfField("AFTER")), "zz");
}

// Fields laid out past the record length: cells are cut at the end of the record.
TEST(TableHeader, CellsStayWithinTheirRecord) {
  TempFolder folder;
  TableWriter writer(3, {{"NAME", 'C', 5}, {"FLAG", 'L'}, {"MEMO", 'M'}, {"AFTER", 'C', 30}});
  writer.AddRecord({Cell::Text("abcde"), Cell::Flag(true), Cell::Memo("x"), Cell::Text("y")});
  writer.AddRecord({Cell::Text("fghij"), Cell::Flag(false), Cell::Memo("z"), Cell::Text("w")});
  Bytes bytes = writer.TableBytes();
  PutFixed16LE(bytes, 10, 8);  // flag, NAME, FLAG and one byte of MEMO
  bankwriter::WriteBytes(folder / "t.dbt", writer.MemoBytes());
  dbf::TDbf table;
  OpenReadOnly(table, WriteTable(folder, bytes));
  EXPECT_EQ(dbf::ValueText(table.ValueOfField("NAME")), "abcde");
  EXPECT_TRUE(dbf::ValueFlag(table.ValueOfField("FLAG")));
  // One byte of the memo cell is left inside the record. The call only has to return without an
  // error, so its value is not checked.
  table.ValueOfField("MEMO");
  // AFTER lies wholly outside the record and reads as null. It must not pick up bytes of the
  // second record, which follows directly in the file.
  EXPECT_TRUE(dbf::IsNull(table.ValueOfField("AFTER")));
}

TEST(TableHeader, RecordCountFollowsTheFileSize) {
  // Header length 293 (eight descriptors and a 4-byte tail), record length 100.
  std::vector<FieldSpec> fields;
  // Seven fields of 12 and one of 15 make 99 bytes, and the deletion flag brings the record to
  // 100.
  for (int i = 0; i < 7; ++i) fields.push_back({Numbered("F", i), 'C', 12});
  fields.push_back({"LAST", 'C', 15});
  TableWriter writer(3, fields);
  writer.SetHeaderTail(Bytes(4, 0));
  writer.SetEndOfFileMarker(false);
  for (int i = 0; i < 10; ++i) writer.AddRecord({Cell::Text(Numbered("r", i))});
  const Bytes ten = writer.TableBytes();
  // The sizes below rest on this sum of 293 bytes of header and ten records of 100.
  ASSERT_EQ(ten.size(), 1293u);

  // The count is (size - 293) / 100 rounded down, whatever the header states. 1392 bytes still
  // give 10 records, while 1393 give 11 although the header says 10. With 292 bytes the file ends
  // inside the header, and the count is 0 and not negative.
  const std::pair<std::size_t, std::int32_t> cases[] = {
      {1293, 10}, {1294, 10}, {1392, 10}, {1393, 11}, {292, 0}, {293, 0}, {393, 1}};
  TempFolder folder;
  for (const auto& [size, total] : cases) {
    Bytes bytes = ten;
    // Shorter sizes cut the file off, and longer ones are filled up with end-of-file bytes.
    bytes.resize(size, 0x1A);
    dbf::TDbf table;
    OpenReadOnly(table, WriteTable(folder, bytes));
    EXPECT_EQ(table.RecordTotal(), total) << size << " bytes";
  }
}

TEST(TableHeader, CodePageOfTheFile) {
  // A result of 0 means that the id names no code page.
  const std::pair<std::uint8_t, int> ids[] = {{0x57, 1252}, {0xC9, 1251},  {0x01, 437}, {0x26, 866},
                                              {0x64, 852},  {0x04, 10000}, {0x00, 0},   {0xFF, 0}};
  for (const auto& [id, code_page] : ids) {
    EXPECT_EQ(dbf::CodePageOfLanguageDriverId(id), code_page) << int{id};
  }
  // The number in a name ends at the first character that does not belong to it: "DB437US0" gives
  // 437 and "DB125000" gives 1250. Prefixes count in capitals only, so "dbWINUS0" gives 0. "FOX
  // 437" is padded to the full eight characters and works, while the shorter "FOX 437" gives 0.
  const std::pair<const char*, int> names[] = {{"DB437US0", 437},
                                               {"DBWINUS0", 1252},
                                               {"DBHEBREW", 1255},
                                               {"DB125000", 1250},
                                               {"DB866ru0", 866},
                                               {"DBabcde", 0},
                                               {"FOXPRWIN", 1252},
                                               {"FOX  437", 437},
                                               {"FOXDO850", 850},
                                               {"dbWINUS0", 0},
                                               {"", 0},
                                               {"DB8", 0},
                                               {"FOX 437", 0}};
  for (const auto& [name, code_page] : names) {
    EXPECT_EQ(dbf::CodePageOfLanguageDriverName(name), code_page) << name;
  }

  TempFolder folder;
  TableWriter level4(4, {{"NAME", 'C', 4}});
  level4.SetLanguageDriver(0x57);
  dbf::TDbfFile file4;
  const auto path4 = WriteTable(folder, level4.TableBytes(), "four.dbf");
  // The file class is opened directly here, without the table component, because the test asks it
  // for the code page.
  file4.Open(path4.string(), true, false);
  EXPECT_EQ(file4.Level(), 4);
  EXPECT_EQ(file4.FileCodePage(), 1252);

  TableWriter level7(7, {{"NAME", 'C', 4}});
  // Level 7 files name their language driver in text, so the code page comes from the name and not
  // from an id byte as in the level 4 file above.
  level7.SetLanguageDriverName("DB437US0");
  dbf::TDbfFile file7;
  const auto path7 = WriteTable(folder, level7.TableBytes(), "seven.dbf");
  file7.Open(path7.string(), true, false);
  EXPECT_EQ(file7.FileCodePage(), 437);
  EXPECT_EQ(file7.UseCodePage(), 437);
}

// Level 7 standard properties: 15-byte entries from P + (16-bit at P + 2).
TEST(TableHeader, Level7FieldProperties) {
  // Builds one entry: the field number, counted from 1, at byte 2, the kind at 4, the position of
  // the data relative to P at 11 and its length at 13. The bytes in between stay zero.
  const auto property = [](std::uint16_t field, std::uint8_t kind, std::uint16_t data,
                           std::uint16_t length) {
    Bytes entry(15, 0);
    PutFixed16LE(entry, 2, field);
    entry[4] = kind;
    PutFixed16LE(entry, 11, data);
    PutFixed16LE(entry, 13, length);
    return entry;
  };
  // P: count 5, array at 16; data "abcdef" at P + 16 + 5 * 15 = 91.
  Bytes tail(16, 0);
  PutFixed16LE(tail, 0, 5);
  PutFixed16LE(tail, 2, 16);
  // The first entry makes field 1 required and the second gives field 2 a default. Fields 0 and 9
  // do not exist, so their entries must be passed over. The last one points to data at 5000, far
  // behind the end of the header, so field 1 must end up without a minimum.
  for (const Bytes& entry : {property(1, 1, 0, 0), property(2, 4, 91, 6), property(0, 1, 0, 0),
                             property(9, 1, 0, 0), property(1, 2, 5000, 2)}) {
    tail.insert(tail.end(), entry.begin(), entry.end());
  }
  // The data has to come directly after the five entries, because the second entry refers to it by
  // position 91.
  for (char c : std::string("abcdef")) tail.push_back(static_cast<std::uint8_t>(c));

  TableWriter writer(7, {{"ID", 'C', 4}, {"CODE", 'C', 4}});
  writer.SetHeaderTail(tail);
  TempFolder folder;
  dbf::TDbfFile file;
  file.Open(WriteTable(folder, writer.TableBytes()).string(), true, false);
  ASSERT_EQ(file.Fields().size(), 2u);
  EXPECT_TRUE(file.Fields()[0].required);
  EXPECT_FALSE(file.Fields()[0].min_value.has_value());
  EXPECT_FALSE(file.Fields()[1].required);
  ASSERT_TRUE(file.Fields()[1].default_value.has_value());
  // The entry states six bytes, but CODE is only four wide, so the default is cut from "abcdef" to
  // "abcd".
  const Bytes expected = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(*file.Fields()[1].default_value, expected);
}

// Names are compared without regard to case, and a repeated one gets the first free number from 2
// on. "id" becomes ID2 and "Id" becomes ID3 because ID2 is taken. The field really called ID2 then
// comes too late and turns into ID22.
TEST(TableHeader, RepeatedNamesGetSuffixes) {
  TempFolder folder;
  TableWriter writer(3, {{"ID", 'C', 1}, {"id", 'C', 1}, {"Id", 'C', 1}, {"ID2", 'C', 1}});
  writer.AddRecord({Cell::Text("a"), Cell::Text("b"), Cell::Text("c"), Cell::Text("d")});
  dbf::TDbf table;
  OpenReadOnly(table, WriteTable(folder, writer.TableBytes()));
  std::vector<std::string> names;
  for (const auto& field : table.Fields()) names.push_back(field->FieldName());
  EXPECT_EQ(names, (std::vector<std::string>{"ID", "ID2", "ID3", "ID22"}));
  // Lookup goes by the new names, which also appear in FieldDefs.
  EXPECT_EQ(dbf::ValueText(table.ValueOfField("id3")), "c");
  EXPECT_EQ(table.FieldDefs().size(), 4u);
  EXPECT_EQ(table.FieldDefs()[1].Name, "ID2");
}

// Level 25: null-capable fields are numbered from 0; a set bit of _NULLFLAGS makes one null.
TEST(TableHeader, NullFlagsMarkNullFields) {
  // The 2 at the end of a field's description marks it as able to be null. NAME therefore has bit
  // 0 and NUM bit 1 of the flags field.
  TableWriter writer(25, {{"NAME", 'C', 3, 0, 2}, {"NUM", 'I', 4, 0, 2}, {"_NullFlags", '0', 1}});
  // Flag byte 1 sets bit 0, so NAME is null even though its cell holds "abc". In the second
  // record, flag byte 2 does the same to NUM. Integers at level 25 are stored low byte first with
  // the sign bit as it is, so 07 00 00 00 is 7.
  writer.AddRecord({Cell::Text("abc"), Cell::Raw(std::string("\x07\0\0\0", 4)), Cell::Raw("\x01")});
  writer.AddRecord({Cell::Text("def"), Cell::Raw(std::string("\x07\0\0\0", 4)), Cell::Raw("\x02")});
  TempFolder folder;
  dbf::TDbf table;
  OpenReadOnly(table, WriteTable(folder, writer.TableBytes()));
  EXPECT_TRUE(dbf::IsNull(table.ValueOfField("NAME")));
  EXPECT_EQ(std::get<std::int64_t>(table.ValueOfField("NUM")), 7);
  table.GoToRecord(2);
  EXPECT_EQ(dbf::ValueText(table.ValueOfField("NAME")), "def");
  EXPECT_TRUE(table.IsNull(table.FieldByName("NUM")));
}

}  // namespace
