// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/gift.h"

#include <gtest/gtest.h>

namespace bank {
namespace {

// Feeds short GIFT sources to ParseGift and compares what comes back: questions with their
// answers, warnings and errors, along with the lines they stand on. A malformed block becomes an
// entry in the errors while its neighbours are still read, but bytes that are not UTF-8 end the
// whole call with a SourceError. Expected lines count from 1 within the literals, so a \n added to
// or removed from a source shifts them. Sizes are checked with ASSERT before elements are indexed,
// so that a wrong count stops the test instead of reading past the end.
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
  const bool correct[] = {false, true, false, false};  // one right answer: = Saturn
  // A bare = counts as 100 and a bare ~ as 0. Jupiter keeps its 50 yet is not correct, because
  // once an answer has =, a positive weight on a ~ answer does not make it right.
  const double weights[] = {0, 100, 50, -100};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(rings.answers[i].text, texts[i]);
    EXPECT_EQ(rings.answers[i].correct, correct[i]) << texts[i];
    EXPECT_EQ(rings.answers[i].weight, weights[i]) << texts[i];
    EXPECT_EQ(rings.answers[i].line, 3 + i);
  }
  const SourceQuestion& escapes = parsed.questions[1];
  EXPECT_EQ(escapes.line, 10);
  EXPECT_EQ(escapes.text, "Escapes: 1 = 1, ~ # {x}");
  ASSERT_EQ(escapes.answers.size(), 3u);
  EXPECT_EQ(escapes.answers[0].text, "a=b");
  // The escaped ~ and # stay in the text, while the bare # ends it: "feedback" and the blank
  // before it are not part of the answer.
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
  // In [html] a newline is only a blank and runs of blanks shrink to one, while tags such as <br>
  // and <p> make the line breaks; unmarked text keeps its own newlines. [plain] leaves tags and
  // entities as written. An answer block in mid-sentence leaves _____ in its place. In an answer
  // the # of a numeric entity is escaped, since a bare one would start the feedback: &\#65; gives
  // "A".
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
    // at() throws on a question without answers, which fails the test; operator[] would be
    // undefined there.
    EXPECT_EQ(parsed.questions[0].answers.at(0).text, c.first_answer) << c.source;
  }
}

// A text holds one picture, and its tag disappears from the text. Tag and attribute names match in
// any case, and the file name may stand in single or double quotes.
TEST(GiftTest, TakesTheFirstPictureOfEachText) {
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
  // The name is kept as the source writes it, not joined to the "dir" of the source's path.
  EXPECT_EQ(q.picture->name, "flags/fr.png");
  EXPECT_EQ(q.picture->line, 1);
  EXPECT_FALSE(q.picture->embedded);
  ASSERT_TRUE(q.answers[0].picture);
  // The = signs inside the tag, even the one in alt="x=y", start no new answer.
  EXPECT_EQ(q.answers[0].picture->name, "a b.jpg");
  EXPECT_EQ(q.answers[0].text, "France");
  EXPECT_TRUE(q.answers[0].correct);
  EXPECT_FALSE(q.answers[1].picture);
  ASSERT_EQ(parsed.warnings.size(), 1u);
  EXPECT_EQ(parsed.warnings[0].line, 2);
}

// The type follows from the block's content: empty is an essay, a leading # numerical, only =
// answers a short answer, -> pairs matching, and no block at all a description. The $CATEGORY line
// yields no question. These types are returned without an answer being demanded of them.
TEST(GiftTest, ReturnsOtherQuestionTypesForTheCallerToRefuse) {
  const ParsedSource parsed = ParseGift(
      "$CATEGORY: $course$/Top\n\n"
      "Write an essay {}\n\nPi? {#3.14:0.01}\n\n"
      "Capital? {=Paris =paris}\n\nMatch {=a -> 1 =b -> 2}\n\nJust a description\n",
      "q.gift");
  std::vector<std::string> types;
  for (const auto& q : parsed.questions) types.push_back(q.type);
  EXPECT_EQ(types, (std::vector<std::string>{"essay", "numerical", "shortanswer", "matching",
                                             "description"}));
}

