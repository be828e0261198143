// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <fstream>
#include <set>
#include <sstream>

#include "bankwriter/bank_writer.h"
#include "tools/bank/bank_test_support.h"

namespace bank_test {
namespace {

// Tables written by other programs, with listings of what they hold; the build passes in the
// folder as a macro.
const std::filesystem::path kExternal = std::filesystem::path(ZORVIK_FIXTURES_DIR) / "dbf-external";

// The output of one dump, parsed: its first line describes the table and each further line is one
// record.
struct Dump {
  QJsonObject header;
  std::vector<QJsonObject> records;
};

// Parses each line by itself, since the output is one JSON object per line and not one document.
// The checks are EXPECT because GoogleTest's ASSERT needs a function that returns nothing; after a
// failure the caller gets what could be read.
Dump DumpOf(const std::filesystem::path& table) {
  const CommandResult result = RunTool({"dump", table.string()});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  Dump dump;
  std::istringstream lines(result.out);
  std::string line;
  while (std::getline(lines, line)) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line;
    // An empty header means that the first line is still to come, which works as long as the
    // header object has members.
    if (dump.header.isEmpty()) {
      dump.header = document.object();
    } else {
      dump.records.push_back(document.object());
    }
  }
  return dump;
}

struct SummaryField {
  std::string name, type;
  int width, decimals;
};
// The count starts at -1, which no table can have, so a summary without its "Records: " line fails
// the comparison.
struct Summary {
  int records = -1;
  std::vector<SummaryField> fields;
};

// "Records: 14" and the rows under "Fields:" of a *_summary.txt file.
Summary ReadSummary(const std::filesystem::path& path) {
  Summary summary;
  std::ifstream file(path);
  std::string line;
  bool in_fields = false;
  while (std::getline(file, line)) {
    // The label is 9 characters long, so "Records: 14" leaves "14".
    if (line.starts_with("Records: ")) summary.records = std::stoi(line.substr(9));
    if (line.starts_with("-----")) {
      in_fields = true;
      continue;
    }
    std::istringstream row(line);
    SummaryField field;
    // Rows count only below the dashed line, and only if all four columns can be read; blank lines
    // drop out this way.
    if (in_fields && row >> field.name >> field.type >> field.width >> field.decimals) {
      summary.fields.push_back(field);
    }
  }
  return summary;
}

std::string Upper(std::string text) {
  // The cast to unsigned char matters: toupper is undefined for the negative values that bytes
  // above 0x7F can have as plain char.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

TEST(DumpCommandTest, ExternalTablesGiveTheirSummaries) {
  // Counts the tables compared. Without the check at the end, a folder with no summaries would let
  // the test pass with nothing tested.
  int summaries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kExternal)) {
    const std::string name = entry.path().filename().string();
    if (!name.ends_with("_summary.txt")) continue;
    ++summaries;
    const Summary summary = ReadSummary(entry.path());
    // "_summary.txt" has 12 characters, so "x_summary.txt" leads to "x.dbf".
    const Dump dump = DumpOf(kExternal / (name.substr(0, name.size() - 12) + ".dbf"));
    SCOPED_TRACE(name);
    EXPECT_EQ(dump.header["records"].toInt(), summary.records);
    EXPECT_EQ(static_cast<int>(dump.records.size()), summary.records);
    // The stored names, _NullFlags aside: its bits show as the other fields' nulls and lengths.
    std::vector<SummaryField> shown;
    for (const SummaryField& field : summary.fields) {
      if (Upper(field.name) != "_NULLFLAGS") shown.push_back(field);
    }
    const QJsonArray fields = dump.header["fields"].toArray();
    ASSERT_EQ(fields.size(), static_cast<qsizetype>(shown.size()));
    std::set<std::string> used;  // a repeated name gets the suffix 2, whatever its case
    for (std::size_t i = 0; i < shown.size(); ++i) {
      std::string expected = shown[i].name;
      // Counts up until the name is free, comparing in upper case. With the fields NAME, name and
      // Name, the second becomes "name2"; for the third "Name2" is taken as well, so it becomes
      // "Name3".
      for (int suffix = 2; used.contains(Upper(expected)); ++suffix) {
        expected = shown[i].name + std::to_string(suffix);
      }
      used.insert(Upper(expected));
      const QJsonObject field = fields[static_cast<qsizetype>(i)].toObject();
      EXPECT_EQ(field["name"].toString().toStdString(), expected);
      EXPECT_EQ(field["type"].toString().toStdString(), shown[i].type);
      EXPECT_EQ(field["width"].toInt(), shown[i].width) << expected;
      EXPECT_EQ(field["decimals"].toInt(), shown[i].decimals) << expected;
      // The records must use the same changed names as the header. This looks at the first record,
      // so each summarised table needs at least one.
      EXPECT_TRUE(
          dump.records.front()["values"].toObject().contains(QString::fromStdString(expected)));
    }
  }
  EXPECT_EQ(summaries, 7);
}

