// SPDX-License-Identifier: GPL-3.0-or-later
// The output files of zorvikan-bank replace their targets whole, a group all or nothing, and a
// replaced file keeps its permissions.
#include "bank/output_file.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>

#include "tools/bank/bank_test_support.h"

namespace bank_test {
namespace {

namespace fs = std::filesystem;

constexpr bank::Replaceable kBank = bank::Replaceable::kBankFiles;

TEST(OutputFileTest, AGroupReplacesEveryTargetOrNone) {
  TempFolder folder;
  const fs::path memo = folder.Write("bank.dbt", "old memo");
  const fs::path table = folder.Write("bank.dbf", "old table");
  bank::WriteOutputFiles({{memo, "new memo"}, {table, "new table"}}, {}, kBank);
  EXPECT_EQ(ReadFile(memo.string()), "new memo");
  EXPECT_EQ(ReadFile(table.string()), "new table");

  // The second file cannot be written: the first target stays as it was, and nothing is left.
  const fs::path unwritable = folder / "missing folder" / "bank.dbf";
  try {
    bank::WriteOutputFiles({{memo, "newer memo"}, {unwritable, "newer table"}}, {}, kBank);
    ADD_FAILURE() << "no error";
  } catch (const bank::OutputError& error) {
    EXPECT_EQ(error.File(), unwritable.string());
    EXPECT_TRUE(error.Message().starts_with("cannot create a file in ")) << error.Message();
  }
  EXPECT_EQ(ReadFile(memo.string()), "new memo");
  EXPECT_EQ(folder.EntryCount(), 2u);

  EXPECT_THROW(bank::WriteOutputFiles({{folder.path(), "a folder"}}), bank::OutputError);
}

#ifndef _WIN32
// POSIX permissions; on Windows a file gets the access list of its folder.
TEST(OutputFileTest, AReplacedFileKeepsItsPermissionsAndANewOneFollowsTheUmask) {
  TempFolder folder;
  const fs::path kept = folder.Write("kept.csv", "old");
  fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const fs::path created = folder / "created.csv";
  const mode_t mask = ::umask(022);
  bank::WriteOutputFiles({{kept, "new"}, {created, "new"}});
  ::umask(mask);
  EXPECT_EQ(fs::status(kept).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(fs::status(created).permissions(), fs::perms::owner_read | fs::perms::owner_write |
                                                   fs::perms::group_read | fs::perms::others_read);
}
#endif

}  // namespace
}  // namespace bank_test
