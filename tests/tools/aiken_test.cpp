/*
 * Checks bank::ParseAiken on whole Aiken texts held in string literals. One test walks the parsed
 * questions, answers, pictures and line numbers; the other expects a SourceError whose text begins
 * with the file name and line. Both pass a made-up file name, which serves for messages only as
 * far as these tests look.
 */
#include "bank/aiken.h"

#include <gtest/gtest.h>

namespace bank {
namespace {

TEST(AikenTest, ReadsQuestionsAnswersAndTheAnswerKey) {
  // The first question starts with a UTF-8 byte order mark and uses CRLF, the second uses LF;
  // neither the mark nor the line ends may show up in the texts.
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
  // The img tag leaves the text together with the blank before it, and becomes the answer's
  // picture.
  EXPECT_EQ(capital.answers[1].text, "Paris");
  ASSERT_TRUE(capital.answers[1].picture);
  EXPECT_EQ(capital.answers[1].picture->name, "pics/paris.jpg");
  EXPECT_EQ(capital.answers[1].line, 3);
  EXPECT_FALSE(capital.answers[0].correct);
  EXPECT_TRUE(capital.answers[1].correct);
  EXPECT_FALSE(capital.answers[2].correct);

  const SourceQuestion& primes = parsed.questions[1];
  EXPECT_EQ(primes.line, 7);
  // Question text may span lines, which stay joined by a newline.
  EXPECT_EQ(primes.text, "Which are prime?\nThink twice.");
  ASSERT_TRUE(primes.picture);
  EXPECT_EQ(primes.picture->line, 8);
  ASSERT_EQ(primes.answers.size(), 5u);
  // The key "A, C E" mixes a comma and a blank as separators and marks answers 0, 2 and 4.
  const bool correct[] = {true, false, true, false, true};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(primes.answers[i].correct, correct[i]) << i;
}

TEST(AikenTest, RefusesBadInputNamingTheLine) {
  struct Case {
    const char* source;
    const char* message;
  };
  const Case cases[] = {
      {"Q?\nA. a\nB. b\n\nNext?\n",
       "q.txt:1: the question that starts here has no \"ANSWER: letter\" line"},
      {"Q?\nA. a\nC. c\nANSWER: A\n",
       "q.txt:3: expected answer B (\"B. text\") or the line \"ANSWER: letter\""},
      {"Q?\nA. a\nB. b\nANSWER: C\n",
       "q.txt:4: the ANSWER: line names C, which is not the letter of an answer of this question"},
      {"Q?\nANSWER: A\n", "q.txt:2: the ANSWER: line comes before any answer (A. text)"},
      {"Q?\nA. a\nANSWER:\n", "q.txt:3: the ANSWER: line names no letter"},
  };
  for (const Case& c : cases) {
    try {
      ParseAiken(c.source, "q.txt");
      ADD_FAILURE() << "no error for " << c.source;
    } catch (const SourceError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace bank
