// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing the test plan and checking its bounds, and the name Enter takes, without a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <vector>

#include "logic/assembly.h"
#include "toolkit/random.h"

namespace app {
namespace {

// Checks how a test plan is bounded and drawn into TestState, and how a candidate's name is cut or
// refused. PlanBoundsProblem gets settings and the active record numbers, and its whole message is
// compared. DrawTestPlan runs either on scripted numbers, where each draw and its requested range
// can be followed, or on a seeded generator, where the results are judged as sets and frequencies.
// Plan entries count from 1, and index 0 of an answer order stays 0. Records supplies consecutive
// record numbers, both ends included, as the active records.
std::vector<std::int32_t> Records(std::int32_t first, std::int32_t last) {
  std::vector<std::int32_t> records(static_cast<std::size_t>(last - first + 1));
  std::iota(records.begin(), records.end(), first);
  return records;
}

// The active numbers ascend, with gaps where records are deleted. Bounds are counted in entries of
// this list, not in record numbers: {1, 4} offers two records, not four.
struct BoundsCase {
  const char* name;
  bool random_questions;
  std::int32_t first_record;
  std::int32_t question_count;
  std::vector<std::int32_t> active;
  const char* expected;  // nullptr: the plan can be drawn
};

// In order, the count must fit into the active records from the first record on: from 5 in 1 to 7
// there are three, so 3 fits and 4 does not. A deleted first record is no problem while enough
// follow it, as 4 and 6 do after 3. A random plan ignores the first record, so 0 passes there.
TEST(PlanBounds, NamesTheSettingAndTheNumbers) {
  const std::vector<BoundsCase> cases = {
      {"in order, fits exactly", false, 5, 3, Records(1, 7), nullptr},
      {"random, all records", true, 0, 7, Records(1, 7), nullptr},
      {"count zero", true, 1, 0, Records(1, 7),
       "Number of questions (zsettings.txt line 10) is 0; a test holds 1 to 10000 questions."},
      {"count negative", false, 1, -3, Records(1, 7),
       "Number of questions (zsettings.txt line 10) is -3; a test holds 1 to 10000 questions."},
      {"count above capacity", true, 1, 10001, Records(1, 20000),
       "Number of questions (zsettings.txt line 10) is 10001; a test holds 1 to 10000 "
       "questions."},
      {"random, more than the table", true, 1, 8, Records(1, 7),
       "Number of questions (zsettings.txt line 10) is 8, but the question table has only 7 "
       "active records to draw from."},
      {"random, empty table",
       true,
       1,
       1,
       {},
       "Number of questions (zsettings.txt line 10) is 1, but the question table has only 0 "
       "active records to draw from."},
      {"random, deleted records do not count",
       true,
       1,
       3,
       {1, 4},
       "Number of questions (zsettings.txt line 10) is 3, but the question table has only 2 "
       "active records to draw from."},
      {"in order, first record zero", false, 0, 3, Records(1, 7),
       "First record (zsettings.txt line 9) is 0; record numbers start at 1."},
      {"in order, past the end", false, 5, 4, Records(1, 7),
       "First record (zsettings.txt line 9) is 5 and the number of questions (line 10) is 4, "
       "but the question table has only 3 active records from record 5 on."},
      {"in order, deleted records skipped",
       false,
       2,
       4,
       {1, 2, 4, 6},
       "First record (zsettings.txt line 9) is 2 and the number of questions (line 10) is 4, "
       "but the question table has only 3 active records from record 2 on."},
      {"in order, a deleted first record", false, 3, 2, {1, 2, 4, 6}, nullptr},
  };
  for (const BoundsCase& c : cases) {
    TestState state;
    state.RandomQuestions = c.random_questions;
    state.FirstRecord = c.first_record;
    state.QuestionCount = c.question_count;
    const auto problem = PlanBoundsProblem(state, c.active);
    if (c.expected == nullptr) {
      EXPECT_FALSE(problem.has_value()) << c.name << ": " << problem.value_or("");
    } else {
      EXPECT_EQ(problem.value_or("(none)"), c.expected) << c.name;
    }
  }
}

// Three different records cannot come from two, and drawing again after each repeat would never
// end. The bounds are therefore checked before the first random number is asked for, and the plan
// stays untouched.
TEST(PlanBounds, DrawingRefusesWhatCannotBeDrawnWithoutDrawing) {
  TestState state;
  state.RandomQuestions = true;
  state.QuestionCount = 3;
  toolkit::ScriptedRandom random({1, 2});
  const std::vector<std::int32_t> active = {1, 2};
  EXPECT_THROW(DrawTestPlan(state, active, random), ETestPlanError);
  EXPECT_TRUE(random.Requests().empty());
  EXPECT_EQ(state.TestPlan[1].RecordNo, 0);
}

TEST(DrawTestPlan, InOrderTakesConsecutiveActiveRecordsAndStoredAnswerOrder) {
  TestState state;
  state.FirstRecord = 5;
  state.QuestionCount = 3;
  toolkit::ScriptedRandom random({7});
  const std::vector<std::int32_t> all = Records(1, 9);
  // The result is the number of random draws: none here, as neither the questions nor the answers
  // are shuffled. The scripted 7 stays unused.
  EXPECT_EQ(DrawTestPlan(state, all, random), 0);
  EXPECT_EQ(state.TestPlan[1].RecordNo, 5);
  EXPECT_EQ(state.TestPlan[2].RecordNo, 6);
  EXPECT_EQ(state.TestPlan[3].RecordNo, 7);
  // The entry after the last question stays empty.
  EXPECT_EQ(state.TestPlan[4].RecordNo, 0);
  for (int q = 1; q <= 3; ++q) {
    EXPECT_EQ(state.TestPlan[q].AnswerOrder, (std::array<std::int32_t, 5>{0, 1, 2, 3, 4}));
  }
  EXPECT_EQ(state.CurrentQuestion, 1);

  // Record 6 deleted: the plan skips it rather than showing record 7 twice.
  TestState skipping;
  skipping.FirstRecord = 5;
  skipping.QuestionCount = 3;
  const std::vector<std::int32_t> without_6 = {1, 2, 3, 4, 5, 7, 8};
  DrawTestPlan(skipping, without_6, random);
  EXPECT_EQ(skipping.TestPlan[1].RecordNo, 5);
  EXPECT_EQ(skipping.TestPlan[2].RecordNo, 7);
  EXPECT_EQ(skipping.TestPlan[3].RecordNo, 8);
}

// All questions are drawn before any answer order. A rejected or repeated number costs a draw but
// fills no entry, so three questions take five draws here and their three orders take four.
TEST(DrawTestPlan, RandomRejectsZeroAndRepeatsThenDrawsAnswerOrders) {
  TestState state;
  state.RandomQuestions = true;
  state.RandomAnswers = true;
  state.QuestionCount = 3;
  // Active records 2, 5, 9, 11 (the others deleted): a draw r picks the r-th of them.
  const std::vector<std::int32_t> active = {2, 5, 9, 11};
  // Questions: 3, 0 (rejected), 3 (repeat), 1, 4. Answer orders: 0 (rejected), 7, 24, 1.
  toolkit::ScriptedRandom random({3, 0, 3, 1, 4, 0, 7, 24, 1});
  EXPECT_EQ(DrawTestPlan(state, active, random), 9);
  EXPECT_EQ(state.TestPlan[1].RecordNo, 9);
  EXPECT_EQ(state.TestPlan[2].RecordNo, 2);
  EXPECT_EQ(state.TestPlan[3].RecordNo, 11);
  // A draw from 1 to 24 picks one of the 24 orders of four answers, counted in ascending order.
  // Six of them begin with 1, so the 7th is 2 1 3 4, the 24th is 4 3 2 1 and the 1st is the stored
  // order.
  EXPECT_EQ(state.TestPlan[1].AnswerOrder, (std::array<std::int32_t, 5>{0, 2, 1, 3, 4}));
  EXPECT_EQ(state.TestPlan[2].AnswerOrder, (std::array<std::int32_t, 5>{0, 4, 3, 2, 1}));
  EXPECT_EQ(state.TestPlan[3].AnswerOrder, (std::array<std::int32_t, 5>{0, 1, 2, 3, 4}));
  // Each request is one more than the number of choices, since draws start at 0 and 0 is rejected:
  // 4 records ask for 5, 24 orders ask for 25.
  const std::vector<std::int32_t> asked = {5, 5, 5, 5, 5, 25, 25, 25, 25};
  EXPECT_EQ(random.Requests(), asked);
}

TEST(DrawTestPlan, RandomOverTheWholeTableIsAPermutationWithFourDifferentAnswers) {
  TestState state;
  state.RandomQuestions = true;
  state.RandomAnswers = true;
  // As many questions as records, so every record must turn up exactly once; a repeat would leave
  // the set below short.
  state.QuestionCount = 500;
  toolkit::SystemRandom random;
  // A fixed seed makes the run repeatable.
  random.Seed(12345);
  const std::vector<std::int32_t> active = Records(1, 500);
  DrawTestPlan(state, active, random);
  std::set<std::int32_t> drawn;
  for (int q = 1; q <= 500; ++q) {
    drawn.insert(state.TestPlan[q].RecordNo);
    // Starts at index 1, because index 0 holds no answer.
    std::set<std::int32_t> shown(state.TestPlan[q].AnswerOrder.begin() + 1,
                                 state.TestPlan[q].AnswerOrder.end());
    EXPECT_EQ(shown, (std::set<std::int32_t>{1, 2, 3, 4})) << "question " << q;
  }
  EXPECT_EQ(drawn, std::set<std::int32_t>(active.begin(), active.end()));
  int in_place = 0;
  for (int q = 1; q <= 500; ++q) in_place += state.TestPlan[q].RecordNo == q ? 1 : 0;
  // A random order leaves about one record in its own place on average, while table order would
  // leave all 500.
  EXPECT_LT(in_place, 20);  // a random order, not the table order
}

TEST(DrawTestPlan, RandomChoiceIsUniformOverActiveRecords) {
  const std::vector<std::int32_t> active = {3, 4, 8, 10};
  // Indexed by record number, so it must reach the highest active one, 10.
  std::array<int, 11> first_picks{};
  toolkit::SystemRandom random;
  random.Seed(99);
  constexpr int kRuns = 8000;
  for (int run = 0; run < kRuns; ++run) {
    TestState state;
    state.RandomQuestions = true;
    state.QuestionCount = 2;
    DrawTestPlan(state, active, random);
    ++first_picks[state.TestPlan[1].RecordNo];
    EXPECT_NE(state.TestPlan[1].RecordNo, state.TestPlan[2].RecordNo);
  }
  for (std::int32_t record : active) {
    // Each of the four records should come first in about 2000 of the 8000 runs; 400 either way is
    // roughly ten standard deviations, far beyond chance.
    EXPECT_NEAR(first_picks[record], kRuns / 4, kRuns / 20) << "record " << record;
  }
  // Records 1, 2 and 5 are not active and must never be picked.
  EXPECT_EQ(first_picks[1] + first_picks[2] + first_picks[5], 0);
}

TEST(NameCaption, KeepsThirtyBytesWithoutSplittingACharacter) {
  EXPECT_EQ(NameCaption(""), "");
  EXPECT_EQ(NameCaption("Ana"), "Ana");
  const std::string forty_letters = "AbcdefghijKlmnopqrstUvwxyzabcdEfghijklmn";
  EXPECT_EQ(NameCaption(forty_letters), forty_letters.substr(0, 30));
  // 29 Latin letters and a two-byte "Ш": the letter would be cut in half, so it goes whole.
  const std::string cyrillic_end = std::string(29, 'a') + "Шb";
  EXPECT_EQ(NameCaption(cyrillic_end), std::string(29, 'a'));
  // Fifteen two-byte letters fit exactly.
  std::string fifteen;
  // Sixteen letters make 32 bytes, so the last one has to go.
  for (int i = 0; i < 16; ++i) fifteen += "Ж";
  EXPECT_EQ(NameCaption(fifteen), fifteen.substr(0, 30));
}

// An empty name and outer blanks pass here; only control characters and line separators are
// refused. With several in a name the first is reported, so "\r\n" gives U+000D.
TEST(NameProblem, TakesOneLineOfTextAndNamesTheFirstControlCharacter) {
  for (const char* name : {"", " Ana ", "Ana Mari\xC4\x87",
                           "\xD0\x96\xD0\xB0\xD1\x80\xD0\xBA\xD0\xBE", "O'Neil-Smith (2)"}) {
    EXPECT_EQ(NameProblem(name), std::nullopt) << name;
  }
  // The code decides the description: U+000A, U+000D, U+0085, U+2028 and U+2029 are line breaks,
  // U+0009 is a tab, and the other rows are plain control characters.
  const struct {
    std::string name;
    const char* named;
  } refused[] = {
      {"Ana\r\nGrade: 5.0", "U+000D (a line break)"},
      {"Ana\nBob", "U+000A (a line break)"},
      {"Ana\tBob", "U+0009 (a tab)"},
      {std::string("A\0B", 3), "U+0000 (a control character)"},
      {"\x1B[2J", "U+001B (a control character)"},
      {"Ana\x7F", "U+007F (a control character)"},
      {"Ana\xC2\x85", "U+0085 (a line break)"},
      {"Ana\xC2\x9B", "U+009B (a control character)"},
      {"Ana\xE2\x80\xA8Zoe", "U+2028 (a line break)"},
      {"Ana\xE2\x80\xA9", "U+2029 (a line break)"},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(NameProblem(c.name), "A name is one line of text: " + std::string(c.named) +
                                       " is not allowed in it. Please correct the name and press "
                                       "Enter again.")
        << c.name;
  }
}

}  // namespace
}  // namespace app