// The values of one record as listed in dbase_83_record_*.yml: a YAML sequence of plain,
// single-quoted and double-quoted scalars (these fold their line breaks into blanks).
std::vector<QJsonValue> ReadYamlRecord(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::vector<std::string> items;
  std::string line;
  while (std::getline(file, line)) {
    const std::size_t dash = line.find("- ");
    if (line == "---") continue;
    // A new item starts only where "- " is the first thing after the indent; a dash within a text
    // does not count.
    if (dash != std::string::npos && line.find_first_not_of(' ') == dash) {
      items.push_back(line.substr(dash + 2));
    } else {
      // Any other line continues the item above it: its indent is dropped and one blank joins the
      // two. So the first line after "---" has to be an item, and no line may be empty.
      items.back() += " " + line.substr(line.find_first_not_of(' '));
    }
  }
  std::vector<QJsonValue> values;
  for (const std::string& item : items) {
    // Quotes are looked at before the plain forms, so a quoted number stays a text. In double
    // quotes "\r" and "\n" become control characters, and any other escaped character, such as a
    // quote or a backslash, stands for itself.
    if (item.front() == '"') {
      std::string text;
      for (std::size_t i = 1; i + 1 < item.size(); ++i) {
        if (item[i] != '\\') {
          text += item[i];
          continue;
        }
        const char escaped = item[++i];
        text += escaped == 'r' ? '\r' : escaped == 'n' ? '\n' : escaped;
      }
      values.emplace_back(QString::fromStdString(text));
    } else if (item.front() == '\'') {
      values.emplace_back(QString::fromStdString(item.substr(1, item.size() - 2)));
    } else if (item == "true" || item == "false") {
      // Plain true and false become Booleans, and plain items made only of digits, dots and minus
      // signs become numbers. The type matters, because a JSON number and a JSON text with the
      // same digits are not equal.
      values.emplace_back(item == "true");
    } else if (item.find_first_not_of("0123456789.-") == std::string::npos) {
      values.emplace_back(std::stod(item));
    } else {
      values.emplace_back(QString::fromStdString(item));
    }
  }
  return values;
}

TEST(DumpCommandTest, RecordValuesMatchTheListedOnes) {
  const Dump dump = DumpOf(kExternal / "dbase_83.dbf");
  const QJsonArray fields = dump.header["fields"].toArray();
  // The listings count records from 0 and dump from 1, so record 10 belongs to record_9.
  for (const auto& [record, listing] :
       {std::pair{1, "dbase_83_record_0.yml"}, std::pair{10, "dbase_83_record_9.yml"}}) {
    const std::vector<QJsonValue> expected = ReadYamlRecord(kExternal / listing);
    const QJsonObject values = dump.records.at(record - 1)["values"].toObject();
    EXPECT_EQ(dump.records.at(record - 1)["record"].toInt(), record);
    EXPECT_FALSE(dump.records.at(record - 1)["deleted"].toBool());
    // A listing has no field names: its values match the fields by position, so the counts must
    // agree before the loop pairs them.
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(fields.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const QString name = fields[static_cast<qsizetype>(i)].toObject()["name"].toString();
      EXPECT_EQ(values[name], expected[i]) << listing << " " << name.toStdString();
    }
  }
}

