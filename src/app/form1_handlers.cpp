// The handlers of TForm1 while a test runs: the name box, Start, showing a question, Next and
// Back, the font buttons, the countdown, the grade and the result files. Each moves the controls
// and calls the plain functions of src/logic/ that do the work.
#include <array>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/form1.h"
#include "app/layout.h"
#include "dbview/db_image.h"
#include "dbview/db_memo.h"
#include "logic/assembly.h"
#include "logic/countdown.h"
#include "logic/question_check.h"
#include "logic/question_fields.h"
#include "logic/reports.h"
#include "logic/result_saving.h"
#include "logic/scoring.h"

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

// What the four answer boxes of a question show, read from its record.
struct AnswerBoxes {
  std::array<bool, 5> filled{};  // [1..4]: false where the plan holds no stored answer
  std::array<std::string, 5> texts;
  std::array<std::string, 5> picture_fields;
  BoxMarks correct{};
};

// Reads the answers of the current record in the plan's order, by the fields of the question
// record. Throws the engine's errors: a field the table lacks, a null text or flag.
AnswerBoxes ReadAnswerBoxes(dbf::TDbf& table, const PlanEntry& entry) {
  AnswerBoxes boxes;
  for (int k = 1; k <= 4; ++k) {
    const int n = entry.AnswerOrder[k];
    if (!IsStoredAnswer(n)) continue;
    boxes.texts[k] = dbf::ValueText(table.ValueOfField(AnswerTextField(n)));
    boxes.picture_fields[k] = AnswerPictureField(n);
    table.FieldByName(boxes.picture_fields[k]);  // binding the box to it cannot fail then
    boxes.correct[k] = dbf::ValueFlag(table.ValueOfField(CorrectFlagField(n)));
    boxes.filled[k] = true;
  }
  return boxes;
}

// Puts the table back on the record on screen after a failed read; the read's error is the one
// that counts.
void GoBackTo(dbf::TDbf& table, std::int32_t record) {
  try {
    table.GoToRecord(record);
  } catch (const toolkit::Exception&) {
  }
}

// The font buttons step a text by one point within kSmallestFontPoints..kLargestFontPoints.
int LargerFontSize(int points) {
  return points < kLargestFontPoints ? points + 1 : points;
}

int SmallerFontSize(int points) {
  return points > kSmallestFontPoints ? points - 1 : points;
}

// Holds back the table's notifications while the report moves it through the test's records:
// the boxes that follow the table refresh once, for the record left current at the end.
class ControlsHeldBack {
 public:
  explicit ControlsHeldBack(dbf::TDbf& table) : table_(table) { table_.DisableControls(); }
  ControlsHeldBack(const ControlsHeldBack&) = delete;
  ControlsHeldBack& operator=(const ControlsHeldBack&) = delete;
  ~ControlsHeldBack() {
    if (released_) return;
    // Leaving with an error: the error already on its way is the one to report.
    try {
      table_.EnableControls();
    } catch (...) {
    }
  }
  void Release() {
    released_ = true;
    table_.EnableControls();
  }

 private:
  dbf::TDbf& table_;
  bool released_ = false;
};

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
  const std::vector<QuestionProblem> problems = PlanQuestionProblems(
      Dbf1, std::span(state_.TestPlan).subspan(1, static_cast<std::size_t>(state_.QuestionCount)));
  if (!problems.empty()) throw ETestPlanError(PlanProblemsMessage(problems));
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

