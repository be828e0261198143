#include "app/navigation.h"

#include <array>

#include "app/countdown.h"
#include "app/form1.h"
#include "app/scoring.h"
#include "dbview/db_image.h"
#include "dbview/db_memo.h"

namespace app {

std::string AnswerTextField(int stored_answer) {
  return "Answer" + std::to_string(stored_answer);
}

std::string CorrectFlagField(int stored_answer) {
  return "A" + std::to_string(stored_answer) + "Correct";
}

std::string AnswerPictureField(int stored_answer) {
  return "IMAGE" + std::to_string(stored_answer);
}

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

}  // namespace

// Answer box k (1..4) is a text box, a tick box and a picture box.
void TForm1::ShowMemos() {
  const std::int32_t q = state_.CurrentQuestion;
  if (!IsPosition(q)) return;
  const PlanEntry& entry = state_.TestPlan[q];
  const std::array<toolkit::TMemo*, 5> texts = {nullptr, Memo1, Memo2, Memo3, Memo4};
  const std::array<dbview::TDBImage*, 5> pictures = {nullptr, DBImage2, DBImage3, DBImage4,
                                                     DBImage5};

  // A picture box that is about to show another field is taken off the table while it moves:
  // it would otherwise decode the old field's picture of the new record only to decode the new
  // field's picture right after.
  for (int k = 1; k <= 4; ++k) {
    const int n = entry.AnswerOrder[k];
    if (IsStoredAnswer(n) && pictures[k]->DataField() != AnswerPictureField(n)) {
      pictures[k]->SetDataSource(nullptr);
    }
  }

  Dbf1.GoToRecord(entry.RecordNo);
  for (int k = 1; k <= 4; ++k) {
    const int n = entry.AnswerOrder[k];
    if (!IsStoredAnswer(n)) continue;
    const std::string text = dbf::ValueText(Dbf1.ValueOfField(AnswerTextField(n)));
    pictures[k]->SetDataField(AnswerPictureField(n));
    pictures[k]->SetDataSource(&Dbf1);
    texts[k]->SetText(text);
    state_.CorrectMarks[q][k] = dbf::ValueFlag(Dbf1.ValueOfField(CorrectFlagField(n)));
  }
}

void TForm1::ApplyMarking() {
  const std::int32_t q = state_.CurrentQuestion;
  if (!IsPosition(q)) return;
  const auto ticks = TickBoxes(*this);
  for (int k = 1; k <= 4; ++k) ticks[k]->SetCaption(MarkingCaption(state_.CorrectMarks[q][k]));
}

void TForm1::btnNextClick() {
  TestState& s = state_;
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
      ShowMemos();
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
    btnNext->SetCaption(kNextCaption);
    SaveTicks(*this);
    --s.CurrentQuestion;
    Edit1->SetText(std::to_string(s.CurrentQuestion));
    btnBack->setEnabled(s.CurrentQuestion != 1);
    RestoreTicks(*this, s.CurrentQuestion);
    ShowMemos();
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
