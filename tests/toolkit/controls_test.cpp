// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <memory>

#include "toolkit/controls.h"

namespace {

using toolkit::TColor;

// A parent window of a known colour for the controls under test.
std::unique_ptr<QWidget> Window(QColor background = QColor(0x20, 0x40, 0x60)) {
  auto window = std::make_unique<QWidget>();
  // This is a copy, so the new colour takes effect only when the palette is set again below.
  QPalette palette = window->palette();
  palette.setColor(QPalette::Window, background);
  window->setPalette(palette);
  window->setAutoFillBackground(true);
  window->resize(200, 100);
  return window;
}

TEST(TLabeledEdit, LabelSitsAboveTheBoxAndHidesAndShowsWithIt) {
  auto window = Window();
  // The window owns the edit as its parent and deletes it, so the test does not.
  auto* edit = new toolkit::TLabeledEdit(window.get());
  edit->EditLabel()->resize(120, 18);
  edit->setGeometry(30, 50, 100, 28);
  window->show();
  // The label's bottom is 3 pixels above the box and their left edges line up: y is 50 - 18 - 3 =
  // 29.
  EXPECT_EQ(edit->EditLabel()->geometry(), QRect(30, 50 - 18 - 3, 120, 18));
  EXPECT_TRUE(edit->EditLabel()->isVisible());

  edit->hide();
  EXPECT_FALSE(edit->EditLabel()->isVisible());
  edit->show();
  EXPECT_TRUE(edit->EditLabel()->isVisible());
  edit->setVisible(false);
  // Asks for the label's own state relative to the window, so the label itself must be hidden, not
  // merely something above it.
  EXPECT_FALSE(edit->EditLabel()->isVisibleTo(window.get()));
}

TEST(TLabeledEdit, KeyDownGivesTheVirtualKeyCodeAndTheKeyStillTypes) {
  auto window = Window();
  auto* edit = new toolkit::TLabeledEdit(window.get());
  window->show();
  QSignalSpy key_down(edit, &toolkit::TLabeledEdit::KeyDown);

  QTest::keyClick(edit, Qt::Key_A);
  QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyClick(edit, Qt::Key_Enter, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Escape);

  // The modifier keys go down too, each with its own code.
  std::vector<std::uint16_t> keys;
  for (const QList<QVariant>& signal : key_down) keys.push_back(signal[0].value<std::uint16_t>());
  // `keyClick` with a modifier presses the modifier key first, so four clicks give six signals: 16
  // is Shift and 17 is Control. The letter comes as 'A' (65) although a small "a" is typed.
  EXPECT_EQ(keys, (std::vector<std::uint16_t>{'A', 16, 13, 17, 13, 27}));
  // Signal 2 is Return, after Shift at 1; signal 4 is Enter, after Control at 3.
  EXPECT_EQ(key_down[2][1].value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
  EXPECT_EQ(key_down[4][1].value<Qt::KeyboardModifiers>(), Qt::ControlModifier);
  // Return, Enter and Escape leave nothing in the text.
  EXPECT_EQ(edit->Text(), "a");
}

TEST(TCheckBox, SettingTheTickRunsNoHandler) {
  toolkit::TCheckBox box;
  QSignalSpy toggled(&box, &QCheckBox::toggled);
  QSignalSpy state_changed(&box, &QCheckBox::stateChanged);
  // Both calls really change the state, so Qt's own `setChecked` would have emitted each signal
  // twice.
  box.SetChecked(true);
  EXPECT_TRUE(box.Checked());
  box.SetChecked(false);
  EXPECT_FALSE(box.Checked());
  EXPECT_EQ(toggled.count(), 0);
  EXPECT_EQ(state_changed.count(), 0);
}

TEST(Captions, ReplaceTheWholeTextAsUtf8) {
  toolkit::TLabel label;
  toolkit::TButton button;
  toolkit::TCheckBox box;
  toolkit::TEdit edit;
  toolkit::TForm form;
  // Letters beyond ASCII, markup and an ampersand, which Qt takes as a shortcut mark on buttons:
  // each caption must come back byte for byte.
  const std::string text = "Крај <b>&x</b>";
  label.SetCaption("old");
  label.SetCaption(text);
  button.SetCaption(text);
  box.SetCaption(text);
  edit.SetText(text);
  form.SetCaption(text);
  EXPECT_EQ(label.Caption(), text);
  EXPECT_EQ(label.textFormat(), Qt::PlainText);  // a name is never read as markup
  EXPECT_EQ(button.Caption(), text);
  EXPECT_EQ(box.Caption(), text);
  EXPECT_EQ(edit.Text(), text);
  EXPECT_EQ(form.Caption(), text);
}

TEST(TMemo, KeepsTheBytesOfItsTextAndItsSettings) {
  toolkit::TMemo memo;
  const std::string text = "line 1\r\nline 2\rstill 2\nline 3";
  memo.SetText(text);
  EXPECT_EQ(memo.Text(), text);
  // CR LF, a lone CR and a lone LF each end one line, so three breaks make four blocks. Counting
  // CR LF as two would give five.
  EXPECT_EQ(memo.document()->blockCount(), 4);

  memo.SetReadOnly(true);
  EXPECT_TRUE(memo.isReadOnly());
  memo.SetScrollBars(toolkit::TScrollStyle::ssVertical);
  EXPECT_EQ(memo.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  memo.SetScrollBars(toolkit::TScrollStyle::ssAutoVertical);
  EXPECT_EQ(memo.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  memo.SetWordWrap(false);
  EXPECT_FALSE(memo.WordWrap());
}

TEST(TMemo, HugeTextsAreKeptWholeButShownInPart) {
  toolkit::TMemo memo;
  std::string text = "first line\r\n" + std::string(3 << 20, 'x');
  // The letter takes two bytes, the first being the last one within the limit, so a plain cut at
  // the limit would split it. Two bytes replace two, so the length stays the same.
  text.replace(toolkit::TMemo::kMaxShownBytes - 1, 2, "ж");  // a letter across the shown end
  memo.SetText(text);
  EXPECT_EQ(memo.Text(), text);
  const QString shown = memo.toPlainText();
  // The second line has no break of its own; the memo puts one in after `kMaxShownLineLength`
  // characters and goes on with the next x.
  EXPECT_TRUE(shown.startsWith("first line\n" + QString(toolkit::TMemo::kMaxShownLineLength, 'x') +
                               "\nxx"));
  // Breaks put into long lines come on top of the shown bytes: at most one for each full line
  // length, and one more.
  EXPECT_LE(shown.toUtf8().size(),
            static_cast<qsizetype>(
                toolkit::TMemo::kMaxShownBytes +
                toolkit::TMemo::kMaxShownBytes / toolkit::TMemo::kMaxShownLineLength + 1));
  // Half a letter at the cut would show as the replacement character.
  EXPECT_FALSE(shown.contains(QChar::ReplacementCharacter));
}

TEST(TMemo, FontSizeInPointsHasNoBounds) {
  toolkit::TMemo memo;
  memo.SetFontPixelHeight(13);
  // 13 * 72 / 96 = 9.75, rounded to 10.
  EXPECT_EQ(memo.FontSize(), 10);  // 13 pixels at 96 per inch
  memo.SetFontSize(memo.FontSize() + 1);
  EXPECT_EQ(memo.FontSize(), 11);
  // 11 * 96 / 72 = 14.67, rounded to 15.
  EXPECT_EQ(memo.font().pixelSize(), 15);
  for (int press = 0; press < 14; ++press) memo.SetFontSize(memo.FontSize() - 1);
  // Fourteen steps down from 11 give -3: the size is counted on below zero, while the font drawn
  // with keeps at least one pixel.
  EXPECT_EQ(memo.FontSize(), -3);
  EXPECT_GE(memo.font().pixelSize(), 1);  // still drawable
}

TEST(TLabel, RedPaintsTheBackgroundAndNoneLeavesItTransparent) {
  const QColor window_colour(0x20, 0x40, 0x60);
  auto window = Window(window_colour);
  auto* label = new toolkit::TLabel(window.get());
  label->setGeometry(10, 10, 60, 20);
  window->show();

  label->SetColor(toolkit::clRed);
  EXPECT_EQ(label->Color(), toolkit::clRed);
  // The point lies 2 pixels inside the label's corner, and the label has no caption whose letters
  // could cover it.
  EXPECT_EQ(window->grab().toImage().pixelColor(12, 12), QColor(255, 0, 0));

  label->SetColor(toolkit::clNone);
  EXPECT_EQ(window->grab().toImage().pixelColor(12, 12), window_colour);
}

TEST(TLabel, SizesItselfToItsCaptionKeepingItsCorner) {
  auto window = Window();
  auto* label = new toolkit::TLabel(window.get());
  label->setGeometry(40, 30, 1, 1);
  label->SetCaption("(-P-S-)  A rather long candidate name  (3.1)");
  // The label starts as a single pixel, so its size afterwards comes from the caption alone, while
  // the corner stays.
  EXPECT_EQ(label->pos(), QPoint(40, 30));
  EXPECT_EQ(label->size(), label->sizeHint());
  EXPECT_GT(label->width(), 100);

  QFont larger = label->font();
  larger.setPixelSize(30);
  const int height = label->height();
  label->setFont(larger);
  // A new font must resize the label too, without the caption being set again.
  EXPECT_GT(label->height(), height);

  label->SetAutoSize(false);
  label->resize(10, 10);
  label->SetCaption("another long caption that does not fit");
  // With automatic sizing off, a new caption leaves the size alone.
  EXPECT_EQ(label->size(), QSize(10, 10));
}

TEST(TColor, ToQColorReadsTheLowByteAsRed) {
  // 5213386 is 0x4F8CCA: the low byte CA is red (202), 8C is green (140) and 4F is blue (79).
  EXPECT_EQ(toolkit::ToQColor(5213386), QColor(202, 140, 79));
  EXPECT_EQ(toolkit::ToQColor(toolkit::clRed), QColor(255, 0, 0));
  EXPECT_EQ(toolkit::ToQColor(toolkit::clNone).alpha(), 0);
}

TEST(TTimer, TicksWhileEnabledAtItsInterval) {
  toolkit::TTimer timer;
  EXPECT_EQ(timer.Interval(), 1000);
  timer.SetEnabled(false);
  // Setting the interval must not start a disabled timer; in the 30 ms waited below, a running one
  // would have ticked several times.
  timer.SetInterval(5);
  QSignalSpy ticks(&timer, &toolkit::TTimer::Timer);
  QTest::qWait(30);
  EXPECT_EQ(ticks.count(), 0);

  timer.SetEnabled(true);
  // Waits for the first tick only; the long limit just allows for a slow machine.
  EXPECT_TRUE(ticks.wait(2000));
  timer.SetEnabled(false);
  const int count = ticks.count();
  QTest::qWait(30);
  // Once disabled, no late tick may arrive while the event loop runs on.
  EXPECT_EQ(ticks.count(), count);
}

TEST(VirtualKeyCode, MapsTheKeysOfTheKeyboard) {
  // Both Enter keys share one code; letters and digits have the codes of their ASCII characters.
  EXPECT_EQ(toolkit::VirtualKeyCode(Qt::Key_Return), 13);
  EXPECT_EQ(toolkit::VirtualKeyCode(Qt::Key_Enter), 13);
  EXPECT_EQ(toolkit::VirtualKeyCode(Qt::Key_Z), 'Z');
  EXPECT_EQ(toolkit::VirtualKeyCode(Qt::Key_7), '7');
  EXPECT_EQ(toolkit::VirtualKeyCode(Qt::Key_F1), 0x70);
  EXPECT_EQ(toolkit::VirtualKeyCode(Qt::Key_Left), 37);
}

}  // namespace
