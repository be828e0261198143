// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "bank/base64.h"
#include "bankwriter/bank_writer.h"
#include "support/picture_files.h"
#include "tools/bank/bank_test_support.h"

namespace bank_test {
namespace {

using dbview_test::GifFile;
using dbview_test::TiffFile;
using dbview_test::TwoColourPicture;
using dbview_test::WrittenPicture;

// Gives each test a fresh scratch folder and the bytes of five small pictures, one per format.
// They differ in format and size, so a picture stored in the wrong field does not match the
// expected value.
class BuildCommandTest : public ::testing::Test {
 protected:
  BuildCommandTest()
      : png_(WrittenPicture(TwoColourPicture(8, 6), "png")),
        gif_(GifFile(4, 4, {1})),
        jpeg_(WrittenPicture(TwoColourPicture(16, 8), "jpeg")),
        tiff_(TiffFile({{5, 3, 128}})),
        bmp_(WrittenPicture(TwoColourPicture(3, 3), "bmp")) {}

  // Only puts the path together. The "out" folder exists once a test or the build command has made
  // it.
  std::string Bank() const { return (folder_ / "out" / "bank.dbf").string(); }

  TempFolder folder_;
  const std::string png_, gif_, jpeg_, tiff_, bmp_;
};

TEST_F(BuildCommandTest, GiftBecomesABankTheProgramReads) {
  folder_.Write("pics/flag.png", png_);
  folder_.Write("pics/fr.GIF", gif_);
  std::filesystem::create_directories(folder_ / "out");
  const std::string source =
      folder_
          .Write("src/flags.gift",
                 "// Flags of Europe\n"
                 "::Flags:: Which flag is this? <img src=\"../pics/flag.png\">\n"
                 "{\n"
                 "  =France <img src=\"../pics/fr.GIF\">\n"
                 "  ~Italy\\: the boot # it is not\n"
                 "  ~%50%Belgium \\{x\\}\n"
                 "  ~%-10%Spain\n"
                 "}\n"
                 "\n"
                 "Escapes \\= and two lines\\nhere {=one ~two ~three}\n")
          .string();
  const CommandResult result =
      RunTool({"build", source, "-o", Bank(), "--pictures", (folder_ / "pics").string()});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, source +
                            ":5: warning: question \"Flags\": answer 2: the feedback \"it is not\" "
                            "is left out: a bank has no feedback\n" +
                            source +
                            ":2: warning: question \"Flags\" has one right answer: answer 3 "
                            "\"Belgium {x}\" (50%) is stored as incorrect\n");
  // The count of pictures covers both kinds, here one of the question and one of an answer.
  EXPECT_EQ(result.out, "wrote " + Bank() + " and " + (folder_ / "out" / "bank.dbt").string() +
                            ": 2 questions read, 0 skipped, 2 written, 2 pictures, 2 warnings\n");
  const std::vector<StoredQuestion> bank = ReadBank(Bank());
  ASSERT_EQ(bank.size(), 2u);
  EXPECT_EQ(bank[0].text, "Which flag is this?");
  // The escaped colon and braces come back without their backslashes, and the feedback after # is
  // gone from Italy's text.
  EXPECT_EQ(bank[0].answers,
            (std::array<std::string, 4>{"France", "Italy: the boot", "Belgium {x}", "Spain"}));
  EXPECT_EQ(bank[0].correct, (std::array<bool, 4>{true, false, false, false}));
  // Slot 0 is the question's own picture and slots 1 to 4 belong to answers 1 to 4, so France's
  // picture is in slot 1. The file was named fr.GIF, yet its value is the one for "gif" in lower
  // case.
  EXPECT_EQ(bank[0].pictures[0], bankwriter::PictureValue("png", png_));
  EXPECT_EQ(bank[0].pictures[1], bankwriter::PictureValue("gif", gif_));
  for (int i = 2; i < 5; ++i) EXPECT_FALSE(bank[0].pictures[i]) << i;
  // The escaped line break of the source is stored as CR LF.
  EXPECT_EQ(bank[1].text, "Escapes = and two lines\r\nhere");
  // With three answers in the source, the fourth field reads as empty text and its flag as false.
  EXPECT_EQ(bank[1].answers, (std::array<std::string, 4>{"one", "two", "three", ""}));
  EXPECT_EQ(bank[1].correct, (std::array<bool, 4>{true, false, false, false}));
}

TEST_F(BuildCommandTest, MoodleXmlAndAikenBecomeOneBank) {
  const std::string xml = folder_
                              .Write("quiz.xml",
                                     "<quiz><question type=\"multichoice\">\n"
                                     "<name><text>Cities</text></name>\n"
                                     "<questiontext format=\"html\"><text><![CDATA[<p>Which "
                                     "city?</p><img src=\"@@PLUGINFILE@@/city.jpg\">]]></text>"
                                     "<file name=\"city.jpg\" encoding=\"base64\">" +
                                         bank::EncodeBase64(jpeg_) +
                                         "</file></questiontext>\n"
                                         "<answer fraction=\"100\"><text>Rome &amp; "
                                         "more</text></answer>\n"
                                         "<answer fraction=\"0\" format=\"html\"><text><![CDATA["
                                         "<img src=\"@@PLUGINFILE@@/p.tiff\">]]></text>"
                                         "<file name=\"p.tiff\" encoding=\"base64\">" +
                                         bank::EncodeBase64(tiff_) +
                                         "</file></answer>\n"
                                         "<answer fraction=\"50\"><text>Oslo</text></answer>\n"
                                         "<answer fraction=\"0\"><text>Bern</text></answer>\n"
                                         "</question></quiz>\n")
                              .string();
  // The Aiken source names its picture by a path relative to its own folder, and no --pictures
  // option is given below.
  folder_.Write("pics/sq.bmp", bmp_);
  const std::string aiken = folder_
                                .Write("q.txt",
                                       "Which shape? <img src=\"pics/sq.bmp\">\n"
                                       "A. Square\nB. Circle\nC. Line\nD. Dot\nANSWER: A\n")
                                .string();
  std::filesystem::create_directories(folder_ / "out");
  // Questions are stored in the order of the sources on the command line, so the XML question
  // becomes record 0 and the Aiken one record 1. The output path is given here in its long form
  // with an equals sign.
  const CommandResult result = RunTool({"build", xml, aiken, "--output=" + Bank()});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, xml +
                            ":1: warning: question \"Cities\" has one right answer: answer 3 "
                            "\"Oslo\" (50%) is stored as incorrect\n");
  const std::vector<StoredQuestion> bank = ReadBank(Bank());
  ASSERT_EQ(bank.size(), 2u);
  EXPECT_EQ(bank[0].text, "Which city?");
  // The second answer consists of a picture alone. It keeps its place with an empty text, so Oslo
  // and Bern stay answers 3 and 4, and its picture is found in slot 2.
  EXPECT_EQ(bank[0].answers, (std::array<std::string, 4>{"Rome & more", "", "Oslo", "Bern"}));
  EXPECT_EQ(bank[0].correct, (std::array<bool, 4>{true, false, false, false}));
  // The format comes from the file name in the source, city.jpg, hence "jpg" although the picture
  // was written as "jpeg".
  EXPECT_EQ(bank[0].pictures[0], bankwriter::PictureValue("jpg", jpeg_));
  EXPECT_EQ(bank[0].pictures[2], bankwriter::PictureValue("tiff", tiff_));
  EXPECT_EQ(bank[1].text, "Which shape?");
  EXPECT_EQ(bank[1].answers, (std::array<std::string, 4>{"Square", "Circle", "Line", "Dot"}));
  EXPECT_EQ(bank[1].correct, (std::array<bool, 4>{true, false, false, false}));
  EXPECT_EQ(bank[1].pictures[0], bankwriter::PictureValue("bmp", bmp_));
}

