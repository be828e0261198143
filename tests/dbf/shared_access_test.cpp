// Other programs at work on the same files: records appended meanwhile become visible, and a
// read that meets another program's lock waits for it within a limit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "bankwriter/bank_writer.h"
#include "dbf/dbf.h"
#include "dbf/file_access.h"
#include "dbf/table_fixture.h"

namespace {

using bankwriter::Cell;
using bankwriter::TableWriter;

TableWriter Numbers(int from, int to) {
  TableWriter writer(7, {{"NAME", 'C', 4}, {"Question", 'M'}});
  for (int n = from; n <= to; ++n) writer.AddRecord({Cell::Text(std::to_string(n)), Cell::Blank()});
  return writer;
}

// In a second process: the records of a longer table written over the end of the file, as
// another dBase program appends them (the end-of-file byte is overwritten).
void AppendFromAnotherProcess(const std::filesystem::path& path, int records_before,
                              int records_after) {
  const bankwriter::Bytes longer = Numbers(1, records_after).TableBytes();
  const std::size_t header_length = longer[8] | (longer[9] << 8);
  const std::size_t record_length = longer[10] | (longer[11] << 8);
  const std::size_t from = header_length + record_length * static_cast<std::size_t>(records_before);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = ::open(path.c_str(), O_WRONLY);
    const bool written =
        fd >= 0 &&
        ::pwrite(fd, longer.data() + from, longer.size() - from, static_cast<off_t>(from)) ==
            static_cast<ssize_t>(longer.size() - from) &&
        ::pwrite(fd, longer.data() + 4, 4, 4) == 4;
    ::_exit(written ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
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

// A read function that reports another process's lock for the first `locked_reads` calls.
class LockSimulation {
 public:
  LockSimulation(int locked_reads, int error) {
    dbf::SetPositionedReadForTesting(
        [this, locked_reads, error](int fd, void* buffer, std::size_t count, off_t offset) {
          if (calls++ < locked_reads) {
            errno = error;
            return ssize_t{-1};
          }
          return ::pread(fd, buffer, count, offset);
        });
    dbf::SetLockRetryLimitForTesting(std::chrono::milliseconds(200));
  }
  ~LockSimulation() {
    dbf::SetPositionedReadForTesting(nullptr);
    dbf::SetLockRetryLimitForTesting(std::chrono::milliseconds(10000));
  }
  int calls = 0;
};

TEST(SharedAccess, ReadsWaitOutAShortLock) {
  dbf_test::TempFolder folder;
  const auto path = folder / "bank.dbf";
  Numbers(1, 3).Write(path);
  dbf::TDbf table;
  dbf_test::OpenReadOnly(table, path);
  for (const int error : {EAGAIN, EWOULDBLOCK, EACCES}) {
    LockSimulation lock(5, error);
    table.GoToRecord(table.CurrentRecordNumber() == 2 ? 3 : 2);
    EXPECT_EQ(lock.calls, 6);
  }
  EXPECT_EQ(dbf::ValueText(table.ValueOfField("NAME")),
            std::to_string(table.CurrentRecordNumber()));
}

TEST(SharedAccess, ALockThatOutlastsTheLimitFailsNamingTheFile) {
  dbf_test::TempFolder folder;
  const auto path = folder / "bank.dbf";
  Numbers(1, 3).Write(path);
  dbf::TDbf table;
  dbf_test::OpenReadOnly(table, path);
  LockSimulation lock(1 << 30, EAGAIN);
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
  dbf::TDbf table;
  dbf_test::OpenReadOnly(table, path);
  LockSimulation failing(1, EIO);
  table.GoToRecord(2);
  EXPECT_EQ(failing.calls, 1);
}

}  // namespace
