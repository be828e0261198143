// SPDX-License-Identifier: GPL-3.0-or-later
// The table writer's own bytes: headers per level, memo file headers, picture values and the
// question bank layout that the other tools and tests build on.
#include "bankwriter/bank_writer.h"

#include <gtest/gtest.h>

namespace {

using bankwriter::Bytes;
using bankwriter::Cell;
using bankwriter::FieldSpec;
using bankwriter::HeaderDate;
using bankwriter::MemoLayout;
using bankwriter::TableWriter;

// Builds small tables in memory with TableWriter and compares their bytes at fixed offsets, so the
// expected values are spelled out here, not taken from the writer. Each test chooses a level and a
// field list, sets options such as block length or memo layout, adds records, and then asks for
// TableBytes or MemoBytes. The remaining checks cover the picture value prefix, the field order of
// a question bank, memo file names, refused input and the last-update date. Fixed16LE reads two
// bytes, low byte first.
std::uint32_t Fixed16LE(const Bytes& bytes, std::size_t at) {
  return bytes[at] | (bytes[at + 1] << 8);
}

struct HeaderCase {
  int level;
  char memo_letter;  // 0: no memo field
  std::uint8_t version;
  std::uint32_t header_length;
  std::uint8_t language_driver;
};

TEST(BankWriter, HeadersPerLevel) {
  // Header lengths are written as sums: the fixed part, two field descriptors and one closing
  // byte. Level 3 gives 32 + 64 + 1 = 97, level 7 gives 68 + 96 + 1 = 165, and level 25 adds 263
  // bytes to 97 for 360.
  const HeaderCase cases[] = {
      {3, 0, 0x03, 32 + 2 * 32 + 1, 0x00},   {3, 'M', 0x83, 32 + 2 * 32 + 1, 0x00},
      {4, 'M', 0x8B, 32 + 2 * 32 + 1, 0x57}, {7, 0, 0x04, 68 + 2 * 48 + 1, 0x00},
      {7, 'B', 0x8C, 68 + 2 * 48 + 1, 0x00}, {25, 'M', 0x30, 32 + 2 * 32 + 1 + 263, 0x00},
  };
  for (const HeaderCase& c : cases) {
    std::vector<FieldSpec> fields = {{"NAME", 'C', 5}};
    fields.push_back(c.memo_letter ? FieldSpec{"VALUE", c.memo_letter} : FieldSpec{"FLAG", 'L'});
    TableWriter writer(c.level, fields);
    // One cell is given for two fields, so the second field is left out, and true marks the record
    // as deleted, which the '*' check below relies on.
    writer.AddRecord({Cell::Text("ab")}, true);
    const Bytes table = writer.TableBytes();
    // The deletion flag takes 1 byte and NAME 5; a memo reference takes 10, or 4 at level 25, and
    // a logical field 1. The totals are 16, 10 or 7.
    const std::uint32_t record_length = 1 + 5 + (c.memo_letter ? (c.level == 25 ? 4 : 10) : 1);
    SCOPED_TRACE(c.level);
    EXPECT_EQ(table[0], c.version);
    // The deleted record still counts in the header.
    EXPECT_EQ(table[4], 1);
    EXPECT_EQ(Fixed16LE(table, 8), c.header_length);
    EXPECT_EQ(Fixed16LE(table, 10), record_length);
    EXPECT_EQ(table[29], c.language_driver);
    EXPECT_EQ(table.size(), c.header_length + record_length + 1);
    EXPECT_EQ(table[c.header_length], '*');
    EXPECT_EQ(table.back(), 0x1A);
    EXPECT_EQ(writer.HasMemo(), c.memo_letter != 0);
  }
}

TEST(BankWriter, MemoFileHeaders) {
  TableWriter dbase(7, {{"M", 'M'}});
  dbase.SetBlockLength(64);
  dbase.AddRecord({Cell::Memo("abc")});
  const Bytes dbt = dbase.MemoBytes();
  EXPECT_EQ(Fixed16LE(dbt, 20), 64u);
  EXPECT_EQ(dbt[0], 9);  // blocks 0 to 7 are the header, the value takes block 8
  EXPECT_EQ(dbt.size(), 9u * 64);
  // The length 11 covers the 8 bytes in front of the text as well as its 3 characters.
  EXPECT_EQ(Bytes(dbt.begin() + 512, dbt.begin() + 523),
            (Bytes{0xFF, 0xFF, 0x08, 0x00, 11, 0, 0, 0, 'a', 'b', 'c'}));

  TableWriter fox(25, {{"M", 'M'}});
  fox.AddRecord({Cell::Memo("xy")});
  const Bytes fpt = fox.MemoBytes();
  // Level 25 memo files store numbers high byte first, and the length in the next check counts the
  // text alone.
  EXPECT_EQ(fpt[6] << 8 | fpt[7], 64);
  EXPECT_EQ(Bytes(fpt.begin() + 512, fpt.begin() + 522), (Bytes{0, 0, 0, 1, 0, 0, 0, 2, 'x', 'y'}));

  TableWriter terminated(3, {{"M", 'M'}});
  terminated.SetMemoLayout(MemoLayout::kTerminated);
  terminated.AddRecord({Cell::Memo("q")});
  const Bytes level3 = terminated.MemoBytes();
  EXPECT_EQ(Bytes(level3.begin() + 512, level3.begin() + 515), (Bytes{'q', 0x1A, 0x1A}));
}

TEST(BankWriter, PictureValuesAndQuestionBanks) {
  // The explicit length 11 keeps the zero bytes of the literal: 4 for the tag length, 3 for the
  // tag, 4 for the data.
  EXPECT_EQ(bankwriter::PictureValue("png", "DATA"), std::string("\x03\0\0\0pngDATA", 11));
  std::vector<std::string> names;
  std::string letters;
  for (const FieldSpec& field : bankwriter::QuestionFields()) {
    names.push_back(field.name);
    letters += field.type;
  }
  EXPECT_EQ(names,
            (std::vector<std::string>{"Question", "Answer1", "A1Correct", "Answer2", "A2Correct",
                                      "Answer3", "A3Correct", "Answer4", "A4Correct", "Image",
                                      "Image1", "Image2", "Image3", "Image4"}));
  EXPECT_EQ(letters, "MMLMLMLMLBBBBB");
  EXPECT_EQ(bankwriter::MemoPath("/d/bank.dbf", 7), "/d/bank.dbt");
  EXPECT_EQ(bankwriter::MemoPath("/d/bank", 25), "/d/bank.fpt");
  EXPECT_THROW(TableWriter(5, {}), std::invalid_argument);
  TableWriter writer(7, {{"NAME", 'C', 3}});
  EXPECT_THROW(writer.AddRecord({Cell::Memo("not a memo field")}), std::invalid_argument);
}

TEST(BankWriter, LastUpdateDate) {
  TableWriter writer(7, {{"NAME", 'C', 3}});
  // Builds the table anew on each call, so a date set in between shows up.
  const auto header_date = [&writer] {
    const Bytes table = writer.TableBytes();
    return Bytes(table.begin() + 1, table.begin() + 4);
  };
  // The year is stored as an offset from 1900, so 124 is 2024; this is the date used when none is
  // set.
  EXPECT_EQ(header_date(), (Bytes{124, 1, 15}));
  writer.SetLastUpdate({2155, 12, 31});
  // 2155 - 1900 = 255 is the last year that fits in one byte, hence 2156 is refused below.
  EXPECT_EQ(header_date(), (Bytes{255, 12, 31}));
  for (const HeaderDate date : {HeaderDate{1899, 12, 31}, HeaderDate{2156, 1, 1},
                                HeaderDate{2023, 2, 29}, HeaderDate{2024, 13, 1}}) {
    EXPECT_THROW(writer.SetLastUpdate(date), std::invalid_argument) << date.year;
  }
}

TEST(BankWriter, DateOfNewBankFromSourceDateEpoch) {
  const HeaderDate today{2027, 1, 4};
  EXPECT_EQ(bankwriter::DateOfNewBank(nullptr, today), today);
  struct Case {
    const char* seconds;
    HeaderDate day;
  };
  const Case days[] = {
      {"0", {1970, 1, 1}},           {"1705363199", {2024, 1, 15}},  // 23:59:59 UTC: still the same
                                                                     // day
      {"1705363200", {2024, 1, 16}}, {"1735689600", {2025, 1, 1}},  {"5869583999", {2155, 12, 31}},
  };
  for (const Case& c : days)
    EXPECT_EQ(bankwriter::DateOfNewBank(c.seconds, today), c.day) << c.seconds;
  // The last number is one second past the end of 2155, the latest moment accepted above.
  for (const char* malformed : {"", "-1", "12abc", " 5", "1.5", "5869584000"}) {
    EXPECT_THROW(bankwriter::DateOfNewBank(malformed, today), std::invalid_argument) << malformed;
  }
}

}  // namespace