TEST_F(BuildCommandTest, BadSourcesNameTheLineAndWriteNothing) {
  folder_.Write("ok.png", png_);
  folder_.Write("broken.png", "not a png");
  struct Case {
    std::string source;
    std::string error;
  };
  // Each expected error starts right after the source path. In the first case the line is 4, where
  // the unclosed brace stands, not 3, where Q2 begins. The last two texts break off where the
  // message goes on with details that depend on the folder or on the image reader.
  const Case cases[] = {
      {"Q1 {=a ~b}\n\nQ2\n{=a\n~b\n",
       ":4: error: unclosed brace: the answer block that "
       "starts here has no }\n"},
      {"Q <img src=\"ok.png\"> {=a ~b ~c ~d ~e}\n",
       ":1: error: question \"Q\" has 5 answers; a bank question has at most four "
       "(--skip-unsupported skips such questions)\n"},
      {"Q {=a <img src=\"pic.webp\"> ~b ~c ~d}\n",
       ":1: error: question \"Q\": picture \"pic.webp\": the program shows only pictures of the "
       "formats bmp, xpm, png, pbm, pgm, ppm, ico, icns, cur, jpg, jpeg, jpe, jfif, tif, tiff, "
       "gif, not webp\n"},
      {"Q {=a\n~<img src=\"missing.png\"> b ~c ~d}\n",
       ":2: error: question \"Q\": picture \"missing.png\": no such file (looked for "},
      {"Q {=a\n~b\n~<img src=\"broken.png\"> c ~d}\n",
       ":3: error: question \"Q\": picture \"broken.png\": the program cannot show it as "
       "Portable Network Graphic: "},
  };
  const std::string bank = (folder_ / "bank.dbf").string();
  for (const Case& c : cases) {
    const std::string source = folder_.Write("q.gift", c.source).string();
    const CommandResult result = RunTool({"build", source, "-o", bank});
    EXPECT_EQ(result.exit_code, 1) << c.source;
    // Comparing the start of the output is enough for the cut-off texts and also fixes the error
    // as the first thing printed.
    EXPECT_TRUE(result.err.starts_with(source + c.error)) << result.err;
    EXPECT_NE(result.err.find("1 error; " + bank + " was not written\n"), std::string::npos)
        << result.err;
    // Checked in each pass, since a bank left by one case would otherwise be taken for the output
    // of the next.
    EXPECT_FALSE(std::filesystem::exists(bank));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "bank.dbt"));
  }
  // Only the table and memo file of a good build, no temporary files, are left behind.
  const std::string source = folder_.Write("q.gift", "Q {=a ~b}\n").string();
  ASSERT_EQ(RunTool({"build", source, "-o", bank}).exit_code, 0);
  // The bytes of a good bank are kept for comparison. The next build writes to the same path from
  // a source whose first question is fine and whose second is broken, so it must fail without
  // touching the existing table.
  const std::string table_bytes = ReadFile(bank);
  folder_.Write("q.gift", "Q {=a ~b}\n\nBad {=a ~b\n");
  EXPECT_EQ(RunTool({"build", source, "-o", bank}).exit_code, 1);
  EXPECT_EQ(ReadFile(bank), table_bytes);
  // A leftover temporary file in the bank's folder would raise this count above 5.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
    ++files;
  }
  EXPECT_EQ(files, 5);  // ok.png, broken.png, q.gift, bank.dbf, bank.dbt
}

