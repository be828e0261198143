// SPDX-License-Identifier: GPL-3.0-or-later
// Other programs at work on the same files: records appended meanwhile become visible, and a
// read that meets another program's lock waits for it within a limit.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "bankwriter/bank_writer.h"
#include "dbf/dbf.h"
#include "dbf/file_access.h"
#include "dbf/table_fixture.h"
#include "formats/coding.h"
#include "formats/table_format.h"

namespace {

using bankwriter::Cell;
using bankwriter::TableWriter;

TableWriter Numbers(int from, int to) {
  TableWriter writer(7, {{"NAME", 'C', 4}, {"Question", 'M'}});
  for (int n = from; n <= to; ++n) writer.AddRecord({Cell::Text(std::to_string(n)), Cell::Blank()});
  return writer;
}

// Where a table's records end once it holds `records` of them: after the header and the records
// before.
std::size_t RecordsEnd(const bankwriter::Bytes& table, int records) {
  const std::size_t header_length =
      formats::DecodeFixed16LE(&table[formats::table_format::kHeaderLengthOffset]);
  const std::size_t record_length =
      formats::DecodeFixed16LE(&table[formats::table_format::kRecordLengthOffset]);
  return header_length + record_length * static_cast<std::size_t>(records);
}

// Writes pieces of the table through a second open file, as another dBase program at work on the
// same file does.
void WriteFromAnotherProcess(
    const std::filesystem::path& path,
    const std::vector<std::pair<std::uint64_t, std::string_view>>& pieces) {
  std::error_code error;
  platform::File other = platform::File::Open(path.string(), platform::OpenMode::kReadWrite, error);
  ASSERT_FALSE(error) << error.message();
  for (const auto& [at, bytes] : pieces) ASSERT_FALSE(other.WriteAt(at, bytes));
  ASSERT_FALSE(other.Close());
}

// Another program appends records while the engine holds the table open: the records of a longer
// table written over the end of the file (the end-of-file byte is overwritten), then the record
// count of the header.
void AppendFromAnotherProcess(const std::filesystem::path& path, int records_before,
                              int records_after) {
  const bankwriter::Bytes longer = Numbers(1, records_after).TableBytes();
  const std::size_t from = RecordsEnd(longer, records_before);
  const std::string_view bytes(reinterpret_cast<const char*>(longer.data()), longer.size());
  WriteFromAnotherProcess(path, {{from, bytes.substr(from)}, {4, bytes.substr(4, 4)}});
}

TEST(SharedAccess, RecordsAppendedByAnotherProgramBecomeVisible) {
  dbf_test::TempFolder folder;
  const auto path = folder / "bank.dbf";
  Numbers(1, 5).Write(path);
  dbf::TDbf table;
  dbf_test::OpenReadOnly(table, path);
  table.GoToRecord(5);
  EXPECT_EQ(table.RecordTotal(), 5);

  AppendFromAnotherProcess(path, 5, 8);
  EXPECT_EQ(table.RecordTotal(), 8);
  table.GoToRecord(7);
  EXPECT_EQ(table.CurrentRecordNumber(), 7);
  EXPECT_EQ(dbf::ValueText(table.ValueOfField("NAME")), "7");
  table.GoToRecord(100);
  EXPECT_EQ(table.CurrentRecordNumber(), 8);
  EXPECT_EQ(table.ActiveRecordNumbers().size(), 8u);
}

TEST(SharedAccess, PositioningBeyondTheKnownEndFindsNewRecords) {
  dbf_test::TempFolder folder;
  const auto path = folder / "bank.dbf";
  Numbers(1, 3).Write(path);
  dbf::TDbf table;
  dbf_test::OpenReadOnly(table, path);
  AppendFromAnotherProcess(path, 3, 4);
  table.GoToRecord(4);  // no count asked first: the presence check looks at the file
  EXPECT_EQ(dbf::ValueText(table.ValueOfField("NAME")), "4");
}

// Another program changes record n in place (its NAME cell, 4 characters, after the deletion
// flag).
void ChangeNameFromAnotherProcess(const std::filesystem::path& path, int n, const char* name) {
  const std::uint64_t at = RecordsEnd(Numbers(1, 1).TableBytes(), n - 1) + 1;
  WriteFromAnotherProcess(path, {{at, std::string_view(name, 4)}});
}

// A sequential scan reads windows of records, yet finds the records appended meanwhile, and
// reading the current record again shows what another program changed in it.
TEST(SharedAccess, SequentialScanReadsWindowsAndFindsAppendedRecords) {
  dbf_test::TempFolder folder;
  const auto path = folder / "bank.dbf";
  Numbers(1, 300).Write(path);
  dbf_test::ReadCounter counter;
  dbf::TDbf table("Dbf1", counter);
  table.SetSequentialScan(true);
  dbf_test::OpenReadOnly(table, path);
  {
    counter.reads = 0;
    for (std::int32_t n = 1; n <= 300; ++n) {
      table.GoToRecord(n);
      ASSERT_EQ(dbf::ValueText(table.ValueOfField("NAME")), std::to_string(n));
    }
    EXPECT_LE(counter.reads, 2);  // 300 records of 15 bytes: one window
  }

  AppendFromAnotherProcess(path, 300, 303);
  ChangeNameFromAnotherProcess(path, 300, "new ");
  table.RereadCurrent();
  EXPECT_EQ(dbf::ValueText(table.ValueOfField("NAME")), "new");
  std::vector<std::string> appended;
  for (std::int32_t n = 301; n <= table.RecordTotal(); ++n) {
    table.GoToRecord(n);
    appended.push_back(dbf::ValueText(table.ValueOfField("NAME")));
  }
  EXPECT_EQ(appended, (std::vector<std::string>{"301", "302", "303"}));

  // Scanning stops, and positioning reads the one record again.
  table.SetSequentialScan(false);
  ChangeNameFromAnotherProcess(path, 2, "two ");
  counter.reads = 0;
  table.GoToRecord(2);
  EXPECT_EQ(dbf::ValueText(table.ValueOfField("NAME")), "two");
  EXPECT_EQ(counter.reads, 1);
}

// The errors of a read that meets another process's lock, as the system reports them.
std::vector<std::errc> LockErrors() {
#ifdef _WIN32
  return {std::errc::no_lock_available};
#else
  return {std::errc::resource_unavailable_try_again, std::errc::operation_would_block,
          std::errc::permission_denied};
#endif
}

// File access whose reads, once Lock is called, report another process's lock for the next
// `locked_reads` calls; a lock outlasting 200 ms fails the read.
class LockSimulation : public dbf::TFileAccess {
 public:
  void Lock(int locked_reads, std::errc error) {
    locked_reads_ = locked_reads;
    error_ = error;
    calls = 0;
  }
  platform::ReadResult ReadAt(const platform::File& file, std::uint64_t offset, void* destination,
                              std::size_t count) override {
    if (calls++ < locked_reads_) return platform::ReadResult{0, std::make_error_code(error_)};
    return file.ReadAt(offset, destination, count);
  }
  std::chrono::milliseconds LockRetryLimit() override { return std::chrono::milliseconds(200); }
  int calls = 0;