TEST(GiftTest, ReportsEveryBadBlockAndReadsTheOthers) {
  struct Case {
    const char* source;
    const char* message;
  };
  // Each bad block stands between two good ones, from line 3 on.
  const Case cases[] = {
      {"::T:: Q2 {\n=a\n~b",
       "q.gift:3: unclosed brace: the answer block that starts here has no }"},
      {"Q {=a ~b} and {=c ~d}",
       "q.gift:3: a question has one answer block (write \\{ and \\} for braces in the text)"},
      {"Q } {=a ~b}",
       "q.gift:3: a } that closes no answer block (write \\} for a brace in the text)"},
      {"Q {\n=a\n~%half%b}", "q.gift:5: the answer weight %half% is not a number"},
      {"Q {\n=a\n~%50 b}", "q.gift:5: the answer weight has no closing %"},
      {"::Title Q {=a ~b}", "q.gift:3: the title that starts here has no closing ::"},
      {"Q {x =a ~b}", "q.gift:3: text before the first answer: every answer starts with = or ~"},
      {"Q\n<img src=\"a.png\" {=a ~b}", "q.gift:4: the <img> tag is not closed with >"},
  };
  for (const Case& c : cases) {
    const ParsedSource parsed =
        ParseGift("Good {=a ~b}\n\n" + std::string(c.source) + "\n\nAlso good {=c ~d}\n", "q.gift");
    // Exactly one error: a fault must not set off others in the same block or in the good one
    // after it.
    ASSERT_EQ(parsed.errors.size(), 1u) << c.source;
    EXPECT_EQ(Located("q.gift", parsed.errors[0].line, parsed.errors[0].message), c.message);
    ASSERT_EQ(parsed.questions.size(), 2u) << c.source;
    EXPECT_EQ(parsed.questions[0].text, "Good");
    EXPECT_EQ(parsed.questions[1].text, "Also good");
  }
}

TEST(GiftTest, ReadsTrueFalseWeightsMarkersAndScripts) {
  struct Case {
    std::string source;
    std::string text;
    std::vector<std::string> answers;
    std::vector<bool> correct;
    std::vector<std::string> warnings;  // each found in one warning, in order
  };
  // If an answer has =, only such answers are correct, and a ~ with a partial weight is stored as
  // incorrect with a warning. Without any =, positive weights mark the correct ones: 70 and 30
  // each draw a warning because the bank loses the difference, while three shares of 33.33333 draw
  // none. True/false blocks always give True first, so {FALSE} makes the second answer correct. A
  // sub- or superscript without a Unicode form stays as plain text, with a warning.
  const Case cases[] = {
      {"The sun is a star. {T}", "The sun is a star.", {"True", "False"}, {true, false}, {}},
      {"Pigs fly. {FALSE#They do not.#Right.}",
       "Pigs fly.",
       {"True", "False"},
       {false, true},
       {"the question: the wrong answer's feedback \"They do not.\" is left out",
        "the question: the right answer's feedback \"Right.\" is left out"}},
      {"2 + 2 = 4 {TRUE}", "2 + 2 = 4", {"True", "False"}, {true, false}, {}},
      {"::Born:: Where were you born? {=here ~%25%born here, but not raised here ~%50%nearby "
       "~there}",
       "Where were you born?",
       {"here", "born here, but not raised here", "nearby", "there"},
       {true, false, false, false},
       {"question \"Born\" has one right answer: answer 2 \"born here, but not raised here\" "
        "(25%) is stored as incorrect",
        "answer 3 \"nearby\" (50%) is stored as incorrect"}},
      {"Which are even? {~%70%2 ~%30%4 ~%-100%5}",
       "Which are even?",
       {"2", "4", "5"},
       {true, true, false},
       {"question \"Which are even?\" has several right answers: answer 1 \"2\" (70%) is stored "
        "as correct",
        "answer 2 \"4\" (30%) is stored as correct"}},
      {"Even shares {~%33.33333%a ~%33.33333%b ~%33.33333%c ~%-100%d}",
       "Even shares",
       {"a", "b", "c", "d"},
       {true, true, true, false},
       {}},
      {"Half right only {=%50%a ~b}",
       "Half right only",
       {"a", "b"},
       {true, false},
       {"answer 1 \"a\" (50%) is stored as correct"}},
      {"Markers {=[html]yes &amp; no ~[plain]<b>kept</b> ~[markdown]*as written*}",
       "Markers",
       {"yes & no", "<b>kept</b>", "*as written*"},
       {true, false, false},
       {}},
      {"[html]H<sub>2</sub>O and x<sup>2</sup>, t<sub>(n+1)</sub> {=E \\= mc<SUP>2</SUP> "
       "~a<sub>q</sub> ~x<sup>&minus;1</sup> ~<sup>2</sup><sup>3</sup>}",
       "H₂O and x², t₍ₙ₊₁₎",
       {"E = mc²", "aq", "x⁻¹", "²³"},
       {true, false, false, false},
       {"answer 2: <sub>q</sub> is kept as \"q\": Unicode has no subscript form of \"q\""}},
  };
  for (const Case& c : cases) {
    const ParsedSource parsed = ParseGift(c.source, "q.gift");
    ASSERT_EQ(parsed.questions.size(), 1u) << c.source;
    EXPECT_TRUE(parsed.errors.empty()) << c.source;
    const SourceQuestion& q = parsed.questions[0];
    EXPECT_EQ(q.type, kMultipleChoice) << c.source;
    EXPECT_EQ(q.text, c.text) << c.source;
    std::vector<std::string> answers;
    std::vector<bool> correct;
    for (const SourceAnswer& a : q.answers) {
      answers.push_back(a.text);
      correct.push_back(a.correct);
    }
    EXPECT_EQ(answers, c.answers) << c.source;
    EXPECT_EQ(correct, c.correct) << c.source;
    ASSERT_EQ(parsed.warnings.size(), c.warnings.size()) << c.source;
    for (std::size_t i = 0; i < c.warnings.size(); ++i) {
      // Only a part is compared, so a case can leave out the beginning or end of a message; the
      // index still ties it to its place in the order.
      EXPECT_NE(parsed.warnings[i].message.find(c.warnings[i]), std::string::npos)
          << parsed.warnings[i].message;
      EXPECT_EQ(parsed.warnings[i].line, 1);
    }
  }
}

