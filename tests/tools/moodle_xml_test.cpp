/*
 * Checks ParseMoodleXml on one complete quiz and on small broken ones, and the Base64 functions
 * that embedded pictures depend on. The quiz mixes the ways a text can be written (CDATA, escaped
 * markup, plain text) and embeds its picture files as Base64 made by EncodeBase64, so the parsed
 * pictures can be compared with the original bytes. Line numbers are checked along with the
 * contents, for good and for bad input. The broken documents must throw a SourceError that starts
 * with the file and the line.
 */
#include "bank/moodle_xml.h"

#include <gtest/gtest.h>

#include "bank/base64.h"

namespace bank {
namespace {

// Two small "files" embedded the way Moodle exports them.
const std::string kMapBytes = std::string("\x89PNG\r\n\x1a\n", 8) + "map";
const std::string kCatBytes = "GIF89a cat";

std::string Quiz() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<quiz>\n"
         "  <question type=\"category\"><category><text>$course$/Top</text></category>"
         "</question>\n"
         "  <question type=\"multichoice\">\n"
         "    <name><text>Rivers &amp; maps</text></name>\n"
         "    <questiontext format=\"html\">\n"
         "      <text><![CDATA[<p>Which river is <b>longest</b>?&nbsp;&#8364;</p>\n"
         "<p><img src=\"@@PLUGINFILE@@/maps/big%20map.png\" alt=\"map\"></p>]]></text>\n"
         "      <file name=\"big map.png\" path=\"/maps/\" encoding=\"base64\">" +
         EncodeBase64(kMapBytes) +
         "</file>\n"
         "    </questiontext>\n"
         "    <generalfeedback format=\"html\"><text>fb</text></generalfeedback>\n"
         "    <answer fraction=\"100\" format=\"html\">\n"
         "      <text>&lt;b&gt;Nile&lt;/b&gt; &amp;amp; co</text>\n"
         "      <feedback format=\"html\"><text>Right</text></feedback>\n"
         "    </answer>\n"
         "    <answer fraction=\"-50\" format=\"plain_text\"><text>A &lt;b&gt; C</text></answer>\n"
         "    <answer fraction=\"33.33333\" format=\"html\">\n"
         "      <text><![CDATA[<img src=\"@@PLUGINFILE@@/cat.gif\">]]></text>\n"
         "      <file name=\"cat.gif\" encoding=\"base64\">" +
         EncodeBase64(kCatBytes).insert(4, "\n  ") +
         "</file>\n"
         "    </answer>\n"
         "    <answer fraction=\"0\"><text>Thames</text></answer>\n"
         "  </question>\n"
         "  <question type=\"truefalse\"><name><text>TF</text></name>\n"
         "    <answer fraction=\"100\"><text>true</text></answer></question>\n"
         "</quiz>\n";
}

TEST(MoodleXmlTest, ReadsTextsFractionsAndEmbeddedPictures) {
  const ParsedSource parsed = ParseMoodleXml(Quiz(), "quiz.xml");
  // The category entry sets no question, so three <question> elements give two.
  ASSERT_EQ(parsed.questions.size(), 2u);
  const SourceQuestion& q = parsed.questions[0];
  EXPECT_EQ(q.line, 4);
  EXPECT_EQ(q.type, kMultipleChoice);
  EXPECT_EQ(q.title, "Rivers & maps");
  // The text is in CDATA, so its references are left for the HTML step, which turns them into a
  // blank and the euro sign.
  EXPECT_EQ(q.text, "Which river is longest? \xE2\x82\xAC");
  ASSERT_TRUE(q.picture);
  EXPECT_EQ(q.picture->name, "maps/big map.png");
  EXPECT_EQ(q.picture->embedded, kMapBytes);
  EXPECT_EQ(q.picture->line, 8);
  ASSERT_EQ(q.answers.size(), 4u);
  // "&amp;amp;" is decoded twice, by the XML reader to "&amp;" and by the HTML step to "&". The
  // plain_text answer below goes through the first step alone and so keeps its <b>.
  EXPECT_EQ(q.answers[0].text, "Nile & co");
  EXPECT_EQ(q.answers[1].text, "A <b> C");
  // An answer may consist of a picture alone, and its text is then empty.
  EXPECT_EQ(q.answers[2].text, "");
  ASSERT_TRUE(q.answers[2].picture);
  EXPECT_EQ(q.answers[2].picture->embedded, kCatBytes);
  EXPECT_EQ(q.answers[3].text, "Thames");
  // Any fraction above zero counts as correct, so the answer with 33.33333 is right and the one
  // with -50 is wrong.
  const bool correct[] = {true, false, true, false};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(q.answers[i].correct, correct[i]) << i;
  EXPECT_EQ(parsed.questions[1].type, "truefalse");
  EXPECT_EQ(parsed.questions[1].title, "TF");
  EXPECT_EQ(parsed.questions[1].line, 24);
}

TEST(MoodleXmlTest, RefusesBadInputNamingTheLine) {
  struct Case {
    std::string source;
    std::string message;
  };
  const std::string head = "<quiz>\n<question type=\"multichoice\">\n";
  const Case cases[] = {
      {head + "<questiontext><text>Q</text>\n</quiz>", "quiz.xml:4: "},
      {"<html><body/></html>",
       "quiz.xml:1: not a Moodle XML quiz: the root element is <html>, "
       "not <quiz>"},
      {head + "<answer fraction=\"lots\"><text>a</text></answer></question></quiz>",
       "quiz.xml:3: the answer fraction \"lots\" is not a number"},
      {head + "<questiontext><text>&lt;img src=\"@@PLUGINFILE@@/x.png\"&gt;</text>\n"
              "<file name=\"y.png\" encoding=\"base64\">AAAA</file></questiontext>"
              "</question></quiz>",
       "quiz.xml:3: the picture \"x.png\" is not among the files embedded with this text"},
      {head + "<questiontext><text>Q</text>\n<file name=\"y.png\">A*AA</file>"
              "</questiontext></question></quiz>",
       "quiz.xml:4: the embedded file \"y.png\" is not base64"},
  };
  for (const Case& c : cases) {
    try {
      ParseMoodleXml(c.source, "quiz.xml");
      ADD_FAILURE() << "no error for " << c.source;
    } catch (const SourceError& error) {
      // Only the start is compared: the first case gives just the file and line, leaving the rest
      // of that message open.
      EXPECT_TRUE(std::string(error.what()).starts_with(c.message)) << error.what();
    }
  }
}

TEST(Base64Test, RoundTripsAndRefusesWhatIsNotBase64) {
  // The lengths 0 to 6 cover each remainder of a division by 3, and so no padding, one = and two.
  for (std::string bytes : {"", "f", "fo", "foo", "foob", "fooba", "foobar"}) {
    EXPECT_EQ(DecodeBase64(EncodeBase64(bytes)), bytes);
  }
  EXPECT_EQ(EncodeBase64("foobar"), "Zm9vYmFy");
  // The length 2 keeps the zero byte in the string. The result also uses '/', one of the two
  // characters of the alphabet that are neither letters nor digits.
  EXPECT_EQ(EncodeBase64(std::string("\xff\x00", 2)), "/wA=");
  EXPECT_EQ(DecodeBase64("Zm9v\r\n YmE="), "fooba");
  EXPECT_EQ(DecodeBase64("Zm9vYmE"), "fooba");  // padding left out
  // In turn: a foreign character, a single character left over, data after padding, too much
  // padding, and two complete texts in a row. The last two literals join into one string.
  for (const char* bad : {"Zm9v!", "Z", "Zm=9", "Zm9vY===",
                          "Zg=="
                          "Zg=="}) {
    EXPECT_FALSE(DecodeBase64(bad)) << bad;
  }
}

}  // namespace
}  // namespace bank