 private:
  int locked_reads_ = 0;
  std::errc error_{};
};

TEST(SharedAccess, ReadsWaitOutAShortLock) {
  dbf_test::TempFolder folder;
  const auto path = folder / "bank.dbf";
  Numbers(1, 3).Write(path);
  LockSimulation lock;
  dbf::TDbf table("Dbf1", lock);
  dbf_test::OpenReadOnly(table, path);
  for (const std::errc error : LockErrors()) {
    lock.Lock(5, error);
    table.GoToRecord(table.CurrentRecordNumber() == 2 ? 3 : 2);
    EXPECT_EQ(lock.calls, 6);
  }
  EXPECT_EQ(dbf::ValueText(table.ValueOfField("NAME")),
            std::to_string(table.CurrentRecordNumber()));
}

TEST(SharedAccess, AScanWaitsOutAShortLockToo) {
  dbf_test::TempFolder folder;
  const auto path = folder / "bank.dbf";
  Numbers(1, 3).Write(path);
  LockSimulation lock;
  dbf::TDbf table("Dbf1", lock);
  table.SetSequentialScan(true);
  dbf_test::OpenReadOnly(table, path);
  lock.Lock(5, LockErrors().front());
  table.RereadCurrent();
  EXPECT_EQ(lock.calls, 6);
  for (std::int32_t n = 2; n <= 3; ++n) {
    table.GoToRecord(n);
    EXPECT_EQ(dbf::ValueText(table.ValueOfField("NAME")), std::to_string(n));
  }
  EXPECT_EQ(lock.calls, 6);  // records 2 and 3 came with the window of record 1
}

TEST(SharedAccess, ALockThatOutlastsTheLimitFailsNamingTheFile) {
  dbf_test::TempFolder folder;
  const auto path = folder / "bank.dbf";
  Numbers(1, 3).Write(path);
  LockSimulation lock;
  dbf::TDbf table("Dbf1", lock);
  dbf_test::OpenReadOnly(table, path);
  lock.Lock(1 << 30, LockErrors().front());
  try {
    table.GoToRecord(2);
    ADD_FAILURE() << "no error";
  } catch (const dbf::ELockTimeoutError& error) {
    EXPECT_EQ(std::string(error.what()), "Could not read \"" + path.string() +
                                             "\": another program kept it locked for 200 ms");
  }
  EXPECT_GE(lock.calls, 10);
}

TEST(SharedAccess, OtherReadErrorsAreNotRetried) {
  dbf_test::TempFolder folder;
  const auto path = folder / "bank.dbf";
  Numbers(1, 3).Write(path);
  LockSimulation failing;
  dbf::TDbf table("Dbf1", failing);
  dbf_test::OpenReadOnly(table, path);
  failing.Lock(1, std::errc::io_error);
  table.GoToRecord(2);
  EXPECT_EQ(failing.calls, 1);
}

}  // namespace