// All or nothing: the record is read while the data-bound boxes stay on the question shown, and
// only when every answer text and flag is there do the boxes, the answer texts and CorrectMarks
// move to it. When a read fails, the table goes back to the record on screen and the error
// passes on with nothing changed. A picture that cannot be shown never fails here: its box shows
// the error instead.
void TForm1::ShowQuestion(std::int32_t q) {
  if (!IsPosition(q)) return;
  const PlanEntry& entry = state_.TestPlan[q];
  const std::array<toolkit::TMemo*, 5> texts = {nullptr, Memo1, Memo2, Memo3, Memo4};
  const std::array<dbview::TDBImage*, 5> pictures = AnswerPictureBoxes();
  const std::int32_t shown_record = Dbf1.CurrentRecordNumber();
  AnswerBoxes answers;
  Dbf1.DisableControls();  // the data-bound boxes stay on the question shown meanwhile
  try {
    Dbf1.GoToRecord(entry.RecordNo);
    answers = ReadAnswerBoxes(Dbf1, entry);
  } catch (...) {
    GoBackTo(Dbf1, shown_record);
    Dbf1.EnableControls();
    throw;
  }
  // A picture box that is about to show another field is taken off the table while it moves: it
  // would otherwise decode the old field's picture of the new record only to decode the new
  // field's picture right after.
  for (int k = 1; k <= 4; ++k) {
    if (answers.filled[k] && pictures[k]->DataField() != answers.picture_fields[k]) {
      pictures[k]->SetDataSource(nullptr);
    }
  }
  prepared_pictures_.SetShownQuestion(q);  // the pictures decoded from here on are q's
  Dbf1.EnableControls();  // the question text and the pictures still bound follow the record
  for (int k = 1; k <= 4; ++k) {
    if (!answers.filled[k]) continue;
    pictures[k]->SetDataField(answers.picture_fields[k]);
    pictures[k]->SetDataSource(&Dbf1);
    texts[k]->SetText(answers.texts[k]);
    state_.CorrectMarks[q][k] = answers.correct[k];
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
  // The question moved to is shown first: when it cannot be read, nothing else changes and the
  // candidate stays on the question on screen.
  if (s.CurrentQuestion < s.QuestionCount) ShowQuestion(s.CurrentQuestion + 1);
  SaveTicks(*this);
  if (s.CurrentQuestion < s.QuestionCount) RestoreTicks(*this, s.CurrentQuestion + 1);
  if (s.CurrentQuestion <= s.QuestionCount) {
    ++s.CurrentQuestion;
    if (!s.WholeTestTime && s.TimerEnabled) {
      s.RemainingSeconds = TimeLimitSeconds(s);
      lbTimer->SetColor(toolkit::clNone);
    }
    if (s.CurrentQuestion <= s.QuestionCount) {
      Edit1->SetText(std::to_string(s.CurrentQuestion));
      if (s.RevealMarks) ApplyMarking();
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
    --s.CurrentQuestion;
    Scores();
  }
  btnBack->setEnabled(s.CurrentQuestion > 1);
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
  }
  if (s.CurrentQuestion < s.QuestionCount) btnNext->setEnabled(true);
}

void TForm1::Button1Click() {
  for (toolkit::TMemo* text : {static_cast<toolkit::TMemo*>(DBMemo1), Memo1, Memo2, Memo3, Memo4}) {
    text->SetFontSize(LargerFontSize(text->FontSize()));
  }
}

void TForm1::Button2Click() {
  for (toolkit::TMemo* text : {static_cast<toolkit::TMemo*>(DBMemo1), Memo1, Memo2, Memo3, Memo4}) {
    text->SetFontSize(SmallerFontSize(text->FontSize()));
  }
}

// --- The countdown

void TForm1::Timer1Timer() {
  TestState& s = state_;
  lbTimer->SetCaption(CountdownText(s.RemainingSeconds));
  lbTimer->repaint();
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
  PratiResults();
}

// Both texts are composed before either file is touched, and both are written whatever became of
// the other; only then do the boxes that follow the table show the record left current, so that
// nothing they meet there keeps the results from being saved.
void TForm1::PratiResults() {
  const TestState& s = state_;
  ControlsHeldBack held_back(Dbf1);
  const ComposedResults results = ComposeResults(s, services_.clock->Today(), Dbf1);
  const std::string unsaved_folder =
      services_.unsaved_folder.empty() ? DefaultUnsavedFolder() : services_.unsaved_folder;
  const SaveOutcome outcome = SaveResults(s.DataFolder, unsaved_folder, results);
  // With a message to give, the boxes are refreshed quietly: the message is the one to see.
  if (auto message = ResultsProblemMessage(results, outcome)) throw EResultsError(*message);
  held_back.Release();
}

}  // namespace app
