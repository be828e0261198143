#include "app/navigation.h"

#include <array>

#include "app/form1.h"
#include "dbview/db_image.h"
#include "dbview/db_memo.h"
#include "logic/countdown.h"
#include "logic/scoring.h"

namespace app {

int LargerFontSize(int points) {
  return points < kLargestFontPoints ? points + 1 : points;
}

int SmallerFontSize(int points) {
  return points > kSmallestFontPoints ? points - 1 : points;
}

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

}  // namespace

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
      s.RemainingSeconds = LimitSeconds(s.TimeMinutes);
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
    const toolkit::TimeOfDay now = services_.clock->Now();
    s.ElapsedSeconds = ElapsedSecondsSince(s.StartTime, now.hour, now.minute, now.second);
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

}  // namespace app
