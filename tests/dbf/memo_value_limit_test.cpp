// SPDX-License-Identifier: GPL-3.0-or-later
// Memo values longer than the program reads: refused with an error that names the record, the
// field and the memo file, never allocated; the field reads normally again afterwards.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>

#include "bankwriter/bank_writer.h"
#include "dbf/dbf.h"
#include "dbf/memo_file.h"
#include "dbf/table_fixture.h"

namespace {

using bankwriter::Bytes;
using bankwriter::Cell;
using bankwriter::TableWriter;
using dbf_test::OpenReadOnly;
using dbf_test::TempFolder;
using dbf_test::TextOf;

constexpr std::uint64_t kGigabyte = std::uint64_t{1} << 30;

long PeakResidentKilobytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void PutCounted(Bytes& memo, std::size_t block, std::uint64_t stored_length,
                std::string_view data) {
  const std::size_t start = block * 512;
  if (memo.size() < start + 8 + data.size()) memo.resize(start + 8 + data.size(), 0);
  const Bytes head = {0xFF, 0xFF, 0x08, 0x00};
  std::copy(head.begin(), head.end(), memo.begin() + static_cast<std::ptrdiff_t>(start));
  for (int i = 0; i < 4; ++i)
    memo[start + 4 + i] = static_cast<std::uint8_t>(stored_length >> (8 * i));
  std::copy(data.begin(), data.end(), memo.begin() + static_cast<std::ptrdiff_t>(start + 8));
}

// Record 1: a counted value claiming 1 GB + 1 byte, held by a sparse memo file of that size.
// Record 2: "abc". Record 3: a terminated value whose end marker never comes (zeros to the end).
TEST(MemoValueLimit, AValueLargerThanTheLimitIsRefusedWithoutBeingRead) {
  TempFolder folder;
  Bytes memo(512, 0);
  memo[20] = 0x00;  // block length 512
  memo[21] = 0x02;
  PutCounted(memo, 1, kGigabyte + 1 + 8, "");
  PutCounted(memo, 2, 3 + 8, "abc");
  memo.resize(4 * 512, 0);
  const std::string terminated = "no end marker";
  std::copy(terminated.begin(), terminated.end(), memo.begin() + 3 * 512);

  TableWriter writer(7, {{"MEMO", 'M'}});
  for (const char* block : {"1", "2", "3"}) writer.AddRecord({Cell::Raw(block)});
  const auto table_path = folder / "big.dbf";
  bankwriter::WriteBytes(table_path, writer.TableBytes());
  const auto memo_path = bankwriter::MemoPath(table_path, 7);
  bankwriter::WriteBytes(memo_path, memo);
  std::filesystem::resize_file(memo_path, 512 + 8 + kGigabyte + 1);  // sparse: no disk used

  const long peak_before = PeakResidentKilobytes();
  dbf::TDbf table;
  OpenReadOnly(table, table_path);
  for (const std::int32_t record : {1, 3, 1}) {
    table.GoToRecord(record);
    try {
      TextOf(table, "MEMO");
      ADD_FAILURE() << "record " << record << " was read";
    } catch (const dbf::EMemoValueTooLarge& error) {
      const std::string message = error.what();
      EXPECT_TRUE(message.starts_with("Record " + std::to_string(record) + ", field \"MEMO\": "))
          << message;
      EXPECT_NE(message.find(memo_path.string()), std::string::npos) << message;
      EXPECT_NE(message.find(record == 1 ? "is 1073741825 bytes long" : "is longer than"),
                std::string::npos)
          << message;
      EXPECT_NE(message.find("more than the 64 MB the program reads"), std::string::npos);
    }
    table.GoToRecord(2);
    EXPECT_EQ(TextOf(table, "MEMO"), "abc");
  }
  // The refused values were never held: the terminated one stops at the limit, the counted one
  // before anything is read. (The bound leaves room for the sanitizers' bookkeeping of the
  // terminated one's growing buffer; reading the claimed gigabyte would pass it.)
  const long grown_kilobytes = PeakResidentKilobytes() - peak_before;
  EXPECT_LT(grown_kilobytes, static_cast<long>(kGigabyte >> 10) / 2);
}

// Values up to the limit itself are read whole.
TEST(MemoValueLimit, AValueOfExactlyTheLimitIsRead) {
  TempFolder folder;
  TableWriter writer(7, {{"MEMO", 'M'}});
  writer.AddRecord({Cell::Memo(std::string(dbf::kMaxMemoValueBytes, 'x'))});
  writer.Write(folder / "limit.dbf");
  dbf::TDbf table;
  OpenReadOnly(table, folder / "limit.dbf");
  EXPECT_EQ(TextOf(table, "MEMO").size(), dbf::kMaxMemoValueBytes);
}

}  // namespace
