// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/moodle_xml.h"

#include <gtest/gtest.h>

#include "bank/base64.h"
#include "bank/base64_payloads.h"
#include "bank/encoding.h"

namespace bank {
namespace {

// Two small "files" embedded the way Moodle exports them.
const std::string kMapBytes = std::string("\x89PNG\r\n\x1a\n", 8) + "map";
// Only the bytes of the two files matter here: the tests compare what was decoded with what was
// encoded, and no picture is drawn from them.
const std::string kCatBytes = "GIF89a cat";

std::string Quiz() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<quiz>\n"
         "  <question type=\"category\"><category><text>$course$/Top</text></category>"
         "</question>\n"
         "  <question type=\"multichoice\"><single>false</single>\n"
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
  // The text has three question elements, but the category one yields no question and no warning.
  ASSERT_EQ(parsed.questions.size(), 2u);
  const SourceQuestion& q = parsed.questions[0];
  // A question's line is the one on which its element opens, after the XML declaration, the quiz
  // tag and the category.
  EXPECT_EQ(q.line, 4);
  EXPECT_EQ(q.type, kMultipleChoice);
  EXPECT_EQ(q.title, "Rivers & maps");
  // The non-breaking space becomes a plain space, and &#8364; becomes the euro sign, three bytes
  // in UTF-8. The second paragraph holds just the picture, so it leaves no line break at the end
  // of the text.
  EXPECT_EQ(q.text, "Which river is longest? \xE2\x82\xAC");
  ASSERT_TRUE(q.picture);
  // The link "/maps/big%20map.png" has its %20 decoded and loses its first slash. It must then
  // match the file element by path and name together: "/maps/" and "big map.png".
  EXPECT_EQ(q.picture->name, "maps/big map.png");
  EXPECT_EQ(q.picture->embedded, kMapBytes);
  EXPECT_EQ(q.picture->line, 8);
  ASSERT_EQ(q.answers.size(), 4u);
  // HTML answers are decoded twice: XML turns &amp;amp; into &amp;, and HTML turns that into &.
  // The <b> tags appear after the first step and are dropped in the second, with a warning.
  EXPECT_EQ(q.answers[0].text, "Nile & co");
  // A plain_text answer is decoded once, as XML, so its <b> is part of the text: it stays and
  // brings no warning.
  EXPECT_EQ(q.answers[1].text, "A <b> C");
  // An answer made of just a picture keeps its place in the list, with an empty text.
  EXPECT_EQ(q.answers[2].text, "");
  ASSERT_TRUE(q.answers[2].picture);
  EXPECT_EQ(q.answers[2].picture->embedded, kCatBytes);
  EXPECT_EQ(q.answers[3].text, "Thames");
  // As single is false, a fraction above zero makes an answer right: 100 and 33.33333 do, -50 and
  // 0 do not.
  const bool correct[] = {true, false, true, false};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(q.answers[i].correct, correct[i]) << i;
  EXPECT_FALSE(q.single);
  // The order is that of reading: the question's text, its answers, then the weights. The feedback
  // texts and the <p> tags are left out without a warning.
  ASSERT_EQ(parsed.warnings.size(), 3u);
  EXPECT_EQ(parsed.warnings[0].message,
            "question \"Rivers & maps\": the question: the markup <b> is left out: a bank's texts "
            "are plain");
  EXPECT_EQ(parsed.warnings[1].message,
            "question \"Rivers & maps\": answer 1: the markup <b> is left out: a bank's texts are "
            "plain");
  // Messages count answers from 1, so answer 3 is answers[2]. Its text is empty, hence the empty
  // quotes.
  EXPECT_EQ(parsed.warnings[2].message,
            "question \"Rivers & maps\" has several right answers: answer 3 \"\" (33.33333%) is "
            "stored as correct");
  const SourceQuestion& true_false = parsed.questions[1];
  EXPECT_EQ(true_false.type, kMultipleChoice);
  EXPECT_EQ(true_false.title, "TF");
  EXPECT_EQ(true_false.line, 24);
  ASSERT_EQ(true_false.answers.size(), 1u);
  // In a true/false question the word "true" gets a capital. The one answer given stays alone: no
  // "False" is added.
  EXPECT_EQ(true_false.answers[0].text, "True");
}

// One question of a quiz: the answers' texts and whether each is correct.
struct QuestionCase {
  // It must be one whole element without the quiz tags, since the test wraps it in them.
  std::string question;  // the <question> element
  std::string text;
  std::vector<std::string> answers;
  std::vector<bool> correct;
  std::vector<std::string> warnings;  // each found in one warning, in order
};

// The cases differ in how weights and markup are read. With single true, 25% counts as wrong and
// is reported; with single false, two answers of 50% are both right and nothing is reported. The
// words true and false are capitalised, while "Vrai" and "Faux" stay as written.
TEST(MoodleXmlTest, ReadsTrueFalseWeightsAndScripts) {
  // The last two cases show the steps of decoding. In the auto format &amp;radic; becomes &radic;
  // as XML and then √ as HTML, while the plain_text answer stops after the first step and keeps
  // "&radic;". A superscript is turned into Unicode characters, so 10 with -3 raised reads 10⁻³;
  // the raised * has no such character and stays as it is.
  const QuestionCase cases[] = {
      {"<question type=\"truefalse\"><questiontext><text>Sky green?</text></questiontext>"
       "<answer fraction=\"0\"><text>true</text><feedback><text>No</text></feedback></answer>"
       "<answer fraction=\"100\"><text>false</text></answer></question>",
       "Sky green?",
       {"True", "False"},
       {false, true},
       {}},
      {"<question type=\"truefalse\"><questiontext><text>Oui?</text></questiontext>"
       "<answer fraction=\"100\"><text>Vrai</text></answer>"
       "<answer fraction=\"0\"><text>Faux</text></answer></question>",
       "Oui?",
       {"Vrai", "Faux"},
       {true, false},
       {}},
      {"<question type=\"multichoice\"><name><text>Born</text></name>"
       "<questiontext><text>Where?</text></questiontext><single>true</single>"
       "<answer fraction=\"100\"><text>here</text></answer>"
       "<answer fraction=\"25\"><text>born here, but not raised here</text></answer>"
       "<answer fraction=\"0\"><text>there</text></answer></question>",
       "Where?",
       {"here", "born here, but not raised here", "there"},
       {true, false, false},
       {"question \"Born\" has one right answer: answer 2 \"born here, but not raised here\" "
        "(25%) is stored as incorrect"}},
      {"<question type=\"multichoice\"><questiontext><text>Even?</text></questiontext>"
       "<single>false</single><answer fraction=\"50\"><text>2</text></answer>"
       "<answer fraction=\"50\"><text>4</text></answer>"
       "<answer fraction=\"-100\"><text>5</text></answer></question>",
       "Even?",
       {"2", "4", "5"},
       {true, true, false},
       {}},
      {"<question type=\"multichoice\"><questiontext format=\"html\"><text><![CDATA["
       "<p>CO<sub>2</sub> or m<sup>3</sup>?</p>]]></text></questiontext>"
       "<answer fraction=\"100\" format=\"html\"><text>10&lt;sup&gt;-3&lt;/sup&gt;</text>"
       "</answer><answer fraction=\"0\" format=\"html\"><text>&lt;sup&gt;*&lt;/sup&gt;</text>"
       "</answer></question>",
       "CO₂ or m³?",
       {"10⁻³", "*"},
       {true, false},
       {"answer 2: <sup>*</sup> is kept as \"*\": Unicode has no superscript form of \"*\""}},
      // Moodle's auto-format is HTML too, with its line ends kept.
      {"<question type=\"multichoice\"><questiontext format=\"moodle_auto_format\">"
       "<text>Search costs O ( &amp;radic;n )\nsteps</text></questiontext>"
       "<answer fraction=\"100\" format=\"moodle_auto_format\"><text><![CDATA[&forall;&nbsp;n "
       "&ge; 1]]></text></answer>"
       "<answer fraction=\"0\" format=\"plain_text\"><text>&amp;radic;</text></answer></question>",
       "Search costs O ( √n )\nsteps",
       {"∀ n ≥ 1", "&radic;"},
       {true, false},
       {}},
  };
  for (const QuestionCase& c : cases) {
    const ParsedSource parsed = ParseMoodleXml("<quiz>\n" + c.question + "\n</quiz>", "q.xml");
    ASSERT_EQ(parsed.questions.size(), 1u) << c.question;
    const SourceQuestion& q = parsed.questions[0];
    EXPECT_EQ(q.type, kMultipleChoice);
    EXPECT_EQ(q.text, c.text);
    // The answers are gathered into two lists so that a missing or extra answer fails the
    // comparison instead of being indexed out of range.
    std::vector<std::string> answers;
    std::vector<bool> correct;
    for (const SourceAnswer& a : q.answers) {
      answers.push_back(a.text);
      correct.push_back(a.correct);
    }
    EXPECT_EQ(answers, c.answers) << c.question;
    EXPECT_EQ(correct, c.correct) << c.question;
    // The counts must agree before the loop, which indexes the parsed warnings by the expected
    // ones. This also catches a warning that no case expects.
    ASSERT_EQ(parsed.warnings.size(), c.warnings.size()) << c.question;
    for (std::size_t i = 0; i < c.warnings.size(); ++i) {
      EXPECT_NE(parsed.warnings[i].message.find(c.warnings[i]), std::string::npos)
          << parsed.warnings[i].message;
      EXPECT_EQ(parsed.warnings[i].line, 2);
    }
  }
}

// The older export names a picture in an image element and may carry its bytes in image_base64.
// The first question has both; the second has the name alone, and its answer links to a file that
// no element carries. Such pictures are still reported by name, without bytes, and cause no error
// at this stage.
TEST(MoodleXmlTest, ReadsMoodle19PicturesAndKeepsNamesOfFilesNotCarried) {
  const std::string png = "\x89PNG fake";
  const ParsedSource parsed = ParseMoodleXml(
      "<quiz>\n"
      "<question type=\"multichoice\"><questiontext><text>Old</text></questiontext>\n"
      "<image>pics/old.png</image>\n<image_base64>\n" +
          EncodeBase64(png) +
          "\n</image_base64>\n"
          "<answer fraction=\"100\"><text>a</text></answer></question>\n"
          "<question type=\"multichoice\"><questiontext><text>Beside</text></questiontext>\n"
          "<image>pics/beside.gif</image>\n"
          "<answer fraction=\"100\"><text>&lt;img src=\"@@PLUGINFILE@@/gone.png\"&gt;</text>"
          "</answer></question>\n"
          "</quiz>",
      "q.xml");
  ASSERT_EQ(parsed.questions.size(), 2u);
  const SourceQuestion& old = parsed.questions[0];
  ASSERT_TRUE(old.picture);
  EXPECT_EQ(old.picture->name, "pics/old.png");
  EXPECT_EQ(old.picture->embedded, png);
  EXPECT_EQ(old.picture->line, 4);
  const SourceQuestion& beside = parsed.questions[1];
  ASSERT_TRUE(beside.picture);
  EXPECT_EQ(beside.picture->name, "pics/beside.gif");
  EXPECT_FALSE(beside.picture->embedded);
  ASSERT_TRUE(beside.answers.at(0).picture);
  // With no matching file element the link keeps its @@PLUGINFILE@@ prefix, unlike the links in
  // Quiz(), which are shortened to the path of the file found.
  EXPECT_EQ(beside.answers[0].picture->name, "@@PLUGINFILE@@/gone.png");
  EXPECT_FALSE(beside.answers[0].picture->embedded);
}

// A fault inside one question is collected in errors and that question is dropped, while reading
// goes on. A document that is no quiz at all throws instead, as the next test shows. The file
// "y.png" is checked although no text links to it.
TEST(MoodleXmlTest, ReportsEveryBadQuestionAndReadsTheOthers) {
  const ParsedSource parsed = ParseMoodleXml(
      "<quiz>\n"
      "<question type=\"multichoice\"><questiontext><text>Q1</text></questiontext>\n"
      "<answer fraction=\"lots\"><text>a</text></answer></question>\n"
      "<question type=\"multichoice\"><questiontext><text>Q2</text>\n"
      "<file name=\"y.png\">A*AA</file></questiontext></question>\n"
      "<question type=\"multichoice\"><questiontext><text>&lt;img src=\"x.png\"</text>\n"
      "</questiontext></question>\n"
      "<question type=\"multichoice\"><questiontext><text>Good</text></questiontext>\n"
      "<answer fraction=\"100\"><text>a</text></answer></question>\n"
      "</quiz>",
      "quiz.xml");
  std::vector<std::string> errors;
  for (const SourceWarning& error : parsed.errors) {
    errors.push_back(Located("quiz.xml", error.line, error.message));
  }
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "quiz.xml:3: the answer fraction \"lots\" is not a number",
                        "quiz.xml:5: the embedded file \"y.png\" is not base64",
                        "quiz.xml:6: the <img> tag is not closed with >",
                    }));
  ASSERT_EQ(parsed.questions.size(), 1u);
  EXPECT_EQ(parsed.questions[0].text, "Good");
}

