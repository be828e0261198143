// SPDX-License-Identifier: GPL-3.0-or-later
// The platform layer, one test per function; the same tests run on Linux and, cross-built, on
// Windows (under Wine in CI), where ZORVIK_TEST_DRIVE_FOLDER and ZORVIK_TEST_UNC_FOLDER name a
// drive-letter and a UNC folder to repeat the file tests in.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "platform/console.h"
#include "platform/file.h"
#include "platform/local_time.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/text_encoding.h"
#include "support/temp_folder.h"

namespace platform {
namespace {

using testing_support::TempFolder;

// A name in three scripts: paths are UTF-8 in the program and UTF-16 at Windows' calls.
const std::string kWorldName = "Ana Šarić Љубица 試験.txt";

// The folders the file tests run in: a fresh temporary folder, and on Windows the drive-letter
// and UNC folders that the test script maps.
std::vector<std::string> Folders(const TempFolder& temporary) {
  // Callers append file names directly to these strings, so a folder given by a variable has to
  // end with a separator.
  std::vector<std::string> folders{temporary.DataFolder()};
  for (const char* variable : {"ZORVIK_TEST_DRIVE_FOLDER", "ZORVIK_TEST_UNC_FOLDER"}) {
    // An unset or empty variable adds no folder, so without them the file tests run once, in the
    // temporary folder.
    if (const char* folder = std::getenv(variable); folder && *folder) folders.emplace_back(folder);
  }
  return folders;
}

// A failed open is recorded and the test goes on: GoogleTest's ASSERT macros need a function
// returning void, and this one returns the file.
File OpenOrFail(const std::string& path, OpenMode mode) {
  std::error_code error;
  File file = File::Open(path, mode, error);
  EXPECT_FALSE(error) << path << ": " << error.message();
  return file;
}

std::string ReadAll(const std::string& path) {
  File file = OpenOrFail(path, OpenMode::kRead);
  std::string bytes;
  // The tiny buffer forces repeated reads: the 22 bytes of the append test arrive as 7, 7, 7 and
  // 1, and the read of zero bytes then ends the loop. This also checks that Read moves the
  // position forward.
  char piece[7];
  for (ReadResult got; (got = file.Read(piece, sizeof piece)).bytes > 0;) {
    bytes.append(piece, got.bytes);
  }
  return bytes;
}

void Write(const std::string& path, std::string_view bytes) {
  // kCreateNew refuses an existing file, so one left by an earlier run in a mapped folder has to
  // go first. The result is ignored because normally there is nothing to remove.
  Remove(path);
  File file = OpenOrFail(path, OpenMode::kCreateNew);
  // A false result means success here, as the calls return an error that is empty when all went
  // well.
  EXPECT_FALSE(file.WriteAll(bytes));
  EXPECT_FALSE(file.Close());
}

TEST(PlatformFile, OpenModesCreateAppendAndRefuse) {
  TempFolder temporary;
  for (const std::string& folder : Folders(temporary)) {
    SCOPED_TRACE(folder);
    const std::string path = folder + kWorldName;
    Remove(path);
    std::error_code error;
    File::Open(path, OpenMode::kRead, error);
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    // Neither kRead nor kAppendExisting may create the file. If one did, this second open or the
    // kCreateNew below would fail.
    File::Open(path, OpenMode::kAppendExisting, error);
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);

    File created = OpenOrFail(path, OpenMode::kCreateNew);
    EXPECT_TRUE(created.IsOpen());
    EXPECT_FALSE(created.WriteAll("first\r\n"));
    EXPECT_FALSE(created.Close());
    EXPECT_FALSE(created.IsOpen());
    File::Open(path, OpenMode::kCreateNew, error);
    EXPECT_EQ(error, std::errc::file_exists);

    File appended = OpenOrFail(path, OpenMode::kAppend);
    EXPECT_FALSE(appended.WriteAll("second\r\n"));
    // The new file is opened before the assignment replaces the old one, so two are open on the
    // path for a moment. "third" must still land after "second".
    appended = OpenOrFail(path, OpenMode::kAppendExisting);
    EXPECT_FALSE(appended.WriteAll("third\r\n"));
    EXPECT_FALSE(appended.Close());
    EXPECT_EQ(ReadAll(path), "first\r\nsecond\r\nthird\r\n");

    // POSIX lets a folder be opened for reading, so the refusal has to come from File::Open itself
    // for both systems to report the same error.
    File::Open(folder, OpenMode::kRead, error);
    EXPECT_EQ(error, std::errc::is_a_directory);
    EXPECT_FALSE(Remove(path));
  }
}

TEST(PlatformFile, PositionedReadsAndWritesTruncateFlushAndStatus) {
  TempFolder temporary;
  for (const std::string& folder : Folders(temporary)) {
    SCOPED_TRACE(folder);
    const std::string path = folder + "positioned.bin";
    Write(path, "0123456789");
    File file = OpenOrFail(path, OpenMode::kReadWrite);
    char bytes[8] = {};
    // Eight bytes are asked for at offset 6 of a ten-byte file, so four come back, without an
    // error. At offset 10, the end, the count is zero, and that is how a caller recognises the
    // end.
    ReadResult got = file.ReadAt(6, bytes, sizeof bytes);
    EXPECT_FALSE(got.error);
    EXPECT_EQ(std::string(bytes, got.bytes), "6789");
    EXPECT_EQ(file.ReadAt(10, bytes, sizeof bytes).bytes, 0u);
    // The write at offset 2 turns 0123456789 into 01ab456789, and the cut to five bytes leaves
    // 01ab4, which is read back at the end.
    EXPECT_FALSE(file.WriteAt(2, "ab"));
    EXPECT_FALSE(file.Truncate(5));
    EXPECT_FALSE(file.Flush());
    FileStatus status;
    EXPECT_FALSE(file.Status(status));
    EXPECT_TRUE(status.regular);
    EXPECT_FALSE(status.folder);
    EXPECT_EQ(status.size, 5u);
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    // Two minutes of slack, since a network folder may stamp files by its server's clock. The
    // comparison also pins modified_seconds to the same epoch as system_clock.
    EXPECT_LE(std::abs(status.modified_seconds - now), 120);
    EXPECT_FALSE(file.Close());
    FileStatus opened;
    std::error_code error;
    // The optional last argument delivers the status together with the open. It must agree with
    // what Status gave before the file was closed.
    file = File::Open(path, OpenMode::kRead, error, &opened);
    EXPECT_FALSE(error);
    EXPECT_TRUE(opened.regular);
    EXPECT_EQ(opened.size, 5u);
    EXPECT_EQ(opened.modified_seconds, status.modified_seconds);
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(ReadAll(path), "01ab4");
    Remove(path);
  }
}

TEST(PlatformFile, TheWritersLockIsExclusiveAndKeepsNoReaderOut) {
  TempFolder temporary;
  for (const std::string& folder : Folders(temporary)) {
    SCOPED_TRACE(folder);
    const std::string path = folder + "zresults.txt";
    Write(path, "block\r\n");
    File writer = OpenOrFail(path, OpenMode::kAppend);
    // Mind the opposite senses: LockExclusive returns an error, so false means locked, while
    // TryLockExclusive returns whether it got the lock, so false below means refused.
    EXPECT_FALSE(writer.LockExclusive());
    File other = OpenOrFail(path, OpenMode::kAppend);
    // Both files belong to this one process, so the lock must be held by the open file. A classic
    // POSIX fcntl lock belongs to the process and would be granted a second time.
    EXPECT_FALSE(other.TryLockExclusive());
    // Byte-range locks on Windows also stop reads of the locked bytes, so the lock must not cover
    // the text that readers fetch.
    EXPECT_EQ(ReadAll(path), "block\r\n");  // a reader does not wait for the lock
    EXPECT_FALSE(writer.WriteAll("more\r\n"));
    // Closing is what releases the lock; there is no separate unlock step, and the second writer
    // succeeds right after it.
    EXPECT_FALSE(writer.Close());
    EXPECT_TRUE(other.TryLockExclusive());
    EXPECT_FALSE(other.Close());
    EXPECT_EQ(ReadAll(path), "block\r\nmore\r\n");
    Remove(path);
  }
}

TEST(PlatformFile, LockViolationsAreTheSystemsLockErrorsOnly) {
#ifdef _WIN32
  const std::vector<std::errc> lock_errors{std::errc::no_lock_available};
#else
  // POSIX allows a refused lock to be reported as either EAGAIN or EACCES, so a permission error
  // counts as a lock violation here.
  const std::vector<std::errc> lock_errors{std::errc::resource_unavailable_try_again,
                                           std::errc::operation_would_block,
                                           std::errc::permission_denied};
#endif
  for (const std::errc error : lock_errors) {
    EXPECT_TRUE(IsLockViolation(std::make_error_code(error)));
  }
  EXPECT_FALSE(IsLockViolation(std::make_error_code(std::errc::no_such_file_or_directory)));
  EXPECT_FALSE(IsLockViolation(std::make_error_code(std::errc::io_error)));
  // A default error_code means success and must not be taken for a lock held by someone else.
  EXPECT_FALSE(IsLockViolation({}));
}

TEST(PlatformFile, ShareWithGroupOfKeepsTheFileWritable) {
  TempFolder temporary;
  const std::string path = temporary.DataFolder() + "shared.txt";
  File file = OpenOrFail(path, OpenMode::kCreateNew);
  file.ShareWithGroupOf(temporary.DataFolder());
  EXPECT_FALSE(file.WriteAll("x"));
  EXPECT_FALSE(file.Close());
#ifndef _WIN32
  namespace fs = std::filesystem;
  // Only in a group-writable folder does a file become group-writable.
  fs::permissions(temporary.path(), fs::perms::group_write, fs::perm_options::remove);
  // With the file's group bits cleared first, any that show up later can only come from
  // ShareWithGroupOf.
  fs::permissions(path, fs::perms::group_all, fs::perm_options::remove);
  file = OpenOrFail(path, OpenMode::kAppend);
  file.ShareWithGroupOf(temporary.DataFolder());
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::group_all, fs::perms::none);
  fs::permissions(temporary.path(), fs::perms::group_write, fs::perm_options::add);
  file.ShareWithGroupOf(temporary.DataFolder());
  // The mask leaves out the execute bit, so the test demands read and write for the group and says
  // nothing about execute.
  EXPECT_EQ(fs::status(path).permissions() & (fs::perms::group_read | fs::perms::group_write),
            fs::perms::group_read | fs::perms::group_write);
#endif
}

