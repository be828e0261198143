// SPDX-License-Identifier: GPL-3.0-or-later
// Tables written by dBase III, dBase IV, dBase level 7, FoxPro and Visual FoxPro: each opens
// with the fields and record count of its summary, and every value of every record can be read.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>

#include "dbf/dbf.h"
#include "dbf/dbf_file.h"
#include "dbf/table_fixture.h"

namespace {

// Opens table files from a fixtures folder and compares them with summaries and record listings
// stored beside them, or with values written in the tests. TDbfFile is used for what the file says
// about itself, such as level, code page and field definitions, and TDbf for the records. A TDbf
// has one current record, so GoToRecord must come before values are read. The helpers turn the
// text files and the cell values into forms that can be compared directly.
const std::string kExternal = std::string(ZORVIK_FIXTURES_DIR) + "/dbf-external/";

struct SummaryField {
  std::string name;
  char type;
  int width;
  int decimals;
};

// The count starts at -1, which no table can report, so a summary without a "Records:" line cannot
// match by accident. A file that cannot be opened leaves the field list empty as well, and the
// caller asserts against that.
struct Summary {
  std::int32_t records = -1;
  std::vector<SummaryField> fields;
};

// The summary format: "Records: N", then after a line of dashes one field per line
// ("Name Type Length Decimal").
Summary ReadSummary(const std::string& path) {
  std::ifstream file(path);
  Summary summary;
  std::string line;
  bool in_fields = false;
  while (std::getline(file, line)) {
    // rfind with position 0 tests only the start of the line. The label is 8 characters long and
    // stoi skips the blank after it, so "Records: 14" gives 14.
    if (line.rfind("Records:", 0) == 0) summary.records = std::stoi(line.substr(8));
    if (line.rfind("------", 0) == 0) {
      in_fields = true;
      continue;
    }
    std::istringstream words(line);
    SummaryField field;
    std::string type;
    // The flag is tested first, so nothing above the dashes is taken for a field. A line that does
    // not yield a name, a type and two numbers, such as an empty one, is passed over.
    if (in_fields && words >> field.name >> type >> field.width >> field.decimals) {
      field.type = type[0];
      summary.fields.push_back(field);
    }
  }
  return summary;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Reads every field of every record; none of it may throw.
void ReadEverything(dbf::TDbf& table) {
  // Record numbers run from 1 up to and including the total. The values read are dropped, since an
  // exception is the only failure looked for here.
  for (std::int32_t n = 1; n <= table.RecordTotal(); ++n) {
    table.GoToRecord(n);
    for (const auto& field : table.Fields()) {
      table.FieldValue(*field);
      table.IsNull(*field);
      // Only blob fields have a stream to open, so the others are left out.
      if (field->IsBlob()) table.OpenValueStream(*field);
    }
  }
}

struct ExternalCase {
  std::string table;
  int level;
  int code_page;
};

TEST(ExternalTables, OpenWithTheirSummaries) {
  const ExternalCase cases[] = {
      {"dbase_03", 3, 0},     {"dbase_83", 3, 0},  {"dbase_8b", 3, 0},   {"dbase_30", 25, 1252},
      {"dbase_31", 25, 1252}, {"dbase_f5", 25, 0}, {"cp1251", 25, 1251},
  };
  for (const ExternalCase& c : cases) {
    SCOPED_TRACE(c.table);
    const Summary summary = ReadSummary(kExternal + c.table + "_summary.txt");
    ASSERT_FALSE(summary.fields.empty());

    dbf::TDbfFile file;
    // This object stays open until the end of the pass, so the TDbf below opens the same file
    // while it is still in use.
    file.Open(kExternal + c.table + ".dbf", true, false);
    EXPECT_EQ(file.Level(), c.level);
    EXPECT_EQ(file.FileCodePage(), c.code_page);
    // Asserted, not expected, because the loop uses one index for both lists.
    ASSERT_EQ(file.Fields().size(), summary.fields.size());
    for (std::size_t i = 0; i < summary.fields.size(); ++i) {
      const dbf::TDbfFieldDef& def = file.Fields()[i];
      const SummaryField& expected = summary.fields[i];
      // The reader gives field names in capitals, while the summary may keep another spelling, so
      // the summary's name is raised before comparing.
      EXPECT_EQ(def.name, Upper(expected.name));
      EXPECT_EQ(def.type_letter, expected.type) << def.name;
      EXPECT_EQ(def.stored_width, expected.width) << def.name;
      EXPECT_EQ(def.decimals, expected.decimals) << def.name;
    }
    EXPECT_EQ(file.RecordTotal(), summary.records);

    dbf::TDbf table;
    dbf_test::OpenReadOnly(table, kExternal + c.table + ".dbf");
    EXPECT_EQ(table.RecordTotal(), summary.records);
    ReadEverything(table);
  }
}

// The first and the last field share the name POINT_ID. The first keeps it and the later one gets
// a 2 appended, so both can be found by name.
TEST(ExternalTables, RepeatedFieldNameGetsASuffix) {
  dbf::TDbf table;
  dbf_test::OpenReadOnly(table, kExternal + "dbase_03.dbf");
  EXPECT_EQ(table.Fields().front()->FieldName(), "POINT_ID");
  EXPECT_EQ(table.Fields().back()->FieldName(), "POINT_ID2");
  EXPECT_EQ(table.Fields().back()->DataType(), dbf::ftInteger);
}

TEST(ExternalTables, Level7TableWithPropertiesAndNoMemoFile) {
  dbf::TDbf table;
  dbf_test::OpenReadOnly(table, kExternal + "dbase_8c.dbf");
  EXPECT_EQ(table.TableLevel(), 7);
  std::vector<std::string> names;
  std::vector<dbf::TFieldType> types;
  for (const auto& field : table.Fields()) {
    names.push_back(field->FieldName());
    types.push_back(field->DataType());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"ID", "NAME", "SPECIES", "LENGTH CM", "DESCRIPTION",
                                             "OLE GRAPHIC"}));
  EXPECT_EQ(types, (std::vector<dbf::TFieldType>{dbf::ftAutoInc, dbf::ftString, dbf::ftString,
                                                 dbf::ftFloat, dbf::ftMemo, dbf::ftDBaseOle}));
  EXPECT_EQ(table.RecordTotal(), 10);
  ReadEverything(table);
  for (std::int32_t n = 1; n <= table.RecordTotal(); ++n) {
    table.GoToRecord(n);
    const dbf::CellValue description = table.ValueOfField("Description");
    // A null value cannot be converted to text, so it is sorted out first. Either result is
    // accepted for a record: null, or an empty text because the memo file is absent.
    if (!dbf::IsNull(description)) {
      EXPECT_EQ(dbf::ValueText(description), "");
    }
  }
}

