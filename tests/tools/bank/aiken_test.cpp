// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/aiken.h"

#include <gtest/gtest.h>

namespace bank {
namespace {

TEST(AikenTest, ReadsQuestionsAnswersAndTheAnswerKey) {
  // The first question has a byte order mark and CRLF line ends, the second plain LF. Neither the
  // mark nor a CR may show up in the parsed texts.
  const ParsedSource parsed = ParseAiken(
      "\xEF\xBB\xBFWhat is the capital of France?\r\n"
      "A. Berlin\r\n"
      "B) Paris <img src=\"pics/paris.jpg\">\r\n"
      "C. Rome\r\n"
      "ANSWER: B\r\n"
      "\r\n"
      "Which are prime?\n"
      "Think twice. <img src=\"primes.png\">\n"
      "A. 2\n"
      "B. 4\n"
      "C. 7\n"
      "D. 9\n"
      "E. 11\n"
      "answer: A, C E\n",
      "q.aiken");
  ASSERT_EQ(parsed.questions.size(), 2u);
  const SourceQuestion& capital = parsed.questions[0];
  EXPECT_EQ(capital.line, 1);
  EXPECT_EQ(capital.text, "What is the capital of France?");
  ASSERT_EQ(capital.answers.size(), 3u);
  // The picture tag is taken out of the text together with the blank before it.
  EXPECT_EQ(capital.answers[1].text, "Paris");
  ASSERT_TRUE(capital.answers[1].picture);
  EXPECT_EQ(capital.answers[1].picture->name, "pics/paris.jpg");
  EXPECT_EQ(capital.answers[1].line, 3);
  EXPECT_FALSE(capital.answers[0].correct);
  EXPECT_TRUE(capital.answers[1].correct);
  EXPECT_FALSE(capital.answers[2].correct);

  const SourceQuestion& primes = parsed.questions[1];
  EXPECT_EQ(primes.line, 7);
  EXPECT_EQ(primes.text, "Which are prime?\nThink twice.");
  ASSERT_TRUE(primes.picture);
  EXPECT_EQ(primes.picture->line, 8);
  ASSERT_EQ(primes.answers.size(), 5u);
  // The key "A, C E" mixes a comma and a blank as separators and gives the indexes 0, 2 and 4.
  const bool correct[] = {true, false, true, false, true};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(primes.answers[i].correct, correct[i]) << i;
  // A key with one letter makes the question single; three letters do not.
  EXPECT_TRUE(capital.single);
  EXPECT_FALSE(primes.single);
  EXPECT_TRUE(parsed.warnings.empty());
}

TEST(AikenTest, ReportsEveryBadQuestionAndReadsTheOthers) {
  struct Case {
    const char* source;
    const char* message;
  };
  // Each bad question stands between two good ones, from line 6 on.
  const Case cases[] = {
      {"Q?\nA. a\nB. b\n", "q.txt:6: the question that starts here has no \"ANSWER: letter\" line"},
      {"Q?\nA. a\nC. c\nANSWER: A",
       "q.txt:8: expected answer B (\"B. text\") or the line \"ANSWER: letter\""},
      {"Q?\nA. a\nB. b\nANSWER: C",
       "q.txt:9: the ANSWER: line names C, which is not the letter of an answer of this question"},
      {"Q?\nANSWER: A", "q.txt:7: the ANSWER: line comes before any answer (A. text)"},
      {"Q?\nA. a\nANSWER:", "q.txt:8: the ANSWER: line names no letter"},
      {"Q?\nA. a\nANSWER: A", "q.txt:6: the question that starts here has fewer than two answers"},
      {"Q?\nA. a\nB. <img src=\"x.png\"\nANSWER: A", "q.txt:8: the <img> tag is not closed with >"},
  };
  for (const Case& c : cases) {
    const ParsedSource parsed =
        ParseAiken("First?\nA)Yes\nB)No\nANSWER: A\n\n" + std::string(c.source) +
                       "\n\nLast?\nA. x\nB. y\nANSWER: B\n",
                   "q.txt");
    ASSERT_EQ(parsed.errors.size(), 1u) << c.source;
    // Located joins the file name, line and message into the form in which the table above spells
    // them.
    EXPECT_EQ(Located("q.txt", parsed.errors[0].line, parsed.errors[0].message), c.message);
    ASSERT_EQ(parsed.questions.size(), 2u) << c.source;
    // No blank is needed after the bracket.
    EXPECT_EQ(parsed.questions[0].answers.at(0).text, "Yes");  // "A)Yes", as Moodle reads it
    EXPECT_TRUE(parsed.questions[0].answers.at(0).correct);
    EXPECT_EQ(parsed.questions[1].text, "Last?");
    EXPECT_TRUE(parsed.questions[1].answers.at(1).correct);
  }
  // A question cut short without a blank line: the next question's lines are part of it.
  const ParsedSource parsed =
      ParseAiken("Q?\nA. a\nB. b\nNext?\nA. x\nANSWER: A\nLast?\nA. z\nB. w\nANSWER: A\n", "q.txt");
  ASSERT_EQ(parsed.errors.size(), 1u);
  EXPECT_EQ(parsed.errors[0].line, 4);
  ASSERT_EQ(parsed.questions.size(), 1u);
  EXPECT_EQ(parsed.questions[0].text, "Last?");
}

}  // namespace
}  // namespace bank