TEST(PlatformPaths, StatusOfANameAndExistingFiles) {
  TempFolder temporary;
  for (const std::string& folder : Folders(temporary)) {
    SCOPED_TRACE(folder);
    const std::string path = folder + kWorldName;
    Write(path, "abc");
    FileStatus status;
    EXPECT_FALSE(PathStatus(path, status));
    EXPECT_TRUE(status.regular);
    EXPECT_EQ(status.size, 3u);
    EXPECT_FALSE(PathStatus(folder, status));
    EXPECT_TRUE(status.folder);
    EXPECT_EQ(PathStatus(folder + "missing", status), std::errc::no_such_file_or_directory);
    EXPECT_TRUE(IsExistingFile(path));
    // The folder exists, yet the answer is no: the function asks for a file, not just for a name
    // that is taken.
    EXPECT_FALSE(IsExistingFile(folder));
    EXPECT_FALSE(IsExistingFile(folder + "missing"));
    EXPECT_FALSE(IsExistingFile(""));
    Remove(path);
  }
}

TEST(PlatformPaths, RenameReplacesLinkNeverDoesAndRemoveRemoves) {
  TempFolder temporary;
  for (const std::string& folder : Folders(temporary)) {
    SCOPED_TRACE(folder);
    const std::string from = folder + "temporary.tmp";
    const std::string to = folder + kWorldName;
    Write(from, "new");
    Write(to, "old");
    EXPECT_FALSE(Rename(from, to));
    EXPECT_EQ(ReadAll(to), "new");
    EXPECT_FALSE(IsExistingFile(from));

    const std::string second = folder + "second name.txt";
    Remove(second);
    const std::error_code linked = Link(to, second);
    // Some file systems have no hard links. That is accepted, provided LinksUnsupported recognises
    // the error; any other failure of Link fails the test.
    if (linked) {
      EXPECT_TRUE(LinksUnsupported(linked)) << linked.message();
    } else {
      EXPECT_EQ(ReadAll(second), "new");
      // Unlike Rename, Link must leave an existing target alone. This error must also not pass for
      // missing link support, or a caller could not tell a taken name from a file system without
      // links.
      EXPECT_EQ(Link(to, second), std::errc::file_exists);
      EXPECT_FALSE(LinksUnsupported(std::make_error_code(std::errc::file_exists)));
      EXPECT_FALSE(Remove(second));
    }
    // Removing the second name must not take the first with it, so this removal still succeeds,
    // and repeating it reports a missing file.
    EXPECT_FALSE(Remove(to));
    EXPECT_EQ(Remove(to), std::errc::no_such_file_or_directory);
    SyncFolder(folder);  // nothing to see: it must only not fail
  }
}

