// SPDX-License-Identifier: GPL-3.0-or-later
// The memo file: dBase counted and terminated values, FoxPro values, block lengths, bad memo
// data, the missing memo file, and the per-field value buffers with their reuse.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "bankwriter/bank_writer.h"
#include "dbf/blob_stream.h"
#include "dbf/dbf.h"
#include "dbf/file_access.h"
#include "dbf/table_fixture.h"

namespace {

using bankwriter::Bytes;
using bankwriter::Cell;
using bankwriter::MemoLayout;
using bankwriter::TableWriter;
using dbf_test::OpenReadOnly;
using dbf_test::ReadCounter;
using dbf_test::TempFolder;
using dbf_test::TextOf;

// These tests build table and memo files in a temporary folder, open them through dbf::TDbf and
// compare the values that come back. Ordinary values go through TableWriter, which writes the
// table and its memo together. Bad or unusual memo data is assembled by hand: Counted makes a
// value, DbaseMemo places it at a block, and TableOverMemo writes it beside a table whose cells
// hold the block numbers as given. The later tests watch a ReadCounter and the handles' use
// counts, so there the order of opening, moving and re-reading is part of what is tested.
std::string Repeated(std::size_t size) {
  std::string text;
  // Since 512 is 19 * 26 + 18, a read displaced by one 512-byte block shows letters shifted by 18
  // and can't pass for the right text.
  for (std::size_t i = 0; i < size; ++i) text.push_back(static_cast<char>('a' + i % 26));
  return text;
}

// With no block_length, as in the level 3 cases, SetBlockLength is not called and the writer keeps
// its own default.
struct LayoutCase {
  int level;
  MemoLayout layout;
  std::optional<std::uint16_t> block_length;
};

// Values written by the writer in every layout come back byte for byte.
TEST(MemoFile, ValuesComeBackInEveryLayout) {
  const LayoutCase layouts[] = {
      {3, MemoLayout::kTerminated, std::nullopt},
      {3, MemoLayout::kCounted, std::nullopt},
      {4, MemoLayout::kCounted, 64},
      {4, MemoLayout::kTerminated, 64},
      {7, MemoLayout::kCounted, 512},
      {7, MemoLayout::kTerminated, 512},
      {7, MemoLayout::kCounted, 1024},
      {7, MemoLayout::kCounted, 8},
      {25, MemoLayout::kFoxPro, 64},
      {25, MemoLayout::kFoxPro, 0},
      {25, MemoLayout::kFoxPro, 32768},
  };
  // The lengths sit around the end of a 512-byte block. A counted value has an 8-byte head, so 504
  // bytes fill the block exactly and 503 leave one byte over. A terminated value needs two marker
  // bytes, so 510 fill the block and 511 split the marker across the boundary. 70000 doesn't fit
  // in a 16-bit length.
  std::vector<std::string> values = {"",
                                     "abc",
                                     Repeated(503),
                                     Repeated(504),
                                     Repeated(510),
                                     Repeated(511),
                                     Repeated(512),
                                     Repeated(600),
                                     Repeated(70000),
                                     "line 1\r\nline 2"};
  TempFolder folder;
  for (const LayoutCase& c : layouts) {
    std::vector<std::string> layout_values = values;
    // A terminated value can't contain 1A 1A, because reading would stop there, so only the
    // layouts that store a length get this one. The explicit size of 10 keeps the zero byte inside
    // the string.
    if (c.layout != MemoLayout::kTerminated) {
      layout_values.push_back(std::string("\x1A\x1A\0\xFF bytes", 10));
    }
    TableWriter writer(c.level, {{"MEMO", 'M'}, {"PIC", c.level == 25 ? 'G' : 'B'}});
    writer.SetMemoLayout(c.layout);
    if (c.block_length) writer.SetBlockLength(*c.block_length);
    // PIC gets the same value with "!" added, so a mix-up of the two fields, or a read that runs
    // short, shows even where MEMO is empty.
    for (const std::string& value : layout_values) {
      writer.AddRecord({Cell::Memo(value), Cell::Memo(value + "!")});
    }
    // The address difference gives the case's index, which works only because c is a reference
    // into layouts.
    const auto path = folder / ("t" + std::to_string(&c - layouts) + ".dbf");
    writer.Write(path);
    dbf::TDbf table;
    OpenReadOnly(table, path);
    for (std::size_t i = 0; i < layout_values.size(); ++i) {
      table.GoToRecord(static_cast<std::int32_t>(i + 1));
      EXPECT_EQ(TextOf(table, "MEMO"), layout_values[i])
          << "level " << c.level << " layout " << static_cast<int>(c.layout) << " value " << i;
      EXPECT_EQ(TextOf(table, "PIC"), layout_values[i] + "!");
    }
  }
}

// A dBase memo file: block length at 20-21, blocks placed at their numbers.
Bytes DbaseMemo(std::uint16_t block_length, const std::vector<std::pair<int, Bytes>>& blocks) {
  // The first 512 bytes are the header, so a value can start at byte 512 at the earliest without
  // overlapping it.
  Bytes memo(512, 0);
  // The length is stored low byte first: 512 becomes 00 02.
  memo[20] = static_cast<std::uint8_t>(block_length);
  memo[21] = static_cast<std::uint8_t>(block_length >> 8);
  for (const auto& [block, bytes] : blocks) {
    // A length of 0 places blocks as if it were 512. With 64, block 8 starts at 8 * 64 = 512, the
    // first byte after the header.
    const std::size_t start = static_cast<std::size_t>(block) * (block_length ? block_length : 512);
    // The file only ever grows, and gaps are filled with zeros, so blocks may be listed in any
    // order. A low block number writes into the header.
    if (memo.size() < start + bytes.size()) memo.resize(start + bytes.size(), 0);
    std::copy(bytes.begin(), bytes.end(), memo.begin() + static_cast<std::ptrdiff_t>(start));
  }
  return memo;
}

Bytes B(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// The stored length is given apart from the data so that a case can make the two disagree. A true
// one includes the 8-byte head, so "abc" needs 11. It is written low byte first: 608 becomes 60 02
// 00 00.
Bytes Counted(std::uint32_t stored_length, std::string_view data) {
  Bytes bytes = {0xFF, 0xFF, 0x08, 0x00};
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(stored_length >> (8 * i)));
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

// One memo field whose record n points at block blocks[n - 1].
std::filesystem::path TableOverMemo(const TempFolder& folder, int level,
                                    const std::vector<std::string>& blocks, const Bytes& memo) {
  TableWriter writer(level, {{"MEMO", 'M'}});
  // Raw puts the block number into the cell as it stands, so it can be negative, too large or not
  // a number.
  for (const std::string& block : blocks) writer.AddRecord({Cell::Raw(block)});
  // The name is fixed, so each call replaces the files of the case before. The callers' table
  // object must be gone by then, which holds where it is declared inside the loop.
  const auto path = folder / "crafted.dbf";
  bankwriter::WriteBytes(path, writer.TableBytes());
  bankwriter::WriteBytes(bankwriter::MemoPath(path, level), memo);
  return path;
}

// Each pair in blocks is a block number and the bytes placed there. The cell is given without its
// padding, and value is the text expected back.
struct CraftedCase {
  const char* what;
  int level;
  std::uint16_t block_length;
  std::vector<std::pair<int, Bytes>> blocks;
  std::string cell;
  std::string value;
};

TEST(MemoFile, DbaseValueEdgeCases) {
  const std::string b64(64, 'b');
  // 63 letters and one 1A fill a 64-byte block, so whether that 1A begins an end marker depends on
  // the first byte of the next block.
  std::string ends_with_marker = Repeated(63) + "\x1A";
  // In the lone 1A case, block 8 starts at 512 and holds 6 bytes and 58 zeros. Its first 1A is
  // followed by "c", so the later 1A 1A in that block doesn't count, and the value runs on to the
  // marker after "xyz". Unusable references and lengths are expected to give an empty value, not
  // an error: block 4194304 * 512 is 2^31, one past the largest signed 32-bit offset.
  const CraftedCase cases[] = {
      {"terminated abc", 7, 512, {{1, B("abc\x1A\x1A")}}, "1", "abc"},
      {"terminated by 1A 00", 7, 512, {{1, B("abc\x1A")}}, "1", "abc"},
      {"lone 1A hides the marker of its block",
       7,
       64,
       {{8, B("ab\x1A"
              "c\x1A\x1A")},
        {9, B("xyz\x1A\x1A")}},
       "8",
       std::string("ab\x1A"
                   "c\x1A\x1A",
                   6) +
           std::string(58, '\0') + "xyz"},
      {"marker across the block boundary",
       7,
       64,
       {{8, B(ends_with_marker)},
        {9, B("\x1A"
              "more")}},
       "8",
       Repeated(63)},
      {"1A at the block end, then other bytes",
       7,
       64,
       {{8, B(ends_with_marker)}, {9, B("q\x1A\x1A")}},
       "8",
       ends_with_marker + "q"},
      {"no marker before the end of the file", 7, 64, {{8, B("tail")}}, "8", "tail"},
      {"counted, stored length 8", 7, 512, {{1, Counted(8, "")}}, "1", ""},
      {"counted, stored length below 8", 7, 512, {{1, Counted(3, "abc")}}, "1", ""},
      {"counted 8 + 600 over two blocks",
       7,
       512,
       {{1, Counted(608, Repeated(600))}},
       "1",
       Repeated(600)},
      {"counted length past the end of the file",
       7,
       512,
       {{1, Counted(0x7FFFFFF0, "abc")}},
       "1",
       ""},
      {"counted length of 4 GB", 7, 512, {{1, Counted(0xFFFFFFFF, "abc")}}, "1", ""},
      {"counted in a level 3 table", 3, 512, {{1, Counted(11, "abc")}}, "1", "abc"},
      {"level 3 uses 512 whatever the header says",
       3,
       64,
       {{1, B("x")}, {8, B("at 512\x1A\x1A")}},
       "1",
       "at 512"},
      {"block length 64: block 8 right after the header",
       4,
       64,
       {{8, Counted(13, "hello")}},
       "8",
       "hello"},
      {"block length 0 stands for 512", 7, 0, {{1, Counted(11, "abc")}}, "1", "abc"},
      {"block 0", 7, 512, {{0, Counted(11, "abc")}}, "0", ""},
      {"negative block", 7, 512, {{1, Counted(11, "abc")}}, "-1", ""},
      {"block beyond the end of the file", 7, 512, {{1, Counted(11, "abc")}}, "2", ""},
      {"offset beyond 31 bits", 7, 512, {{1, Counted(11, "abc")}}, "4194304", ""},
      {"garbage cell", 7, 512, {{1, Counted(11, "abc")}}, "1x", ""},
      {"memo data 0x1A kept in a counted value",
       7,
       512,
       {{1, Counted(12,
                    "a\x1A\x1A"
                    "b")}},
       "1",
       "a\x1A\x1A"
       "b"},
  };
  TempFolder folder;
  for (const CraftedCase& c : cases) {
    // The number is right-aligned in the ten-byte cell. A longer one would make the unsigned
    // subtraction wrap; the longest here has 7 characters.
    const std::string cell = std::string(10 - c.cell.size(), ' ') + c.cell;
    const auto path = TableOverMemo(folder, c.level, {cell}, DbaseMemo(c.block_length, c.blocks));
    dbf::TDbf table;
    OpenReadOnly(table, path);
    EXPECT_EQ(TextOf(table, "MEMO"), c.value) << c.what;
  }
}

TEST(MemoFile, FoxProValueEdgeCases) {
  const auto fox_memo = [](std::uint16_t block_length, Bytes value) {
    // The value at block 8.
    Bytes memo(8u * (block_length ? block_length : 512), 0);
    // FoxPro keeps the block length at bytes 6-7, high byte first, the reverse of DbaseMemo: 64
    // becomes 00 40.
    memo[6] = static_cast<std::uint8_t>(block_length >> 8);
    memo[7] = static_cast<std::uint8_t>(block_length);
    // Appending is enough to place the value, as the zeros before it are exactly 8 blocks: 512
    // bytes for length 64, 4096 for length 0.
    memo.insert(memo.end(), value.begin(), value.end());
    return memo;
  };
  // The length here is high byte first and counts the data alone, whereas the one in Counted
  // includes its 8-byte head.
  const auto fox_value = [](std::uint32_t length, std::string_view data) {
    Bytes bytes = {0, 0, 0, 1};
    for (int i = 3; i >= 0; --i) bytes.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
  };
  const std::tuple<const char*, std::uint16_t, Bytes, std::string> cases[] = {
      {"plain", 64, fox_value(3, "abc"), "abc"},
      {"type word not checked", 64,
       [&] {
         Bytes b = fox_value(2, "ok");
         b[0] = 0xEE;
         return b;
       }(),
       "ok"},
      {"length 0", 64, fox_value(0, "abc"), ""},
      {"length past the end", 64, fox_value(1000, "abc"), ""},
      {"block length 0 means 512", 0, fox_value(3, "xyz"), "xyz"},
  };
  TempFolder folder;
  for (const auto& [what, block_length, value, expected] : cases) {
    // Level 25 memo cells of width 4: little-endian block numbers.
    TableWriter writer(25, {{"MEMO", 'M', 4}});
    // The size of 4 is needed because the three zero bytes would otherwise end the string after
    // 08.
    writer.AddRecord({Cell::Raw(std::string("\x08\0\0\0", 4))});
    const auto path = folder / "fox.dbf";
    bankwriter::WriteBytes(path, writer.TableBytes());
    bankwriter::WriteBytes(folder / "fox.fpt", fox_memo(block_length, value));
    dbf::TDbf table;
    OpenReadOnly(table, path);
    EXPECT_EQ(TextOf(table, "MEMO"), expected) << what;
  }
}

// A file of a few bytes may not make the reader allocate much: every crafted length and block
// number stays within the file.
TEST(MemoFile, CraftedLengthsAllocateNoMoreThanTheFile) {
  TempFolder folder;
  std::vector<std::string> cells;
  // 2147483647 and -999999999 fill the ten-byte cell exactly, so their padding is empty.
  for (const char* block : {"1", "2", "3", "2147483647", "-999999999", "99999999"}) {
    cells.push_back(std::string(10 - std::strlen(block), ' ') + block);
  }
  // With block length 1, block n starts at byte n. The counted head takes 512 to 519 and "xy" 520
  // to 521, so the file, and with it the bound checked below, is 522 bytes.
  Bytes memo = DbaseMemo(1, {{512, Counted(0xFFFFFFFF, "")}, {520, B("xy")}});
  const auto path = TableOverMemo(folder, 7, cells, memo);
  dbf::TDbf table;
  OpenReadOnly(table, path);
  for (std::int32_t n = 1; n <= static_cast<std::int32_t>(cells.size()); ++n) {
    table.GoToRecord(n);
    const dbf::TBlobHandle value = table.OpenValueStream(table.FieldByName("MEMO"));
    EXPECT_LE(value->Size(), memo.size()) << cells[n - 1];
  }
}

TEST(MemoFile, MissingMemoFileGivesEmptyValues) {
  TempFolder folder;
  TableWriter writer(7, {{"Question", 'M'}, {"Image", 'B'}});
  writer.AddRecord({Cell::Memo("text"), Cell::Blank()});
  // Only the table is written, so Question's cell refers to a memo value that has no file behind
  // it. That reads as empty text, while Image's blank cell still reads as null.
  bankwriter::WriteBytes(folder / "bank.dbf", writer.TableBytes());
  dbf::TDbf table;
  OpenReadOnly(table, folder / "bank.dbf");
  EXPECT_EQ(TextOf(table, "Question"), "");
  EXPECT_EQ(TextOf(table, "Image"), "<null>");
  EXPECT_EQ(table.OpenValueStream(table.FieldByName("Question"))->Size(), 0u);
}

TEST(MemoFile, ValueBufferIsReusedForTheSameBlock) {
  TempFolder folder;
  TableWriter writer(7, {{"Question", 'M'}, {"Image", 'B'}});
  writer.AddRecord({Cell::Memo("first"), Cell::Memo(Repeated(20000))});
  writer.AddRecord({Cell::Memo("second"), Cell::Blank()});
  writer.Write(folder / "bank.dbf");
  ReadCounter counter;
  dbf::TDbf table("Dbf1", counter);
  OpenReadOnly(table, folder / "bank.dbf");
  const dbf::TField& question = table.FieldByName("Question");
  const dbf::TField& image = table.FieldByName("Image");

  // Clearing the count here leaves out the reads made by opening the table.
  counter.reads = 0;
  {
    // The inner block releases this handle before the field is opened again. The use count of 2 is
    // this handle and the table's own hold.
    dbf::TBlobHandle value = table.OpenValueStream(question);
    EXPECT_EQ(counter.reads, 1);
    EXPECT_EQ(value->UseCount(), 2);
    EXPECT_EQ(value->SourceBlock(), 1);
    EXPECT_EQ(value->Position(), 0u);
    char bytes[5];
    value->ReadBuffer(bytes, 5);
    EXPECT_EQ(std::string(bytes, 5), "first");
    // The position stands at the end after five bytes, and asking for one more throws rather than
    // returning fewer.
    EXPECT_THROW(value->ReadBuffer(bytes, 1), dbf::EReadError);
  }
  const dbf::TBlobHandle again = table.OpenValueStream(question);
  EXPECT_EQ(again->UseCount(), 2);
  // The first holder read to the end of the shared buffer, yet opening the value again starts from
  // 0.
  EXPECT_EQ(again->Position(), 0u);
  EXPECT_EQ(again->Size(), 5u);
  EXPECT_EQ(TextOf(table, "Question"), "first");
  EXPECT_EQ(counter.reads, 1);

  // The values stored after it came with the same read.
  EXPECT_EQ(table.OpenValueStream(image)->Size(), 20000u);
  table.GoToRecord(2);
  // The one added read comes from moving to the record. "second" then costs none, as it was
  // already read ahead together with the 20000-byte image.
  EXPECT_EQ(counter.reads, 2);
  EXPECT_EQ(TextOf(table, "Question"), "second");
  const dbf::TBlobHandle blank = table.OpenValueStream(image);
  EXPECT_EQ(blank->Size(), 0u);
  // A blank cell gives an empty stream with source block 0, and nothing is read for it.
  EXPECT_EQ(blank->SourceBlock(), 0);
  EXPECT_EQ(counter.reads, 2);

  // Re-reading the record forgets the read-ahead: a new value comes from the file.
  table.GoToRecord(1);
  table.RereadCurrent();
  // Moving back and re-reading add two reads to the count, and the value itself adds the fifth.
  EXPECT_EQ(counter.reads, 4);
  EXPECT_EQ(TextOf(table, "Question"), "first");
  EXPECT_EQ(counter.reads, 5);
}

// Values longer than the read-ahead window: at most one read for what the window lacks.
TEST(MemoFile, LongValuesAreReadStraightIntoTheirBuffer) {
  TempFolder folder;
  TableWriter writer(7, {{"Image", 'B'}});
  for (std::size_t size : {300000u, 70000u, 100u}) writer.AddRecord({Cell::Memo(Repeated(size))});
  writer.Write(folder / "bank.dbf");
  ReadCounter counter;
  dbf::TDbf table("Dbf1", counter);
  OpenReadOnly(table, folder / "bank.dbf");
  for (std::int32_t n = 1; n <= 3; ++n) {
    table.GoToRecord(n);
    // The count is cleared after the move, so the limit of two covers the value alone.
    counter.reads = 0;
    const dbf::TBlobHandle value = table.OpenValueStream(table.FieldByName("Image"));
    EXPECT_EQ(value->Size(), std::vector<std::size_t>({300000, 70000, 100})[n - 1]);
    EXPECT_LE(counter.reads, 2) << n;
    const auto bytes = value->Bytes();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
              Repeated(bytes.size()));
  }
}

// A holder may outlive the table's hold on its buffer.
TEST(MemoFile, HandlesOutliveClosing) {
  TempFolder folder;
  TableWriter writer(7, {{"Question", 'M'}});
  writer.AddRecord({Cell::Memo("kept")});
  writer.Write(folder / "bank.dbf");
  dbf::TDbf table;
  OpenReadOnly(table, folder / "bank.dbf");
  dbf::TBlobHandle held = table.OpenValueStream(table.FieldByName("Question"));
  // Moving hands over the hold without adding one. Once Close drops the table's share the count is
  // 1; if held still counted, it would be 2.
  dbf::TBlobHandle moved = std::move(held);
  table.Close();
  EXPECT_EQ(moved->UseCount(), 1);
  const auto bytes = moved->Bytes();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()), "kept");
}

}  // namespace
