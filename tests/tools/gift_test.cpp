/*
 * Feeds GIFT text to ParseGift and checks the questions, warnings and errors that come back. The
 * parser gets the text together with a file name, which appears in its error messages, and no file
 * is read here. Good input is checked down to the line number of each part, because later messages
 * point the user to it. Question types other than multiple choice are returned under their type
 * name and do not raise an error, while broken syntax throws a SourceError with the file and line
 * in front.
 */
#include "bank/gift.h"

#include <gtest/gtest.h>

namespace bank {
namespace {

TEST(GiftTest, ReadsTitlesCommentsEscapesAndWeights) {
  const ParsedSource parsed = ParseGift(
      "// a comment line\n"
      "::Rings::Which planets have rings? {\n"
      "  ~Mercury # no\n"
      "  =Saturn\n"
      "  ~%50%Jupiter\n"
      "  ~%-100%Mars\n"
      "}\n"
      "\n"
      "\n"
      "Escapes\\: 1 \\= 1, \\~ \\# \\{x\\} {~a\\=b =c\\~d\\#e #feedback ~%0%zero}\n",
      "q.gift");
  ASSERT_EQ(parsed.questions.size(), 2u);
  const SourceQuestion& rings = parsed.questions[0];
  EXPECT_EQ(rings.line, 2);
  EXPECT_EQ(rings.title, "Rings");
  EXPECT_EQ(rings.type, kMultipleChoice);
  EXPECT_EQ(rings.text, "Which planets have rings?");
  ASSERT_EQ(rings.answers.size(), 4u);
  const char* texts[] = {"Mercury", "Saturn", "Jupiter", "Mars"};
  // A weight above zero makes an answer correct: Jupiter with 50 counts, Mars with -100 does not,
  // and neither does "zero" with 0 further down.
  const bool correct[] = {false, true, true, false};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(rings.answers[i].text, texts[i]);
    EXPECT_EQ(rings.answers[i].correct, correct[i]) << texts[i];
    EXPECT_EQ(rings.answers[i].line, 3 + i);
  }
  const SourceQuestion& escapes = parsed.questions[1];
  EXPECT_EQ(escapes.line, 10);
  EXPECT_EQ(escapes.text, "Escapes: 1 = 1, ~ # {x}");
  ASSERT_EQ(escapes.answers.size(), 3u);
  EXPECT_EQ(escapes.answers[0].text, "a=b");
  // The escaped # stays in the text, and the bare one starts the feedback, which is dropped.
  EXPECT_EQ(escapes.answers[1].text, "c~d#e");
  EXPECT_TRUE(escapes.answers[1].correct);
  EXPECT_EQ(escapes.answers[2].text, "zero");
  EXPECT_FALSE(escapes.answers[2].correct);
}

TEST(GiftTest, TurnsFormatsIntoPlainText) {
  struct Case {
    const char* source;
    const char* text;
    const char* first_answer;
  };
  // In [html] a paragraph end gives a blank line, <br> gives a line break and a plain newline
  // becomes a blank. Other formats keep their line breaks and tags. Text after the answer block
  // leaves "_____" in its place, and the \# keeps a character reference from being cut off as
  // feedback.
  const Case cases[] = {
      {"[html]<p>Is <b>3 &lt; 5</b>?</p>\n<p>Second&nbsp;line</p> {=<i>yes</i> ~no}",
       "Is 3 < 5?\n\nSecond line", "yes"},
      {"[html]Line one<br>line   two\nstill two {=a ~b}", "Line one\nline two still two", "a"},
      {"Plain first line\nsecond line {=a ~b}", "Plain first line\nsecond line", "a"},
      {"[plain]<b>kept</b> &amp; kept {=a ~b}", "<b>kept</b> &amp; kept", "a"},
      {"[markdown]**bold** text {=a ~b}", "**bold** text", "a"},
      {"The capital of France is {=Paris ~Rome} as everybody knows.",
       "The capital of France is _____ as everybody knows.", "Paris"},
      {"Multi\\nline {=&\\#x263A; &\\#65; ~b}", "Multi\nline", "\xE2\x98\xBA A"},
  };
  for (const Case& c : cases) {
    const ParsedSource parsed = ParseGift(c.source, "q.gift");
    ASSERT_EQ(parsed.questions.size(), 1u) << c.source;
    EXPECT_EQ(parsed.questions[0].text, c.text) << c.source;
    EXPECT_EQ(parsed.questions[0].answers.at(0).text, c.first_answer) << c.source;
  }
}

TEST(GiftTest, TakesTheFirstPictureOfEachText) {
  // The question has two pictures, the second written in capitals and with single quotes to show
  // that it is recognised too. The = inside the alt text must not start another answer.
  const ParsedSource parsed = ParseGift(
      "::P:: Which flag? <img src=\"flags/fr.png\">\n"
      "<IMG SRC='second.gif'> {\n"
      "=<img src=\"a b.jpg\" alt=\"x=y\"> France\n"
      "~Italy\n"
      "}\n",
      "dir/q.gift");
  ASSERT_EQ(parsed.questions.size(), 1u);
  const SourceQuestion& q = parsed.questions[0];
  EXPECT_EQ(q.text, "Which flag?");
  ASSERT_TRUE(q.picture);
  // The name stays as written in the source, without the folder of "dir/q.gift" in front.
  EXPECT_EQ(q.picture->name, "flags/fr.png");
  EXPECT_EQ(q.picture->line, 1);
  EXPECT_FALSE(q.picture->embedded);
  ASSERT_TRUE(q.answers[0].picture);
  EXPECT_EQ(q.answers[0].picture->name, "a b.jpg");
  EXPECT_EQ(q.answers[0].text, "France");
  EXPECT_TRUE(q.answers[0].correct);
  EXPECT_FALSE(q.answers[1].picture);
  ASSERT_EQ(parsed.warnings.size(), 1u);
  EXPECT_EQ(parsed.warnings[0].line, 2);
}

TEST(GiftTest, ReturnsOtherQuestionTypesForTheCallerToRefuse) {
  // The content of the braces decides the type: {} is an essay, a # starts a numerical answer,
  // several = without any ~ make a short answer, and -> makes it matching. Without braces the text
  // is a description. The $CATEGORY line gives no question.
  const ParsedSource parsed = ParseGift(
      "$CATEGORY: $course$/Top\n\n"
      "Sky is blue {T}\n\nWrite an essay {}\n\nPi? {#3.14:0.01}\n\n"
      "Capital? {=Paris =paris}\n\nMatch {=a -> 1 =b -> 2}\n\nJust a description\n",
      "q.gift");
  std::vector<std::string> types;
  for (const auto& q : parsed.questions) types.push_back(q.type);
  EXPECT_EQ(types, (std::vector<std::string>{"truefalse", "essay", "numerical", "shortanswer",
                                             "matching", "description"}));
}

TEST(GiftTest, RefusesBadSyntaxNamingTheLine) {
  struct Case {
    const char* source;
    const char* message;
  };
  const Case cases[] = {
      {"Q1 {=a ~b}\n\n::T:: Q2 {\n=a\n~b\n\nQ3 {=a ~b}\n",
       "q.gift:3: unclosed brace: the answer block that starts here has no }"},
      {"Q {=a ~b} and {=c ~d}",
       "q.gift:1: a question has one answer block (write \\{ and \\} "
       "for braces in the text)"},
      {"Q } {=a ~b}",
       "q.gift:1: a } that closes no answer block (write \\} for a brace in the "
       "text)"},
      {"Q {\n=a\n~%half%b}", "q.gift:3: the answer weight %half% is not a number"},
      {"Q {\n=a\n~%50 b}", "q.gift:3: the answer weight has no closing %"},
      {"::Title Q {=a ~b}", "q.gift:1: the title that starts here has no closing ::"},
      {"Q {x =a ~b}", "q.gift:1: text before the first answer: every answer starts with = or ~"},
      {"Q\n<img src=\"a.png\" {=a ~b}", "q.gift:2: the <img> tag is not closed with >"},
  };
  for (const Case& c : cases) {
    // A parse that succeeds is a failure too, and the whole message is compared, as its hints are
    // part of what the user sees.
    try {
      ParseGift(c.source, "q.gift");
      ADD_FAILURE() << "no error for " << c.source;
    } catch (const SourceError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace bank