TEST_F(BuildCommandTest, SkipUnsupportedTurnsRefusalsIntoWarnings) {
  // The three questions are, in order, one with right answers alone, which GIFT reads as a
  // short-answer question, one with five answers, and one that a bank can hold.
  const std::string source = folder_
                                 .Write("q.gift",
                                        "Name a colour {=red =blue}\n\n"
                                        "Five {=a ~b ~c ~d ~e}\n\n"
                                        "::Kept:: Four {~a =b ~c ~d}\n")
                                 .string();
  const std::string bank = (folder_ / "bank.dbf").string();
  // Without the option a question that does not fit fails the whole build, even though "Kept"
  // could be stored.
  CommandResult result = RunTool({"build", source, "-o", bank});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find(source + ":1: error: question \"Name a colour\" is of type "
                                     "shortanswer; a bank holds multiple-choice questions only "
                                     "(--skip-unsupported skips such questions)\n"),
            std::string::npos)
      << result.err;
  result = RunTool({"build", "--skip-unsupported", source, "-o", bank});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  // The reasons are those of the errors, but the hint about --skip-unsupported gives way to
  // "skipped". The lines are where the questions start: 1 and 3.
  EXPECT_EQ(result.err,
            source +
                ":1: warning: question \"Name a colour\" is of type shortanswer; a bank holds "
                "multiple-choice questions only; skipped\n" +
                source +
                ":3: warning: question \"Five\" has 5 answers; a bank question has at "
                "most four; skipped\n");
  // The figures add up: 3 read are 2 skipped and 1 written.
  EXPECT_TRUE(
      result.out.ends_with(": 3 questions read, 2 skipped, 1 written, 0 pictures, 2 warnings\n"))
      << result.out;
  const std::vector<StoredQuestion> stored = ReadBank(bank);
  ASSERT_EQ(stored.size(), 1u);
  // The title between the double colons is not part of the stored text.
  EXPECT_EQ(stored[0].text, "Four");
}

