/*
 * Leads from the candidate's name to the first question on screen, and draws the plan the test
 * follows: a record number and an answer order for each question. The free functions work on
 * TestState and a list of active record numbers; the TForm1 methods supply the open table, the
 * clock and the random source. PlanBoundsProblem guards the drawing, whose loops rely on enough
 * active records. A refused Start throws before it changes a control, though the plan may already
 * be redrawn.
 */
#include "app/assembly.h"

#include <algorithm>
#include <vector>

#include "app/countdown.h"
#include "app/form1.h"
#include "app/navigation.h"
#include "app/question_check.h"
#include "app/utf8_cut.h"
#include "dbview/db_image.h"
#include "dbview/db_memo.h"

namespace app {
namespace {

// The settings lines that the bounds messages name.
constexpr const char* kQuestionCountSetting = "Number of questions (zsettings.txt line 10)";
constexpr const char* kFirstRecordSetting = "First record (zsettings.txt line 9)";

// Active records with a number of at least `first_record`.
std::size_t ActiveFrom(std::span<const std::int32_t> active_records, std::int32_t first_record) {
  // The binary search needs active_records in ascending order. With records 2, 5, 9 and
  // first_record 4 it stops at 5, so the result is 2.
  const auto first = std::lower_bound(active_records.begin(), active_records.end(), first_record);
  return static_cast<std::size_t>(active_records.end() - first);
}

// Avoids repeats by drawing again whenever a record is already taken. That ends only while an
// unused record is left, so QuestionCount must not exceed the number of active records.
void DrawQuestionsAtRandom(TestState& state, std::span<const std::int32_t> active_records,
                           toolkit::RandomSource& random, std::int64_t& draws) {
  const auto active_count = static_cast<std::int32_t>(active_records.size());
  // chosen[r]: the r-th active record is already in the plan (r = 1..active_count).
  std::vector<bool> chosen(active_records.size() + 1, false);
  for (std::int32_t q = 1; q <= state.QuestionCount; ++q) {
    std::int32_t r = 0;
    // r counts from 1, so 0 is drawn again. The range is tested before chosen[r] is read, and
    // draws counts rejected tries too.
    do {
      r = random.Random(active_count + 1);
      ++draws;
    } while (r < 1 || r > active_count || chosen[r]);
    chosen[r] = true;
    state.TestPlan[q].RecordNo = active_records[r - 1];
  }
}

void TakeQuestionsInOrder(TestState& state, std::span<const std::int32_t> active_records) {
  // FirstRecord need not be active itself: with records 2, 5, 9, 12, FirstRecord 4 and two
  // questions, the plan is 5, 9. The reads through first rely on the bounds check made before.
  const auto first =
      std::lower_bound(active_records.begin(), active_records.end(), state.FirstRecord);
  for (std::int32_t q = 1; q <= state.QuestionCount; ++q) {
    state.TestPlan[q].RecordNo = first[q - 1];
  }
}

void DrawAnswerOrders(TestState& state, toolkit::RandomSource& random, std::int64_t& draws) {
  const AnswerOrderTable& orders = AnswerOrders();
  for (std::int32_t q = 1; q <= state.QuestionCount; ++q) {
    std::int32_t k = 0;
    do {
      k = random.Random(25);
      ++draws;
    } while (k < 1 || k > 24);
    // k counts from 1 but the places within an order from 0. Several questions may get the same
    // order.
    for (int j = 1; j <= 4; ++j) state.TestPlan[q].AnswerOrder[j] = orders[k][j - 1];
  }
}

// Writes the order 1, 2, 3, 4 out in full, so that nothing of an earlier shuffled plan stays
// behind.
void KeepStoredAnswerOrder(TestState& state) {
  for (std::int32_t q = 1; q <= state.QuestionCount; ++q) {
    for (int j = 1; j <= 4; ++j) state.TestPlan[q].AnswerOrder[j] = j;
  }
}

}  // namespace

std::optional<std::string> PlanBoundsProblem(const TestState& state,
                                             std::span<const std::int32_t> active_records) {
  const std::int32_t count = state.QuestionCount;
  if (count < 1 || count > kMaxQuestions) {
    return std::string(kQuestionCountSetting) + " is " + std::to_string(count) +
           "; a test holds 1 to " + std::to_string(kMaxQuestions) + " questions.";
  }
  if (state.RandomQuestions) {
    if (static_cast<std::size_t>(count) > active_records.size()) {
      return std::string(kQuestionCountSetting) + " is " + std::to_string(count) +
             ", but the question table has only " + std::to_string(active_records.size()) +
             " active records to draw from.";
    }
    // FirstRecord plays no part in a random draw, so its value is not checked then.
    return std::nullopt;
  }
  if (state.FirstRecord < 1) {
    return std::string(kFirstRecordSetting) + " is " + std::to_string(state.FirstRecord) +
           "; record numbers start at 1.";
  }
  const std::size_t available = ActiveFrom(active_records, state.FirstRecord);
  if (static_cast<std::size_t>(count) > available) {
    return std::string(kFirstRecordSetting) + " is " + std::to_string(state.FirstRecord) +
           " and the number of questions (line 10) is " + std::to_string(count) +
           ", but the question table has only " + std::to_string(available) +
           " active records from record " + std::to_string(state.FirstRecord) + " on.";
  }
  return std::nullopt;
}

std::optional<std::string> CheckPlanBounds(const TestState& state, dbf::TDbf& table) {
  const std::vector<std::int32_t> active_records = table.ActiveRecordNumbers();
  return PlanBoundsProblem(state, active_records);
}

// Throws before the plan is touched when the bounds do not hold. The result counts the calls of
// the random source and is 0 when neither questions nor answers are random.
std::int64_t DrawTestPlan(TestState& state, std::span<const std::int32_t> active_records,
                          toolkit::RandomSource& random) {
  if (auto problem = PlanBoundsProblem(state, active_records)) throw ETestPlanError(*problem);
  std::int64_t draws = 0;
  if (state.RandomQuestions) {
    DrawQuestionsAtRandom(state, active_records, random, draws);
  } else {
    TakeQuestionsInOrder(state, active_records);
  }
  if (state.RandomAnswers) {
    DrawAnswerOrders(state, random, draws);
  } else {
    KeepStoredAnswerOrder(state);
  }
  state.CurrentQuestion = 1;
  return draws;
}

std::string NameCaption(std::string_view candidate_name) {
  return std::string(CutUtf8(candidate_name, kNameCaptionBytes));
}

void TForm1::LabeledEdit1KeyDown(std::uint16_t key, Qt::KeyboardModifiers /*shift*/) {
  if (key != kEnterKey) return;
  LabeledEdit1->hide();
  state_.CandidateName = LabeledEdit1->Text();
  Memo5->show();
  btnStart->show();
  btnStart->setFocus();
}

void TForm1::btnStartClick() {
  // The table may have changed since start-up: a plan that cannot be drawn, or a question of it
  // that cannot be shown as stored, stops Start before anything moves, so that no candidate
  // sits a test that would stop half-way or be graded against the wrong answers.
  if (auto problem = CheckPlanBounds(state_, Dbf1)) throw ETestPlanError(*problem);
  // Reads the active list afresh and checks the bounds again, so this can throw as well. It must
  // come before the question check, which looks at the plan just drawn.
  ArrangeRandom();
  const std::vector<QuestionProblem> problems = PlanQuestionProblems(
      Dbf1, std::span(state_.TestPlan).subspan(1, static_cast<std::size_t>(state_.QuestionCount)));
  if (!problems.empty()) throw ETestPlanError(PlanProblemsMessage(problems));
  if (state_.TimerEnabled) state_.RemainingSeconds = LimitSeconds(state_.TimeMinutes);
  lbOcenka->SetCaption(NameCaption(state_.CandidateName));
  lbOcenka->show();
  const toolkit::TimeOfDay now = services_.clock->Now();
  // StartTime keeps hundredths of a second: 987 ms becomes 98.
  state_.StartTime = {now.hour, now.minute, now.second,
                      static_cast<std::uint16_t>(now.millisecond / 10)};
  Visibility();
  Edit3->SetText(std::to_string(state_.QuestionCount));
  ShowMemos();
  // Visibility shows btnBack and resets both captions whatever the settings say, so these
  // adjustments have to follow it.
  btnBack->setEnabled(false);
  btnBack->setVisible(state_.WholeTestTime);
  if (state_.QuestionCount == 1) btnNext->SetCaption(kOnlyQuestionCaption);
  if (state_.TimerEnabled) Timer1->SetEnabled(true);
  state_.CurrentQuestion = 1;
  Memo5->hide();
  btnStart->hide();
}

void TForm1::Visibility() {
  for (QWidget* control :
       std::initializer_list<QWidget*>{DBMemo1, DBImage1, DBImage2, DBImage3, DBImage4, DBImage5,
                                       Memo1, Memo2, Memo3, Memo4, Edit1, Edit3, Label1}) {
    control->show();
  }
  btnBack->show();
  btnBack->SetCaption(kBackCaption);
  btnBack->setFocus();
  btnNext->show();
  btnNext->SetCaption(kNextCaption);
  // Comes after btnBack's setFocus, so that the focus ends on btnNext.
  btnNext->setFocus();
  for (QWidget* control : std::initializer_list<QWidget*>{CheckBox1, CheckBox2, CheckBox3,
                                                          CheckBox4, Label2, Button1, Button2}) {
    control->show();
  }
  lbTimer->setVisible(state_.TimerEnabled);
}

void TForm1::ArrangeRandom() {
  services_.random->Seed(services_.clock->TickCount());
  const std::vector<std::int32_t> active_records = Dbf1.ActiveRecordNumbers();
  DrawTestPlan(state_, active_records, *services_.random);
}

}  // namespace app