// The bank keeps neither feedback nor formatting: each text and each kind of tag it leaves out
// is a warning that names it, on its line.
TEST(GiftTest, WarnsOfEveryFeedbackAndMarkupItLeavesOut) {
  struct Case {
    const char* source;
    std::vector<std::pair<int, std::string>> warnings;  // line, message
  };
  const Case cases[] = {
      {"::Q:: Which? {\n=a#Well done\n~b # Not \\# that\n####Read chapter 2.\n}",
       {{2,
         "question \"Q\": answer 1: the feedback \"Well done\" is left out: a bank has no "
         "feedback"},
        {3,
         "question \"Q\": answer 2: the feedback \"Not # that\" is left out: a bank has no "
         "feedback"},
        {4,
         "question \"Q\": the question: the general feedback \"Read chapter 2.\" is left out: "
         "a bank has no feedback"}}},
      {"::Q:: True? {T####Always.}",
       {{1,
         "question \"Q\": the question: the general feedback \"Always.\" is left out: a bank "
         "has no feedback"}}},
      {"::Q:: Empty feedback is nothing to lose {=a# ~b#}", {}},
      {"::Q:: [html]<p>A <b>bold</b>, <i>slanted</i> and <b>bold</b>\nword?</p> "
       "{=<span>red</span>\n<script>x()</script> ~[plain]<b>kept</b>}",
       {{1, "question \"Q\": the question: the markup <b> is left out: a bank's texts are plain"},
        {1, "question \"Q\": the question: the markup <i> is left out: a bank's texts are plain"},
        {2, "question \"Q\": answer 1: the markup <span> is left out: a bank's texts are plain"},
        {3,
         "question \"Q\": answer 1: the markup <script> is left out: a bank's texts are "
         "plain"}}},
      {"::Q:: [html]<p>Lines</p><ul><li>one</li></ul><br>x<sub>2</sub> {=a<br>b ~c}", {}},
  };
  for (const Case& c : cases) {
    const ParsedSource parsed = ParseGift(c.source, "q.gift");
    ASSERT_EQ(parsed.questions.size(), 1u) << c.source;
    std::vector<std::pair<int, std::string>> warnings;
    for (const SourceWarning& warning : parsed.warnings)
      warnings.emplace_back(warning.line, warning.message);
    // Whole messages are compared, in order, so an extra warning fails as well as a missing one.
    EXPECT_EQ(warnings, c.warnings) << c.source;
  }
}

TEST(GiftTest, RefusesTextThatIsNotUtf8NamingTheLine) {
  try {
    ParseGift("Q1 {=a ~b}\n\nCaf\xE9? {=a ~b}\n", "q.gift");
    // Reached only if nothing was thrown; without it the test would pass in silence.
    ADD_FAILURE() << "Latin-1 read as UTF-8";
  } catch (const SourceError& error) {
    EXPECT_STREQ(error.what(),
                 "q.gift:3: the text is not UTF-8 (byte 0xE9); save the file as UTF-8, or name "
                 "its encoding with --encoding (for example --encoding windows-1252)");
  }
}

}  // namespace
}  // namespace bank