TEST(PlatformPaths, FileNamesInAFolderAreItsEntriesInUtf8) {
  TempFolder temporary;
  for (const std::string& folder : Folders(temporary)) {
    SCOPED_TRACE(folder);
    // A fresh folder inside the tested one keeps leftovers and other files of a mapped folder out
    // of the exact list compared below.
    TempFolder inner(NativePath(folder));
    const std::string path = inner.DataFolder();
    Write(path + kWorldName, "");
    Write(path + "zresults.txt", "");
    // Starts as a failure, so the check below proves that a successful listing clears it.
    std::error_code error = std::make_error_code(std::errc::io_error);
    std::vector<std::string> names = FileNamesIn(path, &error);
    // Systems list entries in no promised order, so the names are sorted before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{kWorldName, "zresults.txt"}));
    EXPECT_FALSE(error);
    EXPECT_TRUE(FileNamesIn(path + "missing").empty());
    // An empty list alone could also mean an empty folder; the error is what tells a missing one
    // apart. The pointer may be left out, as in the call above.
    EXPECT_TRUE(FileNamesIn(path + "missing", &error).empty());
    EXPECT_TRUE(error);
  }
}

TEST(PlatformPaths, SeparatorsAndAbsolutePaths) {
  EXPECT_TRUE(IsPathSeparator('/'));
  EXPECT_FALSE(IsPathSeparator(':'));
  EXPECT_TRUE(IsAbsolutePath(std::string(1, kPreferredSeparator) + "data"));
  EXPECT_FALSE(IsAbsolutePath("data/exam/"));
  EXPECT_FALSE(IsAbsolutePath(""));
#ifdef _WIN32
  EXPECT_EQ(kPreferredSeparator, '\\');
  EXPECT_TRUE(IsPathSeparator('\\'));
  EXPECT_TRUE(IsAbsolutePath("C:\\exam\\"));
  EXPECT_TRUE(IsAbsolutePath("c:/exam/"));
  EXPECT_TRUE(IsAbsolutePath("\\\\server\\share\\exam\\"));
  // A drive letter without a separator is relative to the current folder of that drive.
  EXPECT_FALSE(IsAbsolutePath("C:exam"));
#else
  EXPECT_EQ(kPreferredSeparator, '/');
  // On Linux a backslash is an ordinary character in a file name, so treating it as a separator
  // would split valid names.
  EXPECT_FALSE(IsPathSeparator('\\'));
  EXPECT_FALSE(IsAbsolutePath("C:\\exam\\"));
#endif
}