TEST(ExternalTables, OddFiles) {
  dbf::TDbf polygon;
  dbf_test::OpenReadOnly(polygon, kExternal + "polygon.dbf");
  // A table may have records and no fields: it still opens and counts its one record.
  EXPECT_TRUE(polygon.Fields().empty());
  EXPECT_EQ(polygon.RecordTotal(), 1);

  dbf::TDbf old_layout;
  // Two outcomes pass: the file opens and reads to the end, or it is refused with exactly this
  // message. An exception of another type fails the test.
  try {
    dbf_test::OpenReadOnly(old_layout, kExternal + "dbase_02.dbf");
    ReadEverything(old_layout);
  } catch (const dbf::EDbfError& error) {
    EXPECT_STREQ(error.what(), "Invalid DBF file.");
  }
}

// A YAML double-quoted scalar: escapes, and line breaks folded into one space.
std::string YamlQuoted(const std::string& text) {
  std::string folded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      while (!folded.empty() && folded.back() == ' ') folded.pop_back();
      while (i + 1 < text.size() && text[i + 1] == ' ') ++i;
      folded += ' ';
    } else {
      folded += text[i];
    }
  }
  std::string value;
  for (std::size_t i = 0; i < folded.size(); ++i) {
    // A backslash with nothing after it is kept as an ordinary character, so the next step never
    // reads past the end.
    if (folded[i] != '\\' || i + 1 == folded.size()) {
      value += folded[i];
      continue;
    }
    const char escaped = folded[++i];
    // Apart from r, n and t, an escaped character stands for itself, so \" gives a plain quote.
    value += escaped == 'r' ? '\r' : escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
  }
  return value;
}

// The values of a record listing: one "- value" item per field.
std::vector<std::string> ReadRecordListing(const std::string& path) {
  std::ifstream file(path);
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::vector<std::string> items;
  std::size_t at = 0;
  // Each search resumes behind the item just read, so a dash and blank inside a value are not
  // taken for a new item.
  while ((at = text.find("- ", at)) != std::string::npos) {
    at += 2;
    if (text[at] == '"') {
      std::size_t end = at + 1;
      while (text[end] != '"' || text[end - 1] == '\\') ++end;
      items.push_back(YamlQuoted(text.substr(at + 1, end - at - 1)));
      at = end + 1;
    } else {
      // For a last line without a line end, end is npos: substr then takes the rest of the text,
      // and the next search from npos finds nothing and ends the loop.
      const std::size_t end = text.find('\n', at);
      std::string item = text.substr(at, end - at);
      // Single quotes only mark the value as text and are cut off at both ends.
      if (item.size() >= 2 && item.front() == '\'') item = item.substr(1, item.size() - 2);
      items.push_back(item);
      at = end;
    }
  }
  return items;
}

// Brings a cell value into the spelling of the listing. Streams print a whole number without a
// point, so 5 becomes "5" and then "5.0", while 12.5 stays as it is.
std::string AsListed(const dbf::CellValue& value) {
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
  if (const auto* real = std::get_if<double>(&value)) {
    std::ostringstream text;
    text << *real;
    std::string listed = text.str();
    return listed.find('.') == std::string::npos ? listed + ".0" : listed;
  }
  return dbf::ValueText(value);
}

TEST(ExternalTables, Dbase83RecordsComeOutByteForByte) {
  dbf::TDbf table;
  dbf_test::OpenReadOnly(table, kExternal + "dbase_83.dbf");
  // The listings count records from 0 and the table from 1, so record 10 belongs to the listing
  // numbered 9.
  for (const auto& [record, listing] :
       {std::pair{1, "dbase_83_record_0.yml"}, std::pair{10, "dbase_83_record_9.yml"}}) {
    const std::vector<std::string> expected = ReadRecordListing(kExternal + listing);
    // A listing with too few or too many items would shift the comparison or run past the fields,
    // so the test stops here.
    ASSERT_EQ(expected.size(), table.Fields().size()) << listing;
    table.GoToRecord(record);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const auto& field = *table.Fields()[i];
      EXPECT_EQ(AsListed(table.FieldValue(field)), expected[i])
          << listing << " " << field.FieldName();
    }
  }

  // The same table without its memo file: memo values are empty, not null.
  dbf::TDbf missing;
  dbf_test::OpenReadOnly(missing, kExternal + "dbase_83_missing_memo.dbf");
  missing.GoToRecord(1);
  EXPECT_EQ(dbf::ValueText(missing.ValueOfField("DESC")), "");
}

}  // namespace
