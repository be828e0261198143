// SPDX-License-Identifier: GPL-3.0-or-later
// The window layout of TForm1 as data: the window itself and one row per control. The window's
// constructor creates the controls from these rows, and a test compares them with the
// designed layout.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "formats/question_bank.h"
#include "toolkit/controls.h"

namespace app {

enum class ControlKind {
  kLabeledEdit,  // single-line edit box with an attached label
  kMemo,         // multi-line text box
  kButton,       // push button
  kDBMemo,       // data-bound multi-line text box
  kDBImage,      // data-bound picture box
  kCheckBox,     // tick box
  kEdit,         // single-line edit box
  kLabel,
};

// The pointer shape over a control.
enum class CursorShape { kDefault, kText, kArrow };

inline constexpr int kNoTabOrder = -1;
inline constexpr int kWindowFont = 0;  // the control uses the window's font

struct ControlLayout {
  std::string_view name;
  ControlKind kind;
  int left, top, width, height;
  std::string_view text;  // caption or text at design; the label's caption for kLabeledEdit
  int font_pixels;        // character height of the control's own font; kWindowFont if none
  int tab_order;          // kNoTabOrder for controls without one
  bool tab_stop = true;
  bool read_only = false;
  bool enabled = true;
  bool visible = true;
  toolkit::TScrollStyle scroll_bars = toolkit::TScrollStyle::ssNone;
  CursorShape cursor = CursorShape::kDefault;
  std::string_view data_field = {};              // data-bound boxes: the field of Datasource1
  bool center = false;                           // picture boxes: picture centred
  bool proportional = false;                     // picture boxes: scaled keeping its proportions
  toolkit::TColor font_color = toolkit::clNone;  // clNone: the usual text colour