TEST(PlatformPaths, NativePathsKeepUtf8Names) {
  EXPECT_EQ(Utf8Path(NativePath(kWorldName)), kWorldName);
  // Joining adds no second separator after "exam/", and the slash comes back unchanged on Windows
  // too.
  EXPECT_EQ(Utf8Path(NativePath("exam/") / NativePath(kWorldName)), "exam/" + kWorldName);
  TempFolder temporary;
  Write(temporary.DataFolder() + kWorldName, "x");
  // The file was created through the platform layer and is looked up through the standard library,
  // so both must arrive at the same name on disk.
  EXPECT_TRUE(std::filesystem::exists(NativePath(temporary.DataFolder() + kWorldName)));
}

TEST(PlatformProcess, ProgramFolderHoldsThisTest) {
  const std::string folder = ProgramFolder();
  // Must stop the test here, since back() on an empty string is undefined.
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(IsPathSeparator(folder.back()));
#ifdef _WIN32
  // The name is that of the built test program, so renaming the build target means changing it in
  // both branches.
  EXPECT_TRUE(IsExistingFile(folder + "platform_tests.exe")) << folder;
#else
  EXPECT_TRUE(IsExistingFile(folder + "platform_tests")) << folder;
#endif
}

TEST(PlatformProcess, ThisProcessRunsAndAnUnusedIdIsGone) {
  EXPECT_GT(ProcessId(), 0);
  EXPECT_FALSE(ProcessIsGone(ProcessId()));
  EXPECT_TRUE(ProcessIsGone(2147483644));  // beyond any process id a system hands out
}