TEST(DumpCommandTest, ShowsEveryKindOfValueAndDeletedRecords) {
  const Dump level3 = DumpOf(kExternal / "dbase_8b.dbf");
  EXPECT_EQ(level3.header["level"].toInt(), 3);
  EXPECT_EQ(level3.header["version"].toString(), "0x8b");
  const QJsonObject first = level3.records.at(0)["values"].toObject();
  EXPECT_EQ(first["CHARACTER"].toString(), "One");
  EXPECT_EQ(first["DATE"].toString(), "1970-01-01");
  // The default is the wrong answer on purpose: were the value given as the text "Y", toBool would
  // return false and the test would fail. The memo file check below uses true for the same reason.
  EXPECT_EQ(first["LOGICAL"].toBool(false), true);  // stored as "Y"
  EXPECT_EQ(first["MEMO"].toString(), "First memo\r\n");

  const Dump level7 = DumpOf(kExternal / "dbase_8c.dbf");
  EXPECT_EQ(level7.header["level"].toInt(), 7);
  EXPECT_EQ(level7.header["language_driver_name"].toString(), "DB437US0");
  EXPECT_FALSE(level7.header["memo_file"].toObject()["exists"].toBool(true));
  EXPECT_EQ(level7.records.at(0)["values"].toObject()["ID"].toInt(), 1);

  const Dump foxpro = DumpOf(kExternal / "dbase_31.dbf");
  const QJsonObject chai = foxpro.records.at(0)["values"].toObject();
  EXPECT_EQ(chai["PRODUCTNAM"].toString(), "Chai");
  EXPECT_EQ(chai["UNITPRICE"].toDouble(), 18.0);
  EXPECT_FALSE(chai.contains("_NULLFLAGS") || chai.contains("_NullFlags"));

  const Dump cyrillic = DumpOf(kExternal / "cp1251.dbf");  // code page 1251 bytes: not UTF-8
  // JSON text has to be Unicode, so bytes that are not UTF-8 come out as an object with their
  // base64 form and nothing is lost.
  EXPECT_TRUE(cyrillic.records.at(0)["values"].toObject()["NAME"].toObject().contains("base64"));

  // For a table that cannot be read, standard output stays empty: the error comes before a header
  // line that a reader might take for a good dump.
  const CommandResult broken = RunTool({"dump", (kExternal / "dbase_02.dbf").string()});
  EXPECT_EQ(broken.exit_code, 1);
  EXPECT_EQ(broken.out, "");
  EXPECT_NE(broken.err.find("dbase_02.dbf: error: "), std::string::npos);
}

// Field names decoded from the table's code page, never upper-cased byte by byte.
TEST(DumpCommandTest, FieldNamesInTheTablesCodePage) {
  const struct {
    std::uint8_t language_driver;
    std::string stored;
    const char* expected;
  } cases[] = {
      {0x78, "\xA6\x57\xA6\x72", "\u540D\u5B57"},    // Big5 (950)
      {0x7A, "\xB5\xE7\xBB\xB0", "\u7535\u8BDD"},    // GBK (936)
      {0xC9, "\xE8\xEC\xFF", "\u0438\u043C\u044F"},  // 1251
      {0x26, "\xA8\xAC\xEF", "\u0438\u043C\u044F"},  // 866
      {0x00, "\xE9t\xE9", "\u00E9t\u00E9"},          // none: Latin-1
      {0x78, "Name\xA6", "Name\uFFFD"},              // a lead byte cut off
  };
  TempFolder folder;
  for (const auto& c : cases) {
    // The second field is plain ASCII in lower case in each round: it must come out the same under
    // all code pages and must not be upper-cased.
    bankwriter::TableWriter writer(25, {{c.stored, 'C', 2}, {"name", 'C', 2}});
    writer.SetLanguageDriver(c.language_driver);
    writer.AddRecord({bankwriter::Cell::Text("ab"), bankwriter::Cell::Text("cd")});
    writer.Write(folder / "names.dbf");
    const Dump dump = DumpOf(folder / "names.dbf");
    const QJsonArray fields = dump.header["fields"].toArray();
    ASSERT_EQ(fields.size(), 2);
    const QString expected = QString::fromUtf8(c.expected);
    EXPECT_EQ(fields[0].toObject()["name"].toString(), expected) << c.stored;
    EXPECT_EQ(fields[1].toObject()["name"].toString(), "name");
    // The values are keyed by the decoded name too, so header and records can be matched.
    EXPECT_EQ(dump.records.at(0)["values"].toObject()[expected].toString(), "ab");
  }
}