  // The settings beyond the first columns, one modifier each so that a row reads like the
  // designed table.
  constexpr ControlLayout NoTabStop() const {
    ControlLayout row = *this;
    row.tab_stop = false;
    return row;
  }
  constexpr ControlLayout ReadOnly() const {
    ControlLayout row = *this;
    row.read_only = true;
    return row;
  }
  constexpr ControlLayout Disabled() const {
    ControlLayout row = *this;
    row.enabled = false;
    return row;
  }
  constexpr ControlLayout Hidden() const {
    ControlLayout row = *this;
    row.visible = false;
    return row;
  }
  constexpr ControlLayout ScrollBars(toolkit::TScrollStyle style) const {
    ControlLayout row = *this;
    row.scroll_bars = style;
    return row;
  }
  constexpr ControlLayout Cursor(CursorShape shape) const {
    ControlLayout row = *this;
    row.cursor = shape;
    return row;
  }
  constexpr ControlLayout DataField(std::string_view field) const {
    ControlLayout row = *this;
    row.data_field = field;
    return row;
  }
  constexpr ControlLayout Centered() const {
    ControlLayout row = *this;
    row.center = true;
    return row;
  }
  constexpr ControlLayout Proportional() const {
    ControlLayout row = *this;
    row.proportional = true;
    return row;
  }
  constexpr ControlLayout FontColor(toolkit::TColor color) const {
    ControlLayout row = *this;
    row.font_color = color;
    return row;
  }
};

// The attached label of LabeledEdit1: placed above the box, left edges aligned.
struct EditLabelLayout {
  int left, top, width, height;
};

struct WindowLayout {
  int client_width, client_height;
  std::uint32_t color;  // the runtime's 0x00BBGGRR colour value
  std::string_view caption;
  int font_pixels;
  int timer_interval;  // Timer1, milliseconds
  bool timer_enabled;
};

inline constexpr WindowLayout kForm1Layout{1000, 570, 5213386, "Zorvikan", 13, 1000, false};
inline constexpr EditLabelLayout kLabeledEdit1Label{368, 254, 237, 18};
inline constexpr std::string_view kLabeledEdit1Caption = "Enter your name (Latin-English alphabet)";

// The captions of btnNext (on the last question of the test, and elsewhere) and of btnBack.
inline constexpr char kLastQuestionCaption[] = "End";
inline constexpr char kNextCaption[] = ">";
inline constexpr char kBackCaption[] = "<";

// The font buttons step the question and answer texts by one point within these sizes.
inline constexpr int kSmallestFontPoints = 6;
inline constexpr int kLargestFontPoints = 40;

using toolkit::TScrollStyle;
using enum ControlKind;

// clang-format off
inline constexpr std::array<ControlLayout, 28> kForm1Controls{{
  // name           kind          left top  w    h    text at design        font         tab
  {"LabeledEdit1", kLabeledEdit, 368, 275, 281, 28,  kLabeledEdit1Caption, 15,          15},
  ControlLayout{"Memo5", kMemo,  304, 112, 400, 352, "",                   13,          14}
      .ScrollBars(TScrollStyle::ssVertical),
  {"btnStart",     kButton,      440, 496, 135, 31,  "Good luck !",        13,          13},
  ControlLayout{"DBMemo1", kDBMemo, 10, 8, 400, 200, "",                   15,          0}
      .NoTabStop().ReadOnly().Hidden().ScrollBars(TScrollStyle::ssAutoVertical)
      .Cursor(CursorShape::kText).DataField(formats::question_bank::kQuestionTextBinding),
  ControlLayout{"DBImage1", kDBImage, 426, 8, 400, 200, "",                kWindowFont, kNoTabOrder}
      .ReadOnly().DataField(formats::question_bank::QuestionPicture().read_name)
      .Centered().Proportional(),
  ControlLayout{"Memo1", kMemo,  10,  216, 222, 130, "Memo1",              13,          1}
      .NoTabStop().ReadOnly().ScrollBars(TScrollStyle::ssAutoVertical).Cursor(CursorShape::kArrow),
  ControlLayout{"DBImage2", kDBImage, 256, 216, 230, 150, "",              kWindowFont, kNoTabOrder}
      .ReadOnly().DataField(formats::question_bank::AnswerPicture(1).read_name).Proportional(),
  {"CheckBox1",    kCheckBox,    72,  350, 20,  19,  "",                   kWindowFont, 4},
  ControlLayout{"Memo2", kMemo,  518, 216, 222, 130, "Memo2",              13,          2}
      .NoTabStop().ReadOnly().ScrollBars(TScrollStyle::ssAutoVertical).Cursor(CursorShape::kArrow),
  ControlLayout{"DBImage3", kDBImage, 752, 216, 230, 150, "",              kWindowFont, kNoTabOrder}
      .ReadOnly().DataField(formats::question_bank::AnswerPicture(2).read_name).Proportional(),
  {"CheckBox2",    kCheckBox,    584, 350, 20,  19,  "",                   kWindowFont, 5},
  ControlLayout{"Memo3", kMemo,  10,  380, 222, 130, "Memo3",              13,          3}
      .NoTabStop().ReadOnly().ScrollBars(TScrollStyle::ssAutoVertical).Cursor(CursorShape::kArrow),
  ControlLayout{"DBImage4", kDBImage, 256, 384, 230, 150, "",              kWindowFont, kNoTabOrder}
      .ReadOnly().DataField(formats::question_bank::AnswerPicture(3).read_name).Proportional(),
  {"CheckBox3",    kCheckBox,    72,  515, 20,  19,  "",                   kWindowFont, 6},
  ControlLayout{"Memo4", kMemo,  518, 380, 222, 130, "Memo4",              13,          11}
      .NoTabStop().ReadOnly().ScrollBars(TScrollStyle::ssAutoVertical).Cursor(CursorShape::kArrow),
  ControlLayout{"DBImage5", kDBImage, 752, 384, 230, 150, "",              kWindowFont, kNoTabOrder}
      .ReadOnly().DataField(formats::question_bank::AnswerPicture(4).read_name).Proportional(),
  {"CheckBox4",    kCheckBox,    584, 515, 20,  19,  "",                   kWindowFont, 7},
  ControlLayout{"Edit1", kEdit,  888, 16,  65,  25,  "",                   kWindowFont, 10}
      .Disabled().ReadOnly().NoTabStop(),
  {"Label1",       kLabel,       912, 55,  12,  14,  "of",                 11,          kNoTabOrder},
  ControlLayout{"Edit3", kEdit,  888, 80,  65,  25,  "",                   kWindowFont, 12}
      .Disabled().ReadOnly().NoTabStop(),
  {"lbTimer",      kLabel,       890, 115, 1,   1,   "",                   kWindowFont, kNoTabOrder},
  {"lbVreme",      kLabel,       888, 115, 50,  18,  "lbVreme",            13,          kNoTabOrder},
  {"Label2",       kLabel,       856, 195, 26,  18,  "Font",               kWindowFont, kNoTabOrder},
  {"Button1",      kButton,      888, 198, 15,  15,  "+",                  kWindowFont, 16},
  {"Button2",      kButton,      904, 198, 15,  15,  "-",                  kWindowFont, 17},
  {"btnBack",      kButton,      832, 532, 70,  30,  "<",                  13,          8},
  {"btnNext",      kButton,      905, 532, 70,  30,  ">",                  13,          9},
  ControlLayout{"lbOcenka", kLabel, 10, 535, 83, 29, "lbOcenka",           20,          kNoTabOrder}
      .FontColor(toolkit::clBlue),
}};
// clang-format on

// The row of a control by its name; nullptr when there is none.
constexpr const ControlLayout* FindControlLayout(std::string_view name) {
  for (const ControlLayout& control : kForm1Controls)
    if (control.name == name) return &control;
  return nullptr;
}

}  // namespace app
