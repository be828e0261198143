// SPDX-License-Identifier: GPL-3.0-or-later
// How `build` reads sources as Moodle and teachers write them: every problem in one run, the
// format of a .txt source, pictures it cannot or must not take, and other encodings.
#include <gtest/gtest.h>

#include "bankwriter/bank_writer.h"
#include "support/picture_files.h"
#include "tools/bank/bank_test_support.h"

namespace bank_test {
namespace {

using dbview_test::TwoColourPicture;
using dbview_test::WrittenPicture;

// Plain substring search, for messages whose other parts a test does not pin. An empty part is
// found in any text, so a case that expects no message needs a comparison with the empty string
// instead.
bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// GoogleTest builds a new fixture object for each test, so sources, pictures and the bank of one
// test cannot reach another. Within one test the folder stays the same, and a later run finds the
// files an earlier one left.
class BuildSourcesTest : public ::testing::Test {
 protected:
  BuildSourcesTest() : png_(WrittenPicture(TwoColourPicture(4, 4), "png")) {}

  std::string Bank() const { return (folder_ / "bank.dbf").string(); }

  TempFolder folder_;
  const std::string png_;
};

TEST_F(BuildSourcesTest, ReportsEveryProblemAndSkipsThemOnlyWhenAsked) {
  const std::string gift = folder_
                               .Write("quiz.gift",
                                      "Good one {=a ~b}\n"
                                      "\n"
                                      "Unclosed {=a ~b\n"
                                      "\n"
                                      "Good two {=c ~d}\n"
                                      "\n"
                                      "Missing {=<img src=\"gone.png\"> ~b}\n"
                                      "\n"
                                      "Match {=a -> 1 =b -> 2}\n")
                               .string();
  const std::string aiken = folder_
                                .Write("quiz.txt",
                                       "Bad?\nA. a\nC. c\nANSWER: A\n\n"
                                       "Fine?\nA)yes\nB)no\nANSWER: A\n")
                                .string();
  CommandResult result = RunTool({"build", gift, aiken, "-o", Bank()});
  EXPECT_EQ(result.exit_code, 1);
  // Three errors come from the GIFT file and one from the Aiken file, hence "4 errors". The text
  // for the missing picture stops without a line break, so the message may go on after "no such
  // file".
  for (const std::string& error : {
           gift + ":3: error: unclosed brace: the answer block that starts here has no }\n",
           gift + ":7: error: question \"Missing\": picture \"gone.png\": no such file",
           gift + ":9: error: question \"Match\" is of type matching; a bank holds multiple-choice "
                  "questions only (--skip-unsupported skips such questions)\n",
           aiken + ":3: error: expected answer B (\"B. text\") or the line \"ANSWER: letter\"\n",
           "4 errors; " + Bank() + " was not written\n",
       }) {
    EXPECT_TRUE(Contains(result.err, error)) << error << "\nin\n" << result.err;
  }
  // Three of the questions are good, yet one error is enough to leave the bank unwritten.
  EXPECT_FALSE(std::filesystem::exists(Bank()));

  // The same sources again: with the option the errors turn into warnings that end in "; skipped",
  // and the run succeeds. The GIFT file gives 5 questions and the Aiken file 2, so 7 are read, 4
  // skipped and 3 written. The one picture belongs to a skipped question, hence 0 pictures.
  result = RunTool({"build", gift, aiken, "-o", Bank(), "--skip-unsupported"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_TRUE(Contains(result.err, gift + ":3: warning: unclosed brace: the answer block that "
                                          "starts here has no }; skipped\n"))
      << result.err;
  EXPECT_TRUE(
      result.out.ends_with(": 7 questions read, 4 skipped, 3 written, 0 pictures, "
                           "4 warnings\n"))
      << result.out;
  // The bank keeps the order of the command line and of each source: "Good one", "Good two", then
  // "Fine?" from the second file. The size is asserted first because the next line uses index 2.
  const std::vector<StoredQuestion> bank = ReadBank(Bank());
  ASSERT_EQ(bank.size(), 3u);
  EXPECT_EQ(bank[2].text, "Fine?");
}

TEST_F(BuildSourcesTest, TellsGiftFromAikenByTheText) {
  struct Case {
    std::string text;
    std::string message;  // found in the messages; empty: none
    int exit_code;
  };
  // All cases share the name export.txt, so the extension decides nothing and the text has to. In
  // the third, two lines with answer blocks outweigh one "ANSWER:" line, so it is read as GIFT
  // with a warning. A warning alone leaves the exit code at 0, as the test of pictures on the web
  // shows, so the 1 expected there comes from a further problem that this case does not pin.
  const Case cases[] = {
      {"// from Moodle\n::Q1:: Which? {=a ~b}\n", "", 0},
      {"Which?\nA. a\nB. b\nANSWER: A\n", "", 0},
      {"Which? {=a ~b}\n\nWhat? {=c ~d}\n\nHow?\nA. a\nANSWER: A\n",
       ": warning: read as GIFT, as it has 2 lines with GIFT answer blocks or titles and 1 Aiken "
       "ANSWER: line; name the format with --format if it is another\n",
       1},
      {"Just some words.\n",
       ": error: cannot tell the question format: neither the extension \".txt\" nor the text "
       "says; name it with --format gift, --format moodle or --format aiken\n",
       1},
  };
  for (const Case& c : cases) {
    const std::string source = folder_.Write("export.txt", c.text).string();
    const CommandResult result = RunTool({"build", source, "-o", Bank()});
    EXPECT_EQ(result.exit_code, c.exit_code) << c.text << result.err;
    // Text that is clearly in one format must give no message at all, not even a warning about the
    // choice.
    if (c.message.empty()) {
      EXPECT_EQ(result.err, "") << c.text;
    } else {
      EXPECT_TRUE(Contains(result.err, source + c.message)) << result.err;
    }
  }
}

TEST_F(BuildSourcesTest, LeavesOutPicturesOnTheWebOrKeptByMoodle) {
  const std::string source =
      folder_
          .Write("export.txt",
                 "::Map:: [html]<p>Where? <img src=\"@@PLUGINFILE@@/map%20big.png\"></p> {\n"
                 "=<img src=\"https://example.org/here.png\">here\n"
                 "~there\n"
                 "}\n")
          .string();
  const CommandResult result = RunTool({"build", source, "-o", Bank()});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  // The whole of standard error is compared, which also fixes the order of the warnings and rules
  // out further ones. The picture names appear as the source writes them, with "%20" not decoded.
  EXPECT_EQ(result.err,
            source +
                ":1: warning: picture \"@@PLUGINFILE@@/map%20big.png\" is a file kept by Moodle "
                "that the source does not carry; it is left out (save it beside the source and "
                "name it by its path there)\n" +
                source +
                ":2: warning: picture \"https://example.org/here.png\" is on the web; it is left "
                "out (save it beside the source and name it by its path there)\n");
  const std::vector<StoredQuestion> bank = ReadBank(Bank());
  ASSERT_EQ(bank.size(), 1u);
  // Only the picture goes: the answer keeps the text that followed its tag, and the question stays
  // in the bank with its picture slots empty.
  EXPECT_EQ(bank[0].answers[0], "here");
  for (const auto& picture : bank[0].pictures) EXPECT_FALSE(picture);
}

TEST_F(BuildSourcesTest, TakesPicturesOnlyFromTheSourceFolderOrThePicturesFolder) {
  // Three sibling folders: the source will lie in src, shared is given as the pictures folder in
  // some cases, and private is given in none.
  folder_.Write("private/secret.png", png_);
  folder_.Write("src/pics/ok.png", png_);
  folder_.Write("shared/common.png", png_);
  // Windows lets only administrators make symbolic links: without one, that case is left out.
  std::error_code no_link;
  // The link can be made only now, after the writes above have created both private and src. The
  // overload with an error code does not throw, so a refusal just sets no_link, which the loop
  // looks at.
  std::filesystem::create_directory_symlink(folder_ / "private", folder_ / "src" / "linked",
                                            no_link);
  // The message names the folder with symbolic links resolved, and the temporary folder may itself
  // lie behind one, so the expected path is resolved in the same way.
  const std::string source_folder = std::filesystem::canonical(folder_ / "src").string();
  struct Case {
    std::string src;
    bool with_pictures_folder;
    bool taken;
  };
  // What counts is where a path ends up, not how it is spelled: "pics/../pics/ok.png" holds ".."
  // but stays inside, while "linked/secret.png" looks local but leads to private. The pictures
  // folder opens that one folder and no more, so the last case is refused although --pictures is
  // given.
  const Case cases[] = {
      {"pics/ok.png", false, true},
      {"pics/../pics/ok.png", false, true},
      {"../private/secret.png", false, false},
      {(folder_ / "private" / "secret.png").string(), false, false},
      {"linked/secret.png", false, false},
      {"../shared/common.png", false, false},
      {"../shared/common.png", true, true},
      {"common.png", true, true},  // looked for in the pictures folder when not beside
      {"../private/secret.png", true, false},
  };
  for (const Case& c : cases) {
    if (no_link && c.src.starts_with("linked/")) continue;
    const std::string source =
        folder_.Write("src/q.gift", "Which? <img src=\"" + c.src + "\"> {=a ~b}\n").string();
    std::vector<std::string> arguments = {"build", source, "-o", Bank()};
    if (c.with_pictures_folder) {
      arguments.push_back("--pictures");
      arguments.push_back((folder_ / "shared").string());
    }
    const CommandResult result = RunTool(arguments);
    EXPECT_EQ(result.exit_code, c.taken ? 0 : 1) << c.src << "\n" << result.err;
    // The bank file is shared by the rounds, so one from an earlier round may still be there. The
    // exit code checked above shows that this run succeeded; the comparison then shows that the
    // stored value is the "png" tag with the unchanged bytes of the file.
    if (c.taken) {
      EXPECT_EQ(ReadBank(Bank()).at(0).pictures[0], bankwriter::PictureValue("png", png_));
    } else {
      // The match ends right after the source folder, inside the parenthesis, so that what follows
      // there is left open.
      EXPECT_TRUE(Contains(result.err, source + ":1: error: question \"Which?\": picture \"" +
                                           c.src + "\" lies outside the folder of its source (" +
                                           source_folder))
          << result.err;
    }
  }
  // A pictures folder that does not exist is a fault of the command line and gives 2, where
  // problems found in the sources give 1.
  const CommandResult missing =
      RunTool({"build", "x.gift", "-o", Bank(), "--pictures", (folder_ / "none").string()});
  EXPECT_EQ(missing.exit_code, 2);
}

TEST_F(BuildSourcesTest, ReadsOtherEncodingsOnlyWhenNamed) {
  // In Latin-1 the accented letter is the single byte 0xE9. UTF-8 would need two continuation
  // bytes after it, and a blank follows, so the text is not UTF-8. In these literals a hex escape
  // runs on through any hex digit, so the character after "\xE9" must not be a digit or one of the
  // letters a to f.
  const std::string source =
      folder_.Write("latin1.gift", "Caf\xE9 ou th\xE9 ? {=caf\xE9 ~th\xE9}\n").string();
  CommandResult result = RunTool({"build", source, "-o", Bank()});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(result.err.starts_with(source + ":1: error: the text is not UTF-8 (byte 0xE9); "
                                              "save the file as UTF-8, or name its encoding "
                                              "with --encoding (for example --encoding "
                                              "windows-1252)\n"))
      << result.err;

  // The same file with its encoding named: the bank then holds UTF-8, which the next lines compare
  // with accented literals.
  result = RunTool({"build", source, "-o", Bank(), "--encoding", "latin1"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::vector<StoredQuestion> bank = ReadBank(Bank());
  EXPECT_EQ(bank.at(0).text, "Café ou thé ?");
  EXPECT_EQ(bank.at(0).answers[0], "café");

  folder_.Write("latin1.gift", "Q {=a ~b}\n\nR {=\xE9 ~b}\n");
  result = RunTool({"build", source, "-o", Bank(), "--encoding", "ascii"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(result.err.starts_with(source + ":3: error: the text is not ascii (byte 0xE9)\n"))
      << result.err;

  // An encoding nobody knows is a usage fault, hence 2. The text after the colon is not pinned.
  result = RunTool({"build", source, "-o", Bank(), "--encoding", "klingon"});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_TRUE(result.err.starts_with("zorvikan-bank build: unknown encoding klingon: "))
      << result.err;
}

}  // namespace
}  // namespace bank_test