TEST(DumpCommandTest, VisualFoxPro9TimestampsAndTypesOfOtherPrograms) {
  TempFolder folder;
  // "Ann" in a field of 10 and one byte in a field of 4 are shorter than their fields, so their
  // true lengths have to be stored and read back. Only CODE is declared nullable.
  bankwriter::TableWriter foxpro(25, {{"NAME", 'V', 10},
                                      {"CODE", 'V', 3, 0, bankwriter::TableWriter::kNullable},
                                      {"RAW", 'Q', 4},
                                      {"PIC", 'W'}});
  foxpro.AddRecord({bankwriter::Cell::Text("Ann"), bankwriter::Cell::Null(),
                    bankwriter::Cell::Text("\x01"), bankwriter::Cell::Memo("png")});
  foxpro.Write(folder / "vfp.dbf");
  const Dump vfp = DumpOf(folder / "vfp.dbf");
  EXPECT_EQ(vfp.header["version"].toString(), "0x32");
  EXPECT_EQ(vfp.header["fields"].toArray().size(), 4);  // _NullFlags not listed
  const QJsonObject values = vfp.records.at(0)["values"].toObject();
  EXPECT_EQ(values.size(), 4);
  EXPECT_EQ(values["NAME"].toString(), "Ann");
  // A missing key would give an undefined value, for which isNull is false, so this also shows
  // that the field is present.
  EXPECT_TRUE(values["CODE"].isNull());
  // Binary values come as an object with their length: 1 for the byte stored, not the field width
  // of 4.
  EXPECT_EQ(values["RAW"].toObject()["length"].toInt(), 1);
  EXPECT_EQ(values["PIC"].toObject()["length"].toInt(), 3);

  const Dump real = DumpOf(kExternal / "dbase_32.dbf");
  EXPECT_EQ(real.records.at(0)["values"].toObject()["NAME"].toString(), "Bad Meets Evil");

  bankwriter::TableWriter level7(7, {{"WHEN", '@'}, {"SHAPE", 'X', 3}, {"BIG", 'N', 25}});
  // The timestamp ends in zero bytes, so its length of 8 is given; without it the string would
  // stop at the first zero. The three bytes 01 78 79 of SHAPE, a type dump does not interpret,
  // give the base64 text "AXh5" expected below.
  level7.AddRecord({bankwriter::Cell::Raw(std::string("\x42\xCB\x40\x62\xAA\x88\0\0", 8)),
                    bankwriter::Cell::Raw("\x01xy"), bankwriter::Cell::Text("123456")});
  level7.AddRecord({bankwriter::Cell::Raw(bankwriter::TimestampCell(2024, 2, 29, 13, 45, 30, 250)),
                    bankwriter::Cell::Raw("abc"), bankwriter::Cell::Blank()});
  // Gives only the first of the three cells. Eight zero bytes in a timestamp field mean no value,
  // and dump has to show null instead of some date.
  level7.AddRecord({bankwriter::Cell::Raw(std::string(8, '\0'))});
  level7.Write(folder / "level7.dbf");
  const Dump dbase7 = DumpOf(folder / "level7.dbf");
  ASSERT_EQ(dbase7.records.size(), 3u);
  const QJsonObject first = dbase7.records[0]["values"].toObject();
  EXPECT_EQ(first["WHEN"].toString(), "1900-01-01T00:00:00");
  EXPECT_EQ(first["SHAPE"].toObject()["base64"].toString(), "AXh5");
  EXPECT_EQ(first["BIG"].toInt(), 123456);
  // The fraction appears only if there is one: 250 milliseconds give ".250", while the first
  // record's midnight ends at the seconds.
  EXPECT_EQ(dbase7.records[1]["values"].toObject()["WHEN"].toString(), "2024-02-29T13:45:30.250");
  EXPECT_TRUE(dbase7.records[2]["values"].toObject()["WHEN"].isNull());
}

}  // namespace
}  // namespace bank_test