TEST(PlatformProcess, HostNameIsKnown) {
  EXPECT_FALSE(HostName().empty());
}

TEST(PlatformProcess, UserFoldersFollowTheEnvironment) {
#ifdef _WIN32
  _putenv_s("LOCALAPPDATA", "C:\\Users\\ana\\AppData\\Local");
  _putenv_s("APPDATA", "C:\\Users\\ana\\AppData\\Roaming");
  EXPECT_EQ(UserDataFolder(), "C:\\Users\\ana\\AppData\\Local");
  EXPECT_EQ(UserConfigFolder(), "C:\\Users\\ana\\AppData\\Roaming");
#else
  // Copied before the change, because setenv can invalidate the pointer getenv returned. HOME is
  // put back at the end for later tests in this process.
  const std::string saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("HOME", "/home/ana", 1);
  ::setenv("XDG_DATA_HOME", "/data/ana", 1);
  ::setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored
  EXPECT_EQ(UserDataFolder(), "/data/ana");
  EXPECT_EQ(UserConfigFolder(), "/home/ana/.config");
  ::unsetenv("XDG_DATA_HOME");
  ::unsetenv("XDG_CONFIG_HOME");
  // With the XDG variable gone the folder is derived from HOME.
  EXPECT_EQ(UserDataFolder(), "/home/ana/.local/share");
  ::setenv("HOME", saved_home.c_str(), 1);
#endif
}

