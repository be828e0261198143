/*
 * Takes a candidate from the name box to the first question. Enter stores the name and brings up
 * the start button, whose click draws a question plan, checks the drawn questions against Dbf1,
 * and only then sets the clock values and switches the controls over. The handlers pass the name,
 * plan and timings along in state_.
 */
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/navigation.h"
#include "dbview/db_image.h"
#include "dbview/db_memo.h"
#include "logic/assembly.h"
#include "logic/countdown.h"
#include "logic/question_check.h"

namespace app {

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
  ArrangeRandom();
  // Entry 0 of TestPlan is skipped: with a QuestionCount of 3, the span covers entries 1 to 3.
  const std::vector<QuestionProblem> problems = PlanQuestionProblems(
      Dbf1, std::span(state_.TestPlan).subspan(1, static_cast<std::size_t>(state_.QuestionCount)));
  if (!problems.empty()) throw ETestPlanError(PlanProblemsMessage(problems));
  // Must be set before Timer1 is enabled, since every tick displays this value and then lowers it.
  if (state_.TimerEnabled) state_.RemainingSeconds = LimitSeconds(state_.TimeMinutes);
  lbOcenka->SetCaption(NameCaption(state_.CandidateName));
  lbOcenka->show();
  const toolkit::TimeOfDay now = services_.clock->Now();
  // The last part is in hundredths of a second, rounded down: 457 ms gives 45.
  state_.StartTime = {now.hour, now.minute, now.second,
                      static_cast<std::uint16_t>(now.millisecond / 10)};
  // Runs before the button changes below, because it shows btnBack and resets both captions, which
  // would undo them.
  Visibility();
  Edit3->SetText(std::to_string(state_.QuestionCount));
  ShowMemos();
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
  // Comes after the same call on btnBack, so the focus ends on btnNext.
  btnNext->setFocus();
  for (QWidget* control : std::initializer_list<QWidget*>{CheckBox1, CheckBox2, CheckBox3,
                                                          CheckBox4, Label2, Button1, Button2}) {
    control->show();
  }
  lbTimer->setVisible(state_.TimerEnabled);
}

void TForm1::ArrangeRandom() {
  // Seeds first, as DrawTestPlan takes its random numbers from this generator.
  services_.random->Seed(services_.clock->TickCount());
  const std::vector<std::int32_t> active_records = Dbf1.ActiveRecordNumbers();
  DrawTestPlan(state_, active_records, *services_.random);
}

}  // namespace app
