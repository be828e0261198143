// SPDX-License-Identifier: GPL-3.0-or-later
// What TForm1 offers a candidate who uses a screen reader or the keyboard alone, on every
// workstation: the controls' accessible names and roles, the names of each question's texts,
// pictures and tick boxes, the time warning as a notification, the keyboard shortcuts. And the
// accessible layout that a workstation's accommodations may ask for: stronger contrast, larger
// targets, text up to 200 % in a page that reflows, the time warning as text, and a confirmation
// before the test ends.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QBoxLayout>
#include <QMessageBox>
#include <QScrollArea>
#include <QShortcut>
#include <algorithm>
#include <array>
#include <string>

#include "app/form1.h"
#include "app/layout.h"
#include "dbview/db_image.h"
#include "dbview/db_memo.h"
#include "logic/accessible_texts.h"
#include "logic/assembly.h"
#include "logic/question_fields.h"

namespace app {
namespace {

constexpr char kNextName[] = "Next question";
constexpr char kEndName[] = "End the test";
constexpr char kNextTip[] = "Next question (Alt+N or Page Down)";
constexpr char kEndTip[] = "End the test (Alt+N or Page Down)";
constexpr char kConfirmEnd[] =
    "This is the last question. End the test now and hand in your answers?";

// The accessible layout's text sizes, in percent of the designed ones.
constexpr int kSmallestScale = 100;
constexpr int kLargestScale = 200;
constexpr int kScaleStep = 25;

// Black text on the window colour is 7.4:1, the dark blue of the grade 5.6:1; borders and the
// focus ring are black or near it (at least 4.4:1 against the window, 12:1 against white).
constexpr char kAccessibleStyle[] = R"(
QLabel, QCheckBox { color: #000000; }
QLabel#lbOcenka { color: #00007F; }
QLabel#lbTimeWarning { color: #000000; background: #FFFFFF; border: 2px solid #000000;
                       padding: 2px 6px; }
QPushButton { color: #000000; background: #FFFFFF; border: 2px solid #333333;
              padding: 4px 12px; min-width: 24px; min-height: 24px; }
QPushButton:focus { border: 4px solid #000000; background: #FFF3B0; }
QPushButton:disabled { color: #444444; background: #E8E8E8; border-color: #555555; }
QCheckBox { spacing: 10px; padding: 2px; }
QCheckBox:focus { border: 3px solid #000000; }
QCheckBox::indicator { width: 24px; height: 24px; border: 2px solid #000000;
                       background: #FFFFFF; }
QCheckBox::indicator:checked { background: #00007F; }
QCheckBox::indicator:disabled { border-color: #333333; background: #E8E8E8; }
QCheckBox::indicator:checked:disabled { background: #00007F; }
QCheckBox:disabled { color: #000000; }
QPlainTextEdit, QLineEdit { color: #000000; background: #FFFFFF;
                            border: 2px solid #333333; }
QPlainTextEdit:focus, QLineEdit:focus { border: 4px solid #000000; }
QLineEdit:disabled { color: #000000; background: #E8E8E8; }
)";

QString Text(const std::string& text) {
  return QString::fromUtf8(text.data(), std::ssize(text));
}

// The countdown is a timer, the time warning a notification that a screen reader speaks as it
// appears, the picture boxes pictures. Everything else keeps the role of its kind.
QAccessibleInterface* AccessibleOfControl(const QString& /*class_name*/, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr) return nullptr;
  const QString name = object->objectName();
  if (name == QLatin1String("lbTimer")) return new QAccessibleWidget(widget, QAccessible::Clock);
  if (name == QLatin1String("lbTimeWarning") || name == QLatin1String("lbAnnouncement"))
    return new QAccessibleWidget(widget, QAccessible::Notification);
  if (qobject_cast<dbview::TDBImage*>(widget) != nullptr)
    return new QAccessibleWidget(widget, QAccessible::Graphic);
  return nullptr;
}

// Factories are asked newest first, so this one is installed after the toolkit's own.
void InstallAccessibleFactory() {
  static const bool installed = [] {
    QAccessible::installFactory(&AccessibleOfControl);
    return true;
  }();
  (void)installed;
}

void PressIfUsable(QAbstractButton* button) {
  if (button->isVisible() && button->isEnabled()) button->click();
}

bool IsLastQuestionCaption(const std::string& caption) {
  return caption == kLastQuestionCaption || caption == kOnlyQuestionCaption;
}

}  // namespace

void TForm1::SetUpAccessibility() {
  InstallAccessibleFactory();
  // In the designed layout a nil-sized part of the countdown, no control of the window's own;
  // the accessible layout puts it beside the countdown.
  lbTimeWarning = new toolkit::TLabel(lbTimer);
  lbTimeWarning->setObjectName("lbTimeWarning");
  lbTimeWarning->setFocusPolicy(Qt::NoFocus);
  lbTimeWarning->SetAutoSize(false);
  lbTimeWarning->setGeometry(0, 0, 0, 0);
  lbTimeWarning->hide();
  // Inside the question text, so that it is no control of the window's own; its size is nil.
  lbAnnouncement = new toolkit::TLabel(DBMemo1);
  lbAnnouncement->setObjectName("lbAnnouncement");
  lbAnnouncement->setFocusPolicy(Qt::NoFocus);
  lbAnnouncement->SetAutoSize(false);
  lbAnnouncement->setGeometry(0, 0, 0, 0);
  lbAnnouncement->hide();

  // The name box is labelled by its caption.
  LabeledEdit1->EditLabel()->setBuddy(LabeledEdit1);
  LabeledEdit1->setAccessibleName(Text(std::string(kLabeledEdit1Caption)));
  Memo5->setAccessibleName("Instructions");
  btnStart->setAccessibleName("Start the test");
  btnBack->setAccessibleName("Previous question");
  btnBack->setToolTip("Previous question (Alt+B or Page Up)");
  Button1->setAccessibleName("Larger text");
  Button1->setToolTip("Larger text (Ctrl++)");
  Button2->setAccessibleName("Smaller text");
  Button2->setToolTip("Smaller text (Ctrl+-)");
  Edit1->setAccessibleName("Number of the question shown");
  Edit3->setAccessibleName("Number of questions");
  lbTimer->setAccessibleName("Time left");
  lbOcenka->setAccessibleName("Candidate");
  NameNextButton();
  ConnectShortcuts();
}

void TForm1::ConnectShortcuts() {
  const auto shortcut = [this](QKeySequence keys, QAbstractButton* button) {
    auto* key = new QShortcut(keys, this);
    connect(key, &QShortcut::activated, this, [button] { PressIfUsable(button); });
  };
  shortcut(QKeySequence(Qt::ALT | Qt::Key_N), btnNext);
  shortcut(QKeySequence(Qt::Key_PageDown), btnNext);
  shortcut(QKeySequence(Qt::ALT | Qt::Key_B), btnBack);
  shortcut(QKeySequence(Qt::Key_PageUp), btnBack);
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_Plus), Button1);
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_Equal), Button1);  // + without Shift
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus), Button2);
}

void TForm1::NameNextButton() {
  const bool ends = IsLastQuestionCaption(btnNext->Caption());
  btnNext->setAccessibleName(ends ? kEndName : kNextName);
  btnNext->setToolTip(ends ? kEndTip : kNextTip);
}

// The names of question q as Start read it, with its pictures from the question table when the
// table is on q's record. The tick boxes are numbered among the answers that have something to
// show (those whose tick box is shown).
void TForm1::NameQuestion(std::int32_t q, bool table_on_question) {
  const PlanEntry& entry = state_.TestPlan[q];
  const PlanQuestion& question = state_.PlanQuestions[static_cast<std::size_t>(q)];
  const std::array<toolkit::TCheckBox*, 5> ticks = {nullptr, CheckBox1, CheckBox2, CheckBox3,
                                                    CheckBox4};
  const std::array<toolkit::TMemo*, 5> texts = {nullptr, Memo1, Memo2, Memo3, Memo4};
  const std::array<dbview::TDBImage*, 5> pictures = AnswerPictureBoxes();
  int count = 0;
  for (int k = 1; k <= 4; ++k) count += ticks[k]->isVisibleTo(this) ? 1 : 0;
  int position = 0;
  for (int k = 1; k <= 4; ++k) {
    const int n = entry.AnswerOrder[k];
    if (!IsStoredAnswer(n) || !ticks[k]->isVisibleTo(this)) {
      ticks[k]->setAccessibleName({});
      texts[k]->setAccessibleName({});
      pictures[k]->setAccessibleName({});
      continue;
    }
    ++position;
    const std::string description =
        table_on_question ? ReadPictureDescription(Dbf1, n) : std::string();
    const bool has_picture = table_on_question && HoldsPicture(Dbf1, AnswerPictureField(n));
    ticks[k]->setAccessibleName(
        Text(AnswerName(position, count, question.Answer(n), description, has_picture)));
    texts[k]->setAccessibleName(
        Text("Text of answer " + std::to_string(position) + " of " + std::to_string(count)));
    pictures[k]->setAccessibleName(has_picture ? Text(PictureName(position, description))
                                               : QString());
  }
  DBImage1->setAccessibleName(table_on_question && HoldsPicture(Dbf1, kQuestionPictureField)
                                  ? Text(PictureName(0, ReadPictureDescription(Dbf1, 0)))
                                  : QString());
  DBMemo1->setAccessibleName(Text(QuestionName(q, state_.QuestionCount, question.Text())));
  Announce(QuestionName(q, state_.QuestionCount, question.Text()));
  // A new question is read from its top, also when its text keeps the focus.
  if (auto* page = static_cast<QScrollArea*>(accessible_layout_))
    page->ensureWidgetVisible(DBMemo1);
}

void TForm1::NameCountdown() {
  const std::int32_t remaining = std::max(0, state_.RemainingSeconds);
  lbTimer->setAccessibleName(Text(CountdownName(remaining)));
  // The warning beside the countdown keeps telling the time left as it runs out.
  if (AccessibleLayout() && lbTimeWarning->isVisibleTo(this))
    lbTimeWarning->SetCaption(TimeWarningText(remaining, state_.WholeTestTime));
}

// Appearing, the warning is spoken by a screen reader without the focus moving; in the
// accessible layout it is read beside the countdown too. The designed layout draws nothing.
void TForm1::TimeWarning(bool on) {
  if (!on) {
    lbTimeWarning->hide();
    return;
  }
  const std::string warning = TimeWarningText(state_.RemainingSeconds, state_.WholeTestTime);
  lbTimeWarning->setAccessibleName(Text(warning));
  lbTimeWarning->SetCaption(AccessibleLayout() ? warning : std::string());
  lbTimeWarning->hide();  // shown anew, so that it is announced anew
  lbTimeWarning->show();
}

// A notification that appears is spoken at once, wherever the focus is. (Orca takes a text's
// cursor moving as the focus arriving there, silently, and it cannot read Qt's name changes: the
// focus alone would leave a new question unheard.)
void TForm1::Announce(const std::string& text) {
  lbAnnouncement->setAccessibleName(Text(text));
  lbAnnouncement->hide();
  lbAnnouncement->show();
}

void TForm1::NameGrade() {
  lbOcenka->setAccessibleName(Text(GradeName(lbOcenka->Caption(), state_.ElapsedSeconds)));
}

void TForm1::btnNextPressed() {
  const TestState& s = state_;
  if (AccessibleLayout() && !s.TestFinished && s.CurrentQuestion == s.QuestionCount) {
    const bool end = services_.confirm
                         ? services_.confirm(kConfirmEnd)
                         : QMessageBox::question(this, "Zorvikan", kConfirmEnd) == QMessageBox::Yes;
    // The keyboard comes back to the window (not every desktop gives it back after a dialog).
    activateWindow();
    if (!end) return;
  }
  btnNextClick();
}

// --- The accessible layout

// One page that scrolls down and never sideways: the name box, the instructions and Start;
// then the counters, the countdown and the text size; the question; one row per answer with
// its tick box first; the grade and the buttons. Hidden controls take no room.
void TForm1::ApplyAccessibleLayout() {
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName("AccessiblePage");
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* page = new QWidget;
  page->setObjectName("AccessiblePageContent");
  scroll->setWidget(page);
  scroll->viewport()->setAutoFillBackground(false);
  page->setAutoFillBackground(false);
  auto* window_layout = new QVBoxLayout(this);
  window_layout->setContentsMargins(0, 0, 0, 0);
  window_layout->addWidget(scroll);
  scroll->show();

  std::vector<std::pair<QWidget*, bool>> shown;
  const auto take = [&](QWidget* control) {
    shown.emplace_back(control, !control->isHidden());
    return control;
  };
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(12, 12, 12, 12);
  column->setSpacing(10);

  auto* name_box = new QWidget(page);
  auto* name_column = new QVBoxLayout(name_box);
  name_column->setContentsMargins(0, 0, 0, 0);
  name_column->setSpacing(toolkit::TLabeledEdit::kLabelSpacing);
  take(LabeledEdit1);
  LabeledEdit1->EditLabel()->setParent(name_box);
  LabeledEdit1->setParent(name_box);
  LabeledEdit1->EditLabel()->setWordWrap(true);
  name_column->addWidget(LabeledEdit1->EditLabel());
  name_column->addWidget(LabeledEdit1);
  LabeledEdit1->setMaximumWidth(600);
  column->addWidget(name_box);

  const auto add = [&](QBoxLayout* row, QWidget* control, int stretch = 0,
                       Qt::Alignment align = {}) {
    take(control)->setParent(page);
    row->addWidget(control, stretch, align);
  };
  add(column, Memo5, 1);
  add(column, btnStart, 0, Qt::AlignLeft);

  auto* bar = new QHBoxLayout;
  column->addLayout(bar);
  add(bar, Edit1);
  add(bar, Label1);
  add(bar, Edit3);
  bar->addSpacing(24);
  add(bar, lbTimer);
  add(bar, lbVreme);
  add(bar, lbTimeWarning);
  lbTimeWarning->SetAutoSize(true);
  bar->addStretch(1);
  add(bar, Label2);
  add(bar, Button1);
  add(bar, Button2);

  auto* question = new QHBoxLayout;
  column->addLayout(question);
  add(question, DBMemo1, 1);
  add(question, DBImage1, 0, Qt::AlignTop);
  const std::array<std::array<QWidget*, 3>, 4> answers{{{CheckBox1, Memo1, DBImage2},
                                                        {CheckBox2, Memo2, DBImage3},
                                                        {CheckBox3, Memo3, DBImage4},
                                                        {CheckBox4, Memo4, DBImage5}}};
  for (const auto& [tick, text, picture] : answers) {
    auto* row = new QHBoxLayout;
    column->addLayout(row);
    add(row, tick, 0, Qt::AlignTop);
    add(row, text, 1);
    add(row, picture, 0, Qt::AlignTop);
  }
  auto* end = new QHBoxLayout;
  column->addLayout(end);
  add(end, lbOcenka);
  end->addStretch(1);
  add(end, btnBack);
  add(end, btnNext);

  for (auto [control, visible] : shown) control->setVisible(visible);
  for (dbview::TDBImage* picture : {DBImage1, DBImage2, DBImage3, DBImage4, DBImage5})
    picture->setFixedSize(picture->size());
  lbOcenka->setWordWrap(true);

  // The texts take the focus in reading order (each answer's tick box, then its text, as the
  // row shows them) and move their cursor with the arrow keys.
  QWidget* order[] = {LabeledEdit1, Memo5,   btnStart,  DBMemo1, CheckBox1, Memo1,
                      CheckBox2,    Memo2,   CheckBox3, Memo3,   CheckBox4, Memo4,
                      btnBack,      btnNext, Button1,   Button2};
  for (toolkit::TMemo* text :
       {Memo5, static_cast<toolkit::TMemo*>(DBMemo1), Memo1, Memo2, Memo3, Memo4}) {
    text->setFocusPolicy(Qt::StrongFocus);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setWordWrapMode(QTextOption::WordWrap);  // at word boundaries only, never inside
  }
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  setStyleSheet(kAccessibleStyle);
  // The focus is drawn from the first moment, not only once the keyboard has moved it.
  setAttribute(Qt::WA_KeyboardFocusChange);
  // Wherever the focus goes, the page scrolls it into view.
  connect(qApp, &QApplication::focusChanged, this, [scroll](QWidget*, QWidget* now) {
    if (now != nullptr && scroll->widget()->isAncestorOf(now)) scroll->ensureWidgetVisible(now);
  });
  accessible_layout_ = scroll;
  ScaleText(0);
}

// Every text of the window grows or shrinks by one step; the boxes that hold the texts grow
// with them.
void TForm1::ScaleText(int step) {
  text_scale_percent_ =
      std::clamp(text_scale_percent_ + step * kScaleStep, kSmallestScale, kLargestScale);
  const auto scaled = [this](int pixels) { return pixels * text_scale_percent_ / 100; };
  for (const ControlLayout& row : kForm1Controls) {
    auto* control = findChild<QWidget*>(Text(std::string(row.name)));
    if (control == nullptr) continue;
    const int pixels =
        scaled(row.font_pixels == kWindowFont ? kForm1Layout.font_pixels : row.font_pixels);
    if (auto* text = qobject_cast<toolkit::TMemo*>(control)) {
      text->SetFontPixelHeight(pixels);
      text->setMinimumHeight(scaled(row.height));
    } else {
      QFont font = control->font();
      font.setPixelSize(pixels);
      control->setFont(font);
    }
    if (row.name == "LabeledEdit1") {
      QFont font = LabeledEdit1->EditLabel()->font();
      font.setPixelSize(pixels);
      LabeledEdit1->EditLabel()->setFont(font);
      LabeledEdit1->setMinimumHeight(std::max(scaled(row.height), 28));
    }
  }
  QFont warning = lbTimeWarning->font();
  warning.setPixelSize(scaled(kForm1Layout.font_pixels));
  lbTimeWarning->setFont(warning);
  for (QWidget* button : {static_cast<QWidget*>(Button1), static_cast<QWidget*>(Button2)})
    button->setMinimumSize(scaled(32), scaled(32));
}

}  // namespace app