TEST(PlatformProcess, SystemConfigFoldersFollowTheEnvironment) {
#ifdef _WIN32
  _putenv_s("PROGRAMDATA", "C:\\ProgramData");
  EXPECT_EQ(SystemConfigFolders(), std::vector<std::string>{"C:\\ProgramData"});
#else
  struct Case {
    const char* variable;  // nullptr: unset
    std::vector<std::string> folders;
  };
  // Unset and empty both give the default /etc/xdg. A variable that is set but holds no absolute
  // folder gives an empty list, not the default. Entries are split at colons, keep their order and
  // lose a trailing slash, so "/etc/xdg/" becomes "/etc/xdg".
  const Case cases[] = {
      {nullptr, {"/etc/xdg"}},
      {"", {"/etc/xdg"}},
      {"/opt/lab/etc/xdg", {"/opt/lab/etc/xdg"}},
      {"/etc/xdg/xdg-ubuntu:/etc/xdg/", {"/etc/xdg/xdg-ubuntu", "/etc/xdg"}},
      {"relative::/etc/lab:", {"/etc/lab"}},  // relative and empty entries are ignored
      {"relative", {}},
  };
  const char* saved = std::getenv("XDG_CONFIG_DIRS");
  const std::string saved_value = saved ? saved : "";
  for (const Case& c : cases) {
    if (c.variable) {
      ::setenv("XDG_CONFIG_DIRS", c.variable, 1);
    } else {
      ::unsetenv("XDG_CONFIG_DIRS");
    }
    EXPECT_EQ(SystemConfigFolders(), c.folders) << (c.variable ? c.variable : "(unset)");
  }
  // Restores unset as unset, not as an empty value.
  if (saved) {
    ::setenv("XDG_CONFIG_DIRS", saved_value.c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_DIRS");
  }
#endif
}

TEST(PlatformTextEncoding, CodePagesMarkBadBytesAndNamedEncodingsStopAtThem) {
  EXPECT_EQ(CodePageToUtf8("\xCF\xF0\xE8", 1251), "\u041F\u0440\u0438");
  EXPECT_EQ(CodePageToUtf8("\xC4\xE3\xBA\xC3", 936), "\u4F60\u597D");
  EXPECT_EQ(CodePageToUtf8("a\xC4", 936), "a\uFFFD");  // a lead byte at the end
  EXPECT_EQ(CodePageToUtf8("", 1251), "");
  EXPECT_EQ(CodePageToUtf8("a", 99999), std::nullopt);
  // Windows itself takes code page 0 as the system's default, so it has to be refused explicitly
  // to give the same answer everywhere.
  EXPECT_EQ(CodePageToUtf8("a", 0), std::nullopt);

  const struct {
    const char* name;
    std::string bytes;
    const char* text;
    // Zero-based offset of the byte where conversion stopped, empty when all of it converted. In
    // the gbk case a is byte 0, the pair bytes 1 and 2, the line feed 3, and the lone lead byte 4.
    // The text ends before that byte, with no replacement character.
    std::optional<std::size_t> bad_byte;
  } cases[] = {
      {"windows-1252", "Caf\xE9", "Caf\u00E9", {}},
      {"latin1", "\xE9t\xE9", "\u00E9t\u00E9", {}},
      {"CP866", "\xA8\xAC\xEF", "\u0438\u043C\u044F", {}},
      {"koi8-r", "\xC9\xCD\xD1", "\u0438\u043C\u044F", {}},
      {"gbk", "a\xC4\xE3\n\xC4", "a\u4F60\n", 4},  // a lead byte at the end
      {"shift_jis", "\x82\xA0x\x82", "\u3042x", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<ConvertedText> converted = EncodingToUtf8(c.bytes, c.name);
    // Has to end the test on failure, as the next lines dereference the result.
    ASSERT_TRUE(converted.has_value());
    EXPECT_EQ(converted->text, c.text);
    EXPECT_EQ(converted->bad_byte, c.bad_byte);
  }
  EXPECT_EQ(EncodingToUtf8("a", "klingon"), std::nullopt);
}

TEST(PlatformConsole, ArgumentsAreTheProgramsAndTheStreamsTakeBytes) {
  // This test program's own arguments, as GoogleTest kept them (ASCII: ctest gives none).
  const std::vector<std::string> given = testing::internal::GetArgvs();
  std::vector<char*> argv;
  // The pointers refer to the strings in given, which therefore has to outlive argv and stay
  // unchanged.
  for (const std::string& argument : given) argv.push_back(const_cast<char*>(argument.c_str()));
  // The first argument is the program's own name and is not part of the result.
  EXPECT_EQ(ProgramArguments(static_cast<int>(argv.size()), argv.data()),
            std::vector<std::string>(given.begin() + 1, given.end()));

  UseBytesOnStandardStreams();
#ifdef _WIN32
  // Binary already: setting it again returns the mode it had.
  EXPECT_EQ(_setmode(_fileno(stdout), _O_BINARY), _O_BINARY);
  EXPECT_EQ(_setmode(_fileno(stderr), _O_BINARY), _O_BINARY);
#endif
}

TEST(PlatformLocalTime, IsAValidDateAndTimeOfToday) {
  const LocalTime now = LocalTimeNow();
  using namespace std::chrono;
  const year_month_day date{year(now.year), month(static_cast<unsigned>(now.month)),
                            day(static_cast<unsigned>(now.day))};
  // Checked before the date is converted to days, which needs a valid date to give a meaningful
  // weekday and distance.
  ASSERT_TRUE(date.ok());
  // Days of the week count from 0 for Sunday, as c_encoding does.
  EXPECT_EQ(static_cast<unsigned>(now.day_of_week), weekday(sys_days(date)).c_encoding());
  // Local time lies within a day of universal time.
  const auto universal = floor<days>(system_clock::now());
  // For example, 01:00 on the 15th at two hours ahead of UTC is still 23:00 on the 14th there, a
  // distance of 1.
  EXPECT_LE(std::abs((sys_days(date) - universal).count()), 1);
  EXPECT_LT(now.hour, 24);
  EXPECT_LT(now.minute, 60);
  // Allows 60, the value of a leap second.
  EXPECT_LT(now.second, 61);
  EXPECT_LT(now.millisecond, 1000);
}

}  // namespace
}  // namespace platform
