// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <fstream>
#include <string>

#include "support/temp_folder.h"
#include "toolkit/errors.h"
#include "toolkit/text_file.h"

namespace {

class TextFileReaderTest : public ::testing::Test {
 protected:
  // Opens a file holding exactly these bytes.
  toolkit::TextFileReader& Open(const std::string& bytes) {
    reader_.Open(folder_.Write("file.txt", bytes).string());
    return reader_;
  }

  testing_support::TempFolder folder_;
  toolkit::TextFileReader reader_;
};

TEST_F(TextFileReaderTest, LabelStopsAtItsWidthALineEndOrCtrlZ) {
  struct Case {
    std::string bytes;
    std::size_t width;
    std::string label;
  } cases[] = {
      {"abcdef", 4, "abcd"},
      {"ab\r\ncd", 50, "ab"},
      {"ab\ncd", 50, "ab"},
      {"ab\x1A"
       "cd",
       50, "ab"},
      {"", 50, ""},
      {"abc", 50, "abc"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Open(c.bytes).ReadLabel(c.width), c.label) << c.bytes;
  }
}

TEST_F(TextFileReaderTest, ChoiceTakesAnyCharacterAndCtrlZAtTheEnd) {
  auto& file = Open(
      "\r\x1A"
      "t");
  EXPECT_EQ(file.ReadChoice(), '\r');
  EXPECT_EQ(file.ReadChoice(), '\x1A');  // a Ctrl-Z in the file is taken like any character
  EXPECT_EQ(file.ReadChoice(), 't');
  EXPECT_EQ(file.ReadChoice(), '\x1A');  // end of the file
  EXPECT_EQ(file.ReadChoice(), '\x1A');
}

TEST_F(TextFileReaderTest, TextStopsBeforeLineEndsAndCtrlZ) {
  auto& file = Open(
      "first\r\nsecond\x1A"
      "after");
  EXPECT_EQ(file.ReadText(), "first");
  EXPECT_EQ(file.ReadText(), "");  // the line end is not taken
  file.FinishLine();
  EXPECT_EQ(file.ReadText(), "second");
  EXPECT_TRUE(file.AtEnd());
  file.FinishLine();  // stops at Ctrl-Z
  EXPECT_EQ(file.ReadText(), "");
}

TEST_F(TextFileReaderTest, FinishLineSkipsOneLineEndOfAnyKind) {
  struct Case {
    std::string bytes;
    std::string next_text;
  } cases[] = {
      {"a\r\nb", "b"},  {"a\nb", "b"},    {"a\rb", "b"}, {"a\r\rb", ""},    // CR CR: one line end
      {"a\n\nb", ""},   {"a\n\r\nb", ""}, {"a", ""},     {"a\x1A\nb", ""},  // Ctrl-Z stops it
      {"a\r\n\nb", ""},
  };
  for (const Case& c : cases) {
    auto& file = Open(c.bytes);
    file.ReadText();
    file.FinishLine();
    EXPECT_EQ(file.ReadText(), c.next_text) << "bytes " << ::testing::PrintToString(c.bytes);
  }
}

TEST_F(TextFileReaderTest, ReadsLongTextAcrossItsBuffer) {
  std::string line(200'000, 'x');
  line[131'071] = 'y';
  auto& file = Open(line + "\nz");
  EXPECT_EQ(file.ReadText(), line);
  file.FinishLine();
  EXPECT_EQ(file.ReadText(), "z");
  EXPECT_TRUE(file.AtEnd());
}

TEST_F(TextFileReaderTest, ReadToEndStopsAtCtrlZAsCharacterReadingWould) {
  std::string bytes(100'000, 'a');
  bytes +=
      "\r\nb\x1A"
      "c";
  auto& file = Open(bytes);
  file.ReadLabel(3);
  EXPECT_EQ(file.ReadToEnd(), bytes.substr(3, bytes.size() - 5));
  EXPECT_TRUE(file.AtEnd());
  EXPECT_EQ(file.ReadChar(), '\x1A');
  EXPECT_EQ(file.ReadToEnd(), "c");
  EXPECT_EQ(file.ReadToEnd(), "");
}

TEST_F(TextFileReaderTest, OpenReportsMissingFilesAndFolders) {
  toolkit::TextFileReader file;
  try {
    file.Open((folder_ / "missing.txt").string());
    FAIL() << "opened a missing file";
  } catch (const toolkit::EInOutError& e) {
    EXPECT_STREQ(e.what(), "File not found");
  }
  try {
    file.Open(folder_.path().string());
    FAIL() << "opened a folder";
  } catch (const toolkit::EInOutError& e) {
    EXPECT_STREQ(e.what(), "Access denied");
  }
  // A NUL byte would cut the name short and name another file (here the folder's file.txt).
  folder_.Write("file.txt", "x");
  try {
    file.Open((folder_ / "file.txt").string() + std::string("\0.other", 7));
    FAIL() << "opened a name with a NUL byte";
  } catch (const toolkit::EInOutError& e) {
    EXPECT_STREQ(e.what(), "Invalid file name");
  }
  EXPECT_FALSE(file.IsOpen());
}

// What is not a regular file could block the open (a FIFO) or never end (/dev/zero); a file over
// the limit is refused before it is read, and one that grows past it while it is read stops there.
TEST_F(TextFileReaderTest, RefusesWhatIsNotARegularFileAndWhatIsTooLarge) {
  const auto open_error = [](const std::string& path, std::uint64_t max_bytes) -> std::string {
    toolkit::TextFileReader file;
    try {
      file.Open(path, max_bytes);
    } catch (const toolkit::EInOutError& e) {
      EXPECT_FALSE(file.IsOpen());
      return e.what();
    }
    return "opened";
  };
#ifdef _WIN32
  EXPECT_EQ(open_error("NUL", 1000), "Not a regular file");  // the null device
#else
  ASSERT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0600), 0);
  EXPECT_EQ(open_error((folder_ / "fifo").string(), 1000), "Not a regular file");
  EXPECT_EQ(open_error("/dev/zero", 1000), "Not a regular file");
#endif
  const std::string ten_bytes = folder_.Write("ten.txt", "0123456789").string();
  EXPECT_EQ(open_error(ten_bytes, 9), "File too large");
  EXPECT_EQ(open_error(ten_bytes, 10), "opened");

  toolkit::TextFileReader& file = Open("0123456789");
  file.Close();
  file.Open(ten_bytes, 12);
  std::ofstream(ten_bytes, std::ios::app) << "abc";  // 13 bytes now
  EXPECT_THROW(file.ReadToEnd(), toolkit::EInOutError);
}

}  // namespace
