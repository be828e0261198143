// SPDX-License-Identifier: GPL-3.0-or-later
// The window layout: the layout table against the designed one, and the created window against
// the layout table.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QScrollBar>

#include "logic/configuration.h"
#include "app/layout.h"
#include "dbview/db_image.h"
#include "dbview/db_memo.h"
#include "app/form_test_support.h"

namespace app::testing {
namespace {

// The designed layout, transcribed column by column: control, kind, position, size, text at
// design, font height ("-" none), tab order ("-" none), and the other settings in words.
struct DesignedControl {
  // Rows are compared with kForm1Controls by index, so a control added to the layout table needs
  // its row at the same place here. The name also labels the failures of its row.
  const char* name;
  const char* kind;
  int left, top, width, height;
  const char* text;
  // Held as text so that "-" can stand for kWindowFont; otherwise it is the pixel height in
  // decimal, as std::to_string writes it.
  const char* font;
  const char* tab;
  // Phrases joined by "; ", in an order that does not matter because both sides pass through
  // Sorted. A database field is written as its bare name, such as IMAGE1.
  const char* other;
};

// clang-format off
const DesignedControl kDesigned[] = {
  {"LabeledEdit1", "labeled edit", 368, 275, 281, 28, "Enter your name (Latin-English alphabet)", "15", "15", ""},
  {"Memo5", "memo", 304, 112, 400, 352, "", "13", "14", "vertical scroll bar always"},
  {"btnStart", "button", 440, 496, 135, 31, "Good luck !", "13", "13", ""},
  {"DBMemo1", "db memo", 10, 8, 400, 200, "", "15", "0", "read-only; scroll when needed; text cursor; no tab stop; hidden; QUESTION"},
  {"DBImage1", "db image", 426, 8, 400, 200, "", "-", "-", "read-only; centred; proportional; IMAGE"},
  {"Memo1", "memo", 10, 216, 222, 130, "Memo1", "13", "1", "read-only; scroll when needed; arrow; no tab stop"},
  {"DBImage2", "db image", 256, 216, 230, 150, "", "-", "-", "read-only; proportional; IMAGE1"},
  {"CheckBox1", "check box", 72, 350, 20, 19, "", "-", "4", ""},
  {"Memo2", "memo", 518, 216, 222, 130, "Memo2", "13", "2", "read-only; scroll when needed; arrow; no tab stop"},
  {"DBImage3", "db image", 752, 216, 230, 150, "", "-", "-", "read-only; proportional; IMAGE2"},
  {"CheckBox2", "check box", 584, 350, 20, 19, "", "-", "5", ""},
  {"Memo3", "memo", 10, 380, 222, 130, "Memo3", "13", "3", "read-only; scroll when needed; arrow; no tab stop"},
  {"DBImage4", "db image", 256, 384, 230, 150, "", "-", "-", "read-only; proportional; IMAGE3"},
  {"CheckBox3", "check box", 72, 515, 20, 19, "", "-", "6", ""},
  {"Memo4", "memo", 518, 380, 222, 130, "Memo4", "13", "11", "read-only; scroll when needed; arrow; no tab stop"},
  {"DBImage5", "db image", 752, 384, 230, 150, "", "-", "-", "read-only; proportional; IMAGE4"},
  {"CheckBox4", "check box", 584, 515, 20, 19, "", "-", "7", ""},
  {"Edit1", "edit", 888, 16, 65, 25, "", "-", "10", "disabled; read-only; no tab stop"},
  {"Label1", "label", 912, 55, 12, 14, "of", "11", "-", ""},
  {"Edit3", "edit", 888, 80, 65, 25, "", "-", "12", "disabled; read-only; no tab stop"},
  {"lbTimer", "label", 890, 115, 1, 1, "", "-", "-", ""},
  {"lbVreme", "label", 888, 115, 50, 18, "lbVreme", "13", "-", ""},
  {"Label2", "label", 856, 195, 26, 18, "Font", "-", "-", ""},
  {"Button1", "button", 888, 198, 15, 15, "+", "-", "16", ""},
  {"Button2", "button", 904, 198, 15, 15, "-", "-", "17", ""},
  {"btnBack", "button", 832, 532, 70, 30, "<", "13", "8", ""},
  {"btnNext", "button", 905, 532, 70, 30, ">", "13", "9", ""},
  {"lbOcenka", "label", 10, 535, 83, 29, "lbOcenka", "20", "-", "blue"},
};
// clang-format on

std::string KindWord(ControlKind kind) {
  // With no default label, a compiler that checks switches over enums can point out a kind left
  // out here. At run time such a kind gives "?", which matches no designed row.
  switch (kind) {
    case kLabeledEdit:
      return "labeled edit";
    case kMemo:
      return "memo";
    case kButton:
      return "button";
    case kDBMemo:
      return "db memo";
    case kDBImage:
      return "db image";
    case kCheckBox:
      return "check box";
    case kEdit:
      return "edit";
    case kLabel:
      return "label";
  }
  return "?";
}

// The other settings of a row in the words of the transcription.
std::string OtherWords(const ControlLayout& row) {
  // Words are added for departures from a plain control, so an enabled, visible row with a tab
  // stop and none of the settings below gives an empty string, as CheckBox1 does. A new setting
  // needs its phrase both here and in kDesigned.
  std::vector<std::string> words;
  if (!row.enabled) words.push_back("disabled");
  if (row.read_only) words.push_back("read-only");
  if (row.scroll_bars == toolkit::TScrollStyle::ssVertical)
    words.push_back("vertical scroll bar always");
  if (row.scroll_bars == toolkit::TScrollStyle::ssAutoVertical)
    words.push_back("scroll when needed");
  if (row.cursor == CursorShape::kText) words.push_back("text cursor");
  if (row.cursor == CursorShape::kArrow) words.push_back("arrow");
  if (row.center) words.push_back("centred");
  if (row.proportional) words.push_back("proportional");
  if (!row.tab_stop) words.push_back("no tab stop");
  if (!row.visible) words.push_back("hidden");
  if (row.font_color == toolkit::clBlue) words.push_back("blue");
  if (!row.data_field.empty()) words.emplace_back(row.data_field);
  std::string text;
  // The separator goes in front of a word once the text holds something, so neither end of the
  // result carries a stray "; ".
  for (const std::string& word : words) text += (text.empty() ? "" : "; ") + word;
  return text;
}

// Splits on "; " and sorts the parts, so that two lists with the same phrases compare equal in
// either order: "read-only; hidden" gives {"hidden", "read-only"}.
std::vector<std::string> Sorted(std::string text) {
  std::vector<std::string> parts;
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find("; ", start);
    // The last part has no separator after it and runs to the end of the text. For "a; b" the
    // parts start at 0 and 3, and the next start, 6, is past the size of 4 and ends the loop.
    if (end == std::string::npos) end = text.size();
    // Empty parts are dropped, so an empty text gives an empty list and not a list with one empty
    // string.
    if (end > start) parts.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  std::ranges::sort(parts);
  return parts;
}

TEST(Form1Layout, TheTableIsTheDesignedLayout) {
  // An assertion and not an expectation, because the loop uses one index for both arrays and must
  // not run past the shorter one.
  ASSERT_EQ(std::size(kDesigned), kForm1Controls.size());
  for (std::size_t i = 0; i < kForm1Controls.size(); ++i) {
    const ControlLayout& row = kForm1Controls[i];
    const DesignedControl& designed = kDesigned[i];
    SCOPED_TRACE(designed.name);
    EXPECT_EQ(row.name, designed.name);
    EXPECT_EQ(KindWord(row.kind), designed.kind);
    // Comparing the four numbers as one array reports them together when one differs. The extra
    // parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ((std::array{row.left, row.top, row.width, row.height}),
              (std::array{designed.left, designed.top, designed.width, designed.height}));
    EXPECT_EQ(row.text, designed.text);
    EXPECT_EQ(row.font_pixels == kWindowFont ? "-" : std::to_string(row.font_pixels),
              designed.font);
    EXPECT_EQ(row.tab_order == kNoTabOrder ? "-" : std::to_string(row.tab_order), designed.tab);
    EXPECT_EQ(Sorted(OtherWords(row)), Sorted(designed.other));
  }
  EXPECT_EQ(kLabeledEdit1Label.left, 368);
  // The label's lower edge and a gap of 3 pixels lead to the top of the name box: top plus height
  // must come to 272, and 272 + 3 = 275.
  EXPECT_EQ(kLabeledEdit1Label.top + kLabeledEdit1Label.height + 3, 275);
  EXPECT_EQ(kForm1Layout.client_width, 1000);
  EXPECT_EQ(kForm1Layout.client_height, 570);
  // In hexadecimal this is 0x4F8CCA, with red in the lowest byte. The window test below expects
  // the same colour as red 0xCA, green 0x8C, blue 0x4F.
  EXPECT_EQ(kForm1Layout.color, 5213386u);
  EXPECT_EQ(kForm1Layout.caption, "Zorvikan");
  EXPECT_EQ(kForm1Layout.font_pixels, 13);
  EXPECT_EQ(kForm1Layout.timer_interval, 1000);
  EXPECT_FALSE(kForm1Layout.timer_enabled);
}

class Form1LayoutTest : public WindowTest {};

// Each row of the table is looked up in the window by object name. Position, size, font, enabled
// state and focus are checked the same way for the different kinds, and the switch then checks
// what belongs to one kind.
TEST_F(Form1LayoutTest, TheWindowIsBuiltFromTheTable) {
  TForm1& form = CreateForm();  // no path file: start-up stops after hiding the controls
  EXPECT_EQ(form.size(), QSize(1000, 570));
  EXPECT_EQ(form.palette().color(QPalette::Window), QColor(0xCA, 0x8C, 0x4F));
  EXPECT_EQ(form.font().pixelSize(), 13);
  EXPECT_FALSE(form.windowIcon().isNull());

  for (const ControlLayout& row : kForm1Controls) {
    SCOPED_TRACE(std::string(row.name));
    // The length is passed with the pointer, so the lookup does not depend on a terminating zero
    // after the name.
    auto* control =
        form.findChild<QWidget*>(QString::fromUtf8(row.name.data(), std::ssize(row.name)));
    ASSERT_NE(control, nullptr);
    if (row.kind == kLabel) {
      // Labels size themselves to their caption in the toolkit's font.
      EXPECT_EQ(control->pos(), QPoint(row.left, row.top));
      EXPECT_EQ(control->size(), control->sizeHint());
    } else if (row.kind == kCheckBox) {
      // Tick boxes too, never smaller than designed.
      EXPECT_EQ(control->pos(), QPoint(row.left, row.top));
      // expandedTo takes the larger value in each direction: with a designed size of 20 by 19, a
      // hint of 16 by 21 gives 20 by 21.
      EXPECT_EQ(control->size(), QSize(row.width, row.height).expandedTo(control->sizeHint()));
    } else {
      EXPECT_EQ(control->geometry(), QRect(row.left, row.top, row.width, row.height));
    }
    // Rows marked kWindowFont are expected to show the form's own 13 pixels.
    EXPECT_EQ(control->font().pixelSize(), row.font_pixels == kWindowFont ? 13 : row.font_pixels);
    EXPECT_EQ(control->isEnabled(), row.enabled);
    // Both policies include focus by Tab. A control needs a tab stop as well as a tab order to
    // have one of them: Memo1 has order 1 but no tab stop, so it must have neither policy.
    EXPECT_EQ(control->focusPolicy() == Qt::StrongFocus || control->focusPolicy() == Qt::WheelFocus,
              row.tab_stop && row.tab_order != kNoTabOrder);
    const std::string text(row.text);
    switch (row.kind) {
      case kLabeledEdit: {
        auto* edit = qobject_cast<toolkit::TLabeledEdit*>(control);
        ASSERT_NE(edit, nullptr);
        // For this kind the row's text is the caption of the attached label, not the content of
        // the box.
        EXPECT_EQ(edit->EditLabel()->Caption(), text);
        const QRect label = edit->EditLabel()->geometry();
        EXPECT_EQ(label.left(), kLabeledEdit1Label.left);
        // QRect::bottom() is the last pixel row inside the rectangle, so 1 is added to reach the
        // edge below it, then the gap of 3. A label whose last row is 271 gives 271 + 1 + 3 = 275.
        EXPECT_EQ(label.bottom() + 1 + 3, row.top);
        EXPECT_EQ(label.size(), edit->EditLabel()->sizeHint());
        break;
      }
      case kMemo:
      case kDBMemo: {
        auto* memo = qobject_cast<toolkit::TMemo*>(control);
        ASSERT_NE(memo, nullptr);
        // The cast to TMemo succeeds for both kinds, so this line tells them apart: a plain memo
        // must not be a TDBMemo, and a db memo must be one.
        EXPECT_EQ(row.kind == kDBMemo, qobject_cast<dbview::TDBMemo*>(control) != nullptr);
        if (row.name != "Memo5") {
          EXPECT_EQ(memo->Text(), text);
        }
        EXPECT_EQ(memo->ReadOnly(), row.read_only);  // Memo5 only once the instructions are in
        EXPECT_EQ(memo->ScrollBars(), row.scroll_bars);
        EXPECT_TRUE(memo->WordWrap());
        break;
      }
      case kDBImage: {
        auto* image = qobject_cast<dbview::TDBImage*>(control);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->DataField(), std::string(row.data_field));
        // Compares addresses: the picture box must be tied to this form's own Dbf1.
        EXPECT_EQ(image->DataSource(), &form.Dbf1);
        EXPECT_EQ(image->Center(), row.center);
        EXPECT_EQ(image->Proportional(), row.proportional);
        break;
      }
      case kButton:
        ASSERT_NE(qobject_cast<toolkit::TButton*>(control), nullptr);
        EXPECT_EQ(qobject_cast<toolkit::TButton*>(control)->Caption(), text);
        break;
      case kCheckBox:
        ASSERT_NE(qobject_cast<toolkit::TCheckBox*>(control), nullptr);
        break;
      case kEdit:
        ASSERT_NE(qobject_cast<toolkit::TEdit*>(control), nullptr);
        EXPECT_TRUE(qobject_cast<toolkit::TEdit*>(control)->isReadOnly());
        break;
      case kLabel:
        ASSERT_NE(qobject_cast<toolkit::TLabel*>(control), nullptr);
        EXPECT_EQ(qobject_cast<toolkit::TLabel*>(control)->Caption(), text);
        break;
    }
  }
  // The memo case above is shared with plain memos and does not look at the data binding, so
  // DBMemo1 gets its check here.
  EXPECT_EQ(form.DBMemo1->DataField(), "QUESTION");
  EXPECT_EQ(form.DBMemo1->DataSource(), &form.Dbf1);
  EXPECT_EQ(form.lbOcenka->palette().color(QPalette::WindowText), QColor(Qt::blue));
  // The timer has no row in kForm1Controls, so the loop does not reach it.
  EXPECT_FALSE(form.Timer1->Enabled());
  EXPECT_EQ(form.Timer1->Interval(), 1000);
}