TEST(CommandLineTest, AnswersHelpAndRefusesWrongCommandLines) {
  // Help goes to the output stream and counts as success, also when the command's required
  // arguments are absent.
  for (const char* command : {"build", "check", "dump", "results", "settings"}) {
    const CommandResult help = RunTool({command, "--help"});
    EXPECT_EQ(help.exit_code, 0) << command;
    EXPECT_TRUE(help.out.starts_with(std::string("Usage: zorvikan-bank ") + command)) << help.out;
  }
  EXPECT_EQ(RunTool({"--help"}).exit_code, 0);
  // What a teacher must know before trusting a bank built from Moodle's questions.
  const std::string build_help = RunTool({"build", "--help"}).out;
  // The phrases contain the line breaks and indents of the help text, so wrapping that text
  // differently breaks this check even when the wording stays.
  for (const char* rule : {"A true/false question becomes\n  the two answers True and False",
                           "only the answers of the highest weight (100%) are\n  correct",
                           "every answer of positive weight\n  is correct",
                           "with --skip-unsupported they are skipped with a warning"}) {
    EXPECT_NE(build_help.find(rule), std::string::npos) << rule;
  }
  // Exit code 2 stands for a wrong command line, 1 for a build that failed. No q.gift is written
  // here, and a source that cannot be read would give 1, so the option is refused before the
  // source is opened.
  const CommandResult unknown = RunTool({"build", "q.gift", "-o", "b.dbf", "--fast"});
  EXPECT_EQ(unknown.exit_code, 2);
  EXPECT_EQ(unknown.err,
            "zorvikan-bank build: unknown option --fast\n"
            "Try 'zorvikan-bank build --help'.\n");
  // In turn: no output path, a format that does not exist, a command without its file, an unknown
  // command, and no command at all.
  EXPECT_EQ(RunTool({"build", "q.gift"}).exit_code, 2);
  EXPECT_EQ(RunTool({"build", "q.gift", "-o", "b.dbf", "--format", "word"}).exit_code, 2);
  EXPECT_EQ(RunTool({"check"}).exit_code, 2);
  EXPECT_EQ(RunTool({"frobnicate"}).exit_code, 2);
  EXPECT_EQ(RunTool({}).exit_code, 2);
}

TEST(CommandLineTest, AMissingSourceIsNamed) {
  TempFolder folder;
  const std::string missing = (folder / "nothing.gift").string();
  const CommandResult result = RunTool({"build", missing, "-o", (folder / "b.dbf").string()});
  EXPECT_EQ(result.exit_code, 1);
  // The reason after "cannot read: " is left open.
  EXPECT_TRUE(result.err.starts_with(missing + ": error: cannot read: ")) << result.err;
}

// Sets SOURCE_DATE_EPOCH for one test and takes it away again.
class SourceDateEpoch {
 public:
  // The variable holds for the whole process and lasts as long as this object, so it needs a named
  // local; a temporary would be destroyed, and the variable removed, before the build runs.
  explicit SourceDateEpoch(const char* seconds) { Set(seconds); }
  ~SourceDateEpoch() { Set(nullptr); }

 private:
  // A null pointer removes the variable, which is how the destructor uses it.
  static void Set(const char* seconds) {
#ifdef _WIN32
    // On Windows an empty value deletes the variable.
    _putenv_s("SOURCE_DATE_EPOCH", seconds ? seconds : "");
#else
    if (seconds) {
      // The 1 lets the new value replace one that is already set.
      setenv("SOURCE_DATE_EPOCH", seconds, 1);
    } else {
      unsetenv("SOURCE_DATE_EPOCH");
    }
#endif
  }
};

TEST_F(BuildCommandTest, TheHeaderCarriesTheDayOfSourceDateEpoch) {
  const std::string source = folder_.Write("q.gift", "Q {=a ~b}\n").string();
  {
    const SourceDateEpoch epoch("1767225600");  // 2026-01-01 00:00 UTC
    ASSERT_EQ(RunTool({"build", source, "-o", Bank()}).exit_code, 0);
    // Bytes 1 to 3 of a dBASE header are the year counted from 1900, the month and the day. For
    // 2026-01-01 that is 2026 - 1900 = 126 = 0x7E, then 1 and 1. Byte 0 is skipped.
    EXPECT_EQ(ReadFile(Bank()).substr(1, 3), std::string("\x7E\x01\x01"));
  }
  {
    // The block above has ended, so its value is already removed. A text that is not a number must
    // stop the build instead of being replaced by some other date.
    const SourceDateEpoch epoch("yesterday");
    const CommandResult result = RunTool({"build", source, "-o", Bank()});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("error: SOURCE_DATE_EPOCH is \"yesterday\", not a number"),
              std::string::npos)
        << result.err;
  }
}

TEST_F(BuildCommandTest, TheBanksFolderIsCreated) {
  const std::string source = folder_.Write("q.gift", "Q {=a ~b}\n").string();
  // Two folder levels are missing, and the command has to create both.
  const std::filesystem::path bank = folder_ / "new" / "folder" / "bank.dbf";
  const CommandResult result = RunTool({"build", source, "-o", bank.string()});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  // Reading the bank back shows that it is usable, not merely present.
  EXPECT_EQ(ReadBank(bank).size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(folder_ / "new" / "folder" / "bank.dbt"));

  // A file where the folder should be is named.
  folder_.Write("plain", "x");
  // Because "plain" is a file, no folder of that name can be made. The message names this path and
  // not the bank's, as this is where the obstacle lies.
  const CommandResult blocked =
      RunTool({"build", source, "-o", (folder_ / "plain" / "bank.dbf").string()});
  EXPECT_EQ(blocked.exit_code, 1);
  EXPECT_NE(blocked.err.find("cannot create the folder " + (folder_ / "plain").string()),
            std::string::npos)
      << blocked.err;
}

}  // namespace
}  // namespace bank_test