TEST(MoodleXmlTest, RefusesWhatIsNotAQuizFast) {
  struct Case {
    std::string source;
    std::string message;
  };
  const std::string laughs =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE quiz [\n<!ENTITY a \"aaaaaaaaaa\">\n"
      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n<!ENTITY c "
      "\"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
      "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">\n<!ENTITY e "
      "\"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">\n"
      "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">\n<!ENTITY g "
      "\"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">\n"
      "<!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">\n<!ENTITY i "
      "\"&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;\">\n"
      "]>\n<quiz><question type=\"multichoice\"><questiontext><text>&i;</text></questiontext>"
      "</question></quiz>\n";
  const std::string entities =
      "the document type declares entities (<!ENTITY ...>); a Moodle XML quiz has none, and "
      "they are not read";
  // The first case expects just the file and line, and the test compares beginnings, so the rest
  // of that message is free. In the last case no encoding is declared, so the text is taken as
  // UTF-8, where a byte 0xE9 followed by < is not a character.
  const Case cases[] = {
      {"<quiz>\n<question type=\"multichoice\">\n<questiontext><text>Q</text>\n</quiz>",
       "quiz.xml:4: "},
      {"<html><body/></html>",
       "quiz.xml:1: not a Moodle XML quiz: the root element is <html>, not <quiz>"},
      {laughs, "quiz.xml:12: " + entities},
      {"<!DOCTYPE quiz [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]>\n"
       "<quiz><question type=\"multichoice\"><questiontext><text>&secret;</text>"
       "</questiontext></question></quiz>",
       "quiz.xml:1: " + entities},
      {"<quiz>\n<question type=\"multichoice\"><questiontext><text>Caf\xE9</text>"
       "</questiontext></question></quiz>",
       "quiz.xml:2: the text is not UTF-8 (byte 0xE9)"},
  };
  for (const Case& c : cases) {
    try {
      ParseMoodleXml(c.source, "quiz.xml");
      // Reached just when nothing was thrown. It records the failure without leaving the loop, so
      // the remaining cases still run.
      ADD_FAILURE() << "no error for " << c.source;
    } catch (const SourceError& error) {
      EXPECT_TRUE(std::string(error.what()).starts_with(c.message)) << error.what();
    }
  }
}

TEST(MoodleXmlTest, ReadsTheDeclaredEncodingOrTheOneGiven) {
  // The byte 0xE9 is é in both ISO-8859-1 and windows-1252, so the same quiz serves both halves of
  // the test.
  const std::string quiz =
      "<quiz><question type=\"multichoice\"><questiontext><text>Caf\xE9?</text>"
      "</questiontext><answer fraction=\"100\"><text>Oui</text></answer></question></quiz>";
  const std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" + quiz;
  EXPECT_EQ(ParseMoodleXml(latin1, "q.xml").questions.at(0).text, "Café?");
  // The text is now UTF-8 but its declaration still says windows-1252. The encoding given by the
  // caller must win: if the declaration were followed, the two bytes of é would be read as "Ã©".
  const std::string converted = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n" +
                                ConvertToUtf8(quiz, "windows-1252", "q.xml");
  EXPECT_EQ(ParseMoodleXml(converted, "q.xml", XmlEncoding::kUtf8).questions.at(0).text, "Café?");
}

TEST(MoodleXmlTest, ExtractsBase64PayloadsOnlyFromTheirElements) {
  // QUJD is the base64 of "ABC" and REVG that of "DEF". The same letters also stand in a comment,
  // in CDATA and in a text element, where they must be left alone, and the > inside the attribute
  // must not end the quiz tag early.
  const std::string xml =
      "<quiz a=\"x>y\"><!-- <file>QUJD</file> --><![CDATA[<file>QUJD</file>]]>\n"
      "<file name=\"a.png\" path=\"/\">QU\nJD</file><file/><text>QUJD</text>\n"
      "<image_base64>REVG</image_base64><file>not base64!</file></quiz>";
  const ExtractedPayloads extracted = ExtractBase64Payloads(xml);
  EXPECT_EQ(extracted.payloads, (std::vector<std::string>{"ABC", "DEF"}));
  // Each payload is replaced by # and its index in the list. The line break inside the first one
  // is kept after "#0", so the lines that follow keep their numbers. The empty file element and
  // the one that is not base64 stay as they were.
  EXPECT_EQ(extracted.document,
            "<quiz a=\"x>y\"><!-- <file>QUJD</file> --><![CDATA[<file>QUJD</file>]]>\n"
            "<file name=\"a.png\" path=\"/\">#0\n</file><file/><text>QUJD</text>\n"
            "<image_base64>#1</image_base64><file>not base64!</file></quiz>");
  // With a document type present nothing is extracted, even from a plain file element.
  EXPECT_TRUE(ExtractBase64Payloads("<!DOCTYPE q><q><file>QUJD</file></q>").payloads.empty());
}

TEST(Base64Test, RoundTripsAndRefusesWhatIsNotBase64) {
  // Lengths from one to six bytes meet each remainder of a division by three twice, and so each
  // amount of padding: two signs, one or none.
  for (std::string bytes : {"", "f", "fo", "foo", "foob", "fooba", "foobar"}) {
    EXPECT_EQ(DecodeBase64(EncodeBase64(bytes)), bytes);
  }
  EXPECT_EQ(EncodeBase64("foobar"), "Zm9vYmFy");
  // The length is given because the string would otherwise end at its zero byte. The 16 bits split
  // into 63, 48 and 0, which are written as /, w and A, with one = to fill the group.
  EXPECT_EQ(EncodeBase64(std::string("\xff\x00", 2)), "/wA=");
  EXPECT_EQ(DecodeBase64("Zm9v\r\n YmE="), "fooba");
  EXPECT_EQ(DecodeBase64("Zm9vYmE"), "fooba");  // padding left out
  // In turn: a character outside the alphabet, a lone character that holds just 6 bits, data after
  // a padding sign, three padding signs, and a group after a padded one. The last two literals
  // join into the single string "Zg==Zg==".
  for (const char* bad : {"Zm9v!", "Z", "Zm=9", "Zm9vY===",
                          "Zg=="
                          "Zg=="}) {
    EXPECT_FALSE(DecodeBase64(bad)) << bad;
  }
}

// Long texts are decoded in pieces: what a piece boundary falls on must not matter.
TEST(Base64Test, DecodesLongTextsWhateverFallsOnAPieceBoundary) {
  std::string bytes(200'000, '\0');
  // The values run from 0 to 250 and repeat only after 251 bytes, which is no multiple of three,
  // so a group that is lost or moved changes the result.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7919 % 251);
  std::string wrapped;
  const std::string text = EncodeBase64(bytes);
  // Lines of 76 characters hold 19 whole groups, and each adds two characters that do not count.
  // This shifts the groups against positions in the wrapped text. The last line is shorter, as
  // substr stops at the end.
  for (std::size_t at = 0; at < text.size(); at += 76) wrapped += text.substr(at, 76) + "\r\n";
  EXPECT_EQ(DecodeBase64(wrapped), bytes);
  // The cut falls after 65,536 characters in the first round and one group later, after 65,540, in
  // the second.
  for (const std::size_t whole_groups : {16'384u, 16'385u}) {
    const std::string head = text.substr(0, whole_groups * 4);
    // A head of whole groups decodes to three bytes for each, 49,152 in the first round, and the
    // padded group after it adds the single byte "f".
    EXPECT_EQ(DecodeBase64(head + "Zg=="), bytes.substr(0, whole_groups * 3) + "f");
    // Here the head's own last group is padded, so the "Zg==" after it is data behind padding and
    // must be refused, even if the two groups are decoded in different pieces. The next check puts
    // a long run of data behind the padding.
    EXPECT_FALSE(DecodeBase64(head.substr(0, head.size() - 2) + "==" + "Zg==")) << whole_groups;
    EXPECT_FALSE(DecodeBase64(head + "Zg==" + head)) << whole_groups;
  }
}

}  // namespace
}  // namespace bank