// The caption that marks a correct answer after the test is shown whole: each tick box grows to
// the right from its designed place, clear of the picture box beside it.
TEST_F(Form1LayoutTest, TickBoxesGrowToTheRightToShowTheirCaptionWhole) {
  TForm1& form = CreateForm();
  for (toolkit::TCheckBox* box : {form.CheckBox1, form.CheckBox2, form.CheckBox3, form.CheckBox4}) {
    const ControlLayout& row = *FindControlLayout(box->objectName().toStdString());
    SCOPED_TRACE(std::string(row.name));
    // The geometry is read straight after this call, so the box has to resize within SetCaption
    // and not at a later layout pass.
    box->SetCaption("correct answer");
    const QRect placed = box->geometry();
    EXPECT_EQ(placed.topLeft(), QPoint(row.left, row.top));
    EXPECT_EQ(placed.height(), std::max(row.height, box->sizeHint().height()));
    EXPECT_EQ(placed.width(), box->sizeHint().width());
    // The designed width leaves no room for text, so the box must exceed it by more than the
    // caption's width: a caption 90 pixels wide needs a box wider than 20 + 90 = 110.
    EXPECT_GT(placed.width(), row.width + box->fontMetrics().horizontalAdvance("correct answer"));
#ifndef _WIN32
    // The answer's picture box is to the right of the tick box's answer text. (Not under Wine:
    // its stand-in for the window's font is wider than the gap left for the text.)
    for (const QWidget* other :
         {static_cast<QWidget*>(form.DBImage2), static_cast<QWidget*>(form.DBImage3),
          static_cast<QWidget*>(form.DBImage4), static_cast<QWidget*>(form.DBImage5)})
      EXPECT_FALSE(placed.intersects(other->geometry())) << other->objectName().toStdString();
#endif

    // Clearing the caption must also shrink the box again, not just leave it at its widest.
    box->SetCaption("");
    EXPECT_EQ(box->geometry(), QRect(QPoint(row.left, row.top),
                                     QSize(row.width, row.height).expandedTo(box->sizeHint())));
  }
}

