// SPDX-License-Identifier: GPL-3.0-or-later
// The handlers of TForm1 while a test runs: the name box, Start, showing a question, Next and
// Back, the font buttons, the countdown, the grade and the result files. Each moves the controls
// and calls the plain functions of src/logic/ that do the work.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/form1.h"
#include "app/layout.h"
#include "dbview/db_image.h"
#include "dbview/db_memo.h"
#include "formats/text.h"
#include "logic/accessible_texts.h"
#include "logic/assembly.h"
#include "logic/countdown.h"
#include "logic/preview.h"
#include "logic/question_check.h"
#include "logic/question_fields.h"
#include "logic/reports.h"
#include "logic/result_saving.h"
#include "logic/scoring.h"
#include "toolkit/error_box.h"

namespace app {
namespace {

// The arrays of the test state are indexed 1..kMaxQuestions.
bool IsPosition(std::int32_t q) {
  return q >= 1 && q <= kMaxQuestions;
}

// The tick boxes of answer boxes 1..4 ([0] unused).
std::array<toolkit::TCheckBox*, 5> TickBoxes(const TForm1& form) {
  return {nullptr, form.CheckBox1, form.CheckBox2, form.CheckBox3, form.CheckBox4};
}

// GivenMarks of the question on screen := the tick boxes.
void SaveTicks(TForm1& form) {
  TestState& state = form.State();
  const std::int32_t q = state.CurrentQuestion;
  if (!IsPosition(q)) return;
  const auto ticks = TickBoxes(form);
  for (int k = 1; k <= 4; ++k) state.GivenMarks[q][k] = ticks[k]->Checked();
}

// The tick boxes := GivenMarks of question q.
void RestoreTicks(TForm1& form, std::int32_t q) {
  if (!IsPosition(q)) return;
  const auto ticks = TickBoxes(form);
  for (int k = 1; k <= 4; ++k) ticks[k]->SetChecked(form.State().GivenMarks[q][k]);
}

// The font buttons step a text by one point within kSmallestFontPoints..kLargestFontPoints.
int LargerFontSize(int points) {
  return points < kLargestFontPoints ? points + 1 : points;
}

int SmallerFontSize(int points) {
  return points > kSmallestFontPoints ? points - 1 : points;
}

}  // namespace

// --- The name box and Start

void TForm1::LabeledEdit1KeyDown(std::uint16_t key, Qt::KeyboardModifiers /*shift*/) {
  if (key != kEnterKey) return;
  std::string name = LabeledEdit1->Text();
  if (auto problem = NameProblem(name)) throw ENameError(*problem);
  LabeledEdit1->hide();
  state_.CandidateName = std::move(name);
  Memo5->show();
  btnStart->show();
  btnStart->setFocus();
}

void TForm1::btnStartClick() {
  // The table may have changed since start-up: a plan that cannot be drawn, or a question of it
  // that cannot be shown as stored, stops Start before anything moves, so that no candidate
  // sits a test that would stop half-way or be graded against the wrong answers.
  ArrangeRandom();
  PlanReading plan = ReadPlanQuestions(
      Dbf1, std::span(state_.TestPlan).subspan(1, static_cast<std::size_t>(state_.QuestionCount)));
  if (!plan.problems.empty()) throw ETestPlanError(PlanProblemsMessage(plan.problems));
  // The questions as read are the test's from here on: the question text box shows them rather
  // than following the table.
  state_.PlanQuestions.clear();
  state_.PlanQuestions.reserve(plan.questions.size() + 1);
  state_.PlanQuestions.emplace_back();  // [0] unused, as in TestPlan
  std::ranges::move(plan.questions, std::back_inserter(state_.PlanQuestions));
  DBMemo1->SetDataSource(nullptr);
  if (state_.TimerEnabled) state_.RemainingSeconds = TimeLimitSeconds(state_);
  lbOcenka->SetCaption(NameCaption(state_.CandidateName));
  lbOcenka->show();
  const toolkit::TimeOfDay now = services_.clock->Now();
  state_.StartTime = {now.hour, now.minute, now.second,
                      static_cast<std::uint16_t>(now.millisecond / 10)};
  state_.StartTickCount = services_.clock->TickCount();
  Visibility();
  Edit3->SetText(std::to_string(state_.QuestionCount));
  ShowMemos();
  btnBack->setEnabled(false);
  btnBack->setVisible(state_.WholeTestTime);
  if (state_.QuestionCount == 1) btnNext->SetCaption(kOnlyQuestionCaption);
  if (state_.TimerEnabled) Timer1->SetEnabled(true);
  state_.CurrentQuestion = 1;
  NameNextButton();
  Memo5->hide();
  btnStart->hide();
  // The question is what a candidate reads first; a screen reader reads it from here.
  DBMemo1->setFocus();
  if (Previewing()) StartPreview();
}

void TForm1::StartPreview() {
  lbOcenka->SetCaption(kPreviewNameCaption);
  Timer1->SetEnabled(false);
  if (state_.TimerEnabled) {
    lbTimer->SetCaption(CountdownText(state_.RemainingSeconds));
    lbTimer->show();
  }
  btnBack->show();
  btnNext->SetCaption(kNextCaption);
  btnNext->setEnabled(state_.QuestionCount > 1);
  state_.RevealMarks = true;
  ApplyMarking();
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
  btnNext->setFocus();
  for (QWidget* control : std::initializer_list<QWidget*>{CheckBox1, CheckBox2, CheckBox3,
                                                          CheckBox4, Label2, Button1, Button2}) {
    control->show();
  }
  lbTimer->setVisible(state_.TimerEnabled);
}

// The plan is drawn from the table's active records as they are now; DrawTestPlan throws the
// plan's bounds problem before it draws anything.
void TForm1::ArrangeRandom() {
  if (Previewing()) {
    DrawPreviewPlan(state_, Dbf1.ActiveRecordNumbers());
    return;
  }
  services_.random->Seed(services_.clock->TickCount());
  const std::vector<std::int32_t> active_records = Dbf1.ActiveRecordNumbers();
  DrawTestPlan(state_, active_records, *services_.random);
}

// --- Showing a question, Next, Back and the font buttons

void TForm1::ShowMemos() {
  ShowQuestion(state_.CurrentQuestion);
}

std::array<dbview::TDBImage*, 5> TForm1::AnswerPictureBoxes() const {
  return {nullptr, DBImage2, DBImage3, DBImage4, DBImage5};
}

// The question's text, its answers in the plan's order and their flags are those Start read
// (PlanQuestions): nothing done to the question table since changes what the candidate sees or is
// graded against. Only the pictures come from the table, positioned on the question's record: a
// picture that cannot be shown shows its error in its box, and a table that cannot be positioned
// leaves the picture boxes empty (told once) while the question is shown all the same.
void TForm1::ShowQuestion(std::int32_t q) {
  if (!IsPosition(q) || static_cast<std::size_t>(q) >= state_.PlanQuestions.size()) return;
  const PlanEntry& entry = state_.TestPlan[q];
  const PlanQuestion& question = state_.PlanQuestions[static_cast<std::size_t>(q)];
  const std::array<toolkit::TMemo*, 5> texts = {nullptr, Memo1, Memo2, Memo3, Memo4};
  const std::array<dbview::TDBImage*, 5> pictures = AnswerPictureBoxes();
  Dbf1.DisableControls();  // the picture boxes follow the table once it is on the record
  // A picture box that is about to show another field is taken off the table while it moves: it
  // would otherwise decode the old field's picture of the new record only to decode the new
  // field's picture right after.
  for (int k = 1; k <= 4; ++k) {
    const int n = entry.AnswerOrder[k];
    if (IsStoredAnswer(n) && pictures[k]->DataField() != AnswerPictureField(n)) {
      pictures[k]->SetDataSource(nullptr);
    }
  }
  std::string unreadable;
  try {
    Dbf1.GoToRecord(entry.RecordNo);
  } catch (const toolkit::Exception& error) {
    unreadable = error.what();
  }
  dbf::TDbf* const picture_table = unreadable.empty() ? &Dbf1 : nullptr;
  if (picture_table == nullptr) {
    for (dbview::TDBImage* box : {DBImage1, DBImage2, DBImage3, DBImage4, DBImage5}) {
      box->SetDataSource(nullptr);
    }
  }
  prepared_pictures_.SetShownQuestion(q);  // the pictures decoded from here on are q's
  // The pictures still bound follow the record.
  Dbf1.EnableControls();
  DBImage1->SetDataSource(picture_table);
  for (int k = 1; k <= 4; ++k) {
    const int n = entry.AnswerOrder[k];
    if (!IsStoredAnswer(n)) continue;
    pictures[k]->SetDataField(AnswerPictureField(n));
    pictures[k]->SetDataSource(picture_table);
    state_.CorrectMarks[q][k] = question.Correct(n);
    // An answer with nothing to show has no tick box: it stays unticked, as it counts.
    const bool empty = formats::TrimControlsAndBlanks(question.Answer(n)).empty() &&
                       picture_table != nullptr && !HoldsPicture(Dbf1, AnswerPictureField(n));
    TickBoxes(*this)[k]->setVisible(!empty);
  }
  DBMemo1->SetText(std::string(question.Text()));
  for (int k = 1; k <= 4; ++k) {
    const int n = entry.AnswerOrder[k];
    if (IsStoredAnswer(n)) texts[k]->SetText(std::string(question.Answer(n)));
  }
  // Filled, given the focus, then named: a screen reader speaks the new name of the text that
  // has the focus, whatever it made of the text's changes before the focus came (Orca takes a
  // moved cursor in a text that has the focus for the focus itself, and says nothing).
  DBMemo1->setFocus();
  NameQuestion(q, picture_table != nullptr);
  if (picture_table == nullptr && !pictures_unreadable_told_) {
    pictures_unreadable_told_ = true;
    toolkit::ReportMessage("The question table cannot be read now (" + unreadable +
                           "): the questions are shown as they were read at Start, without "
                           "their pictures.");
  }
  SchedulePreparation();
}

void TForm1::ApplyMarking() {
  const std::int32_t q = state_.CurrentQuestion;
  if (!IsPosition(q)) return;
  const auto ticks = TickBoxes(*this);
  for (int k = 1; k <= 4; ++k) ticks[k]->SetCaption(MarkingCaption(state_.CorrectMarks[q][k]));
}

void TForm1::btnNextClick() {
  TestState& s = state_;
  // A preview never ends: the last question is as far as Next goes.
  if (Previewing() && s.CurrentQuestion >= s.QuestionCount) return;
  // The question moved to is shown first, then the ticks move with it.
  if (s.CurrentQuestion < s.QuestionCount) ShowQuestion(s.CurrentQuestion + 1);
  SaveTicks(*this);
  if (s.CurrentQuestion < s.QuestionCount) RestoreTicks(*this, s.CurrentQuestion + 1);
  if (s.CurrentQuestion <= s.QuestionCount) {
    ++s.CurrentQuestion;
    if (!s.WholeTestTime && s.TimerEnabled) {
      s.RemainingSeconds = TimeLimitSeconds(s);
      lbTimer->SetColor(toolkit::clNone);
      TimeWarning(false);
    }
    if (s.CurrentQuestion <= s.QuestionCount) {
      Edit1->SetText(std::to_string(s.CurrentQuestion));
      if (s.RevealMarks) ApplyMarking();
      DBMemo1->setFocus();
    }
  }
  btnNext->SetCaption(s.CurrentQuestion == s.QuestionCount ? kLastQuestionCaption : kNextCaption);
  if (s.CurrentQuestion == s.QuestionCount && s.TestFinished) {
    btnNext->SetCaption(kNextCaption);
    btnNext->setEnabled(false);
  }
  if (s.CurrentQuestion > s.QuestionCount && !s.TestFinished) {
    s.TestFinished = true;
    s.ElapsedSeconds = ElapsedSecondsBetween(s.StartTickCount, services_.clock->TickCount());
    s.ElapsedText = FormatElapsed(s.ElapsedSeconds);
    DBImage1->show();
    Timer1->SetEnabled(false);
    lbTimer->hide();
    for (toolkit::TCheckBox* tick : {CheckBox1, CheckBox2, CheckBox3, CheckBox4}) {
      tick->setEnabled(false);
    }
    btnNext->setEnabled(false);
    TimeWarning(false);
    --s.CurrentQuestion;
    Scores();
  }
  btnBack->setEnabled(s.CurrentQuestion > 1);
  NameNextButton();
  if (Previewing()) {
    btnNext->SetCaption(kNextCaption);
    btnNext->setEnabled(s.CurrentQuestion < s.QuestionCount);
  }
}

void TForm1::btnBackClick() {
  TestState& s = state_;
  if (s.CurrentQuestion > 1) {
    ShowQuestion(s.CurrentQuestion - 1);  // first, as in Next
    btnNext->SetCaption(kNextCaption);
    SaveTicks(*this);
    --s.CurrentQuestion;
    Edit1->SetText(std::to_string(s.CurrentQuestion));
    btnBack->setEnabled(s.CurrentQuestion != 1);
    RestoreTicks(*this, s.CurrentQuestion);
    if (s.RevealMarks) ApplyMarking();
    DBMemo1->setFocus();
  }
  if (s.CurrentQuestion < s.QuestionCount) btnNext->setEnabled(true);
  NameNextButton();
}

void TForm1::Button1Click() {
  if (AccessibleLayout()) return ScaleText(+1);
  for (toolkit::TMemo* text : {static_cast<toolkit::TMemo*>(DBMemo1), Memo1, Memo2, Memo3, Memo4}) {
    text->SetFontSize(LargerFontSize(text->FontSize()));
  }
}

void TForm1::Button2Click() {
  if (AccessibleLayout()) return ScaleText(-1);
  for (toolkit::TMemo* text : {static_cast<toolkit::TMemo*>(DBMemo1), Memo1, Memo2, Memo3, Memo4}) {
    text->SetFontSize(SmallerFontSize(text->FontSize()));
  }
}

// --- The countdown

void TForm1::Timer1Timer() {
  TestState& s = state_;
  lbTimer->SetCaption(CountdownText(s.RemainingSeconds));
  lbTimer->repaint();
  NameCountdown();
  if (s.RemainingSeconds == kTimeWarningSeconds) TimeWarning(true);
  --s.RemainingSeconds;
  if (s.RemainingSeconds < kWarningSeconds) lbTimer->SetColor(toolkit::clRed);
  if (s.RemainingSeconds >= 0) return;
  if (s.WholeTestTime) {
    // Time is up for the whole test: hurry through the remaining questions to the end.
    DBImage1->hide();
    btnNextClick();
    ++s.RemainingSeconds;
    Timer1->SetInterval(kHurryMilliseconds);
  } else {
    btnNextClick();
    s.RemainingSeconds = TimeLimitSeconds(s);
    lbTimer->SetColor(toolkit::clNone);
    TimeWarning(false);
  }
}

// --- The end: the grade and the result files

void TForm1::Scores() {
  TestState& s = state_;
  const MarkCounts counts = CountMarks(s);
  s.MatchedBoxes += counts.matched_boxes;
  s.FullyCorrect += counts.fully_correct;
  btnBack->setEnabled(false);
  s.Score = GradeValue(s.ScaleMax, {s.MatchedBoxes, s.FullyCorrect}, s.QuestionCount);
  lbOcenka->show();
  s.ScoreText = FormatScoreText(s.Score);
  if (std::optional<std::string> tag = ScaleTagOf(s.GradeScale)) s.ScaleTag = *tag;
  lbOcenka->SetCaption(GradeCaption(s.ScaleTag, s.CandidateName, s.ScoreText));
  lbVreme->show();
  lbVreme->SetCaption(s.ElapsedText);
  if (s.RevealAtEnd) s.RevealMarks = true;
  if (s.RevealMarks) ApplyMarking();
  btnBack->show();
  btnBack->repaint();
  // The grade is what the candidate learns next; a screen reader reads it with the time.
  NameGrade();
  lbOcenka->setFocus();
  PratiResults();
}

// Both texts are composed, from the questions as Start read them, before either file is touched,
// and both are written whatever became of the other. The question table is not read: the table
// and the boxes that follow it stay on the question on screen.
void TForm1::PratiResults() {
  if (Previewing()) return;  // a preview records nothing
  const TestState& s = state_;
  const ComposedResults results = ComposeResults(s, services_.clock->Today());
  const std::string unsaved_folder =
      services_.unsaved_folder.empty() ? DefaultUnsavedFolder() : services_.unsaved_folder;
  const SaveOutcome outcome = SaveResults(s.DataFolder, unsaved_folder, results);
  if (auto message = ResultsProblemMessage(results, outcome)) throw EResultsError(*message);
}

}  // namespace app