TEST_F(Form1LayoutTest, KeyboardFocusFollowsTheTabOrder) {
  TForm1& form = CreateForm();
  // The controls that take focus by Tab, in the layout's tab order.
  std::vector<std::string> expected;
  // Pointers are sorted here, so the layout table keeps its own order.
  std::vector<const ControlLayout*> rows;
  for (const ControlLayout& row : kForm1Controls)
    if (row.tab_order != kNoTabOrder && row.tab_stop) rows.push_back(&row);
  // Sorts by the tab_order member. By the designed table the result starts with CheckBox1 (4) and
  // ends with Button2 (17).
  std::ranges::sort(rows, {}, &ControlLayout::tab_order);
  for (const ControlLayout* row : rows) expected.emplace_back(row->name);

  std::vector<std::string> chain;
  QWidget* start = form.findChild<QWidget*>(QString::fromUtf8(expected[0].data()));
  QWidget* widget = start;
  // Qt's focus chain is a ring that also holds widgets Tab does not stop at, so names outside the
  // expected list are skipped. The walk ends back at the start or once enough names are found; the
  // body runs first because widget equals start at the beginning.
  do {
    const std::string name = widget->objectName().toStdString();
    if (std::ranges::find(expected, name) != expected.end()) chain.push_back(name);
    widget = widget->nextInFocusChain();
  } while (widget != start && chain.size() < expected.size());
  EXPECT_EQ(chain, expected);
}

// The sample's instructions name the buttons by the captions the window shows.
TEST(SampleInstructions, NameTheButtonsAsTheWindowShowsThem) {
  toolkit::TextFileReader file;
  file.Open(ZORVIK_SOURCE_DIR "/examples/zsettings.txt");
  TestState state;
  // The settings have to be read first: both calls share one reader, and the instructions are
  // taken from where the settings end.
  ReadSettingLines(file, state);
  const std::string instructions = ReadInstructions(file);
  EXPECT_THAT(instructions,
              ::testing::HasSubstr("\"" + std::string(FindControlLayout("btnStart")->text) + "\""));
  EXPECT_THAT(
      instructions,
      ::testing::HasSubstr("the " + std::string(FindControlLayout("btnNext")->text) + " button"));
  EXPECT_THAT(instructions, ::testing::HasSubstr("reads " + std::string(kLastQuestionCaption)));
  EXPECT_THAT(
      instructions,
      ::testing::HasSubstr("the " + std::string(FindControlLayout("btnBack")->text) + " and "));
  // The start button's caption is "Good luck !", so instructions that say "Press Start" would name
  // a button the window does not show.
  EXPECT_THAT(instructions, ::testing::Not(::testing::HasSubstr("Press Start")));
}

}  // namespace
}  // namespace app::testing
