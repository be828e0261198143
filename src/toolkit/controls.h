// SPDX-License-Identifier: GPL-3.0-or-later
// The controls of the window layer: Qt widgets offering the operations the test logic relies on,
// with UTF-8 std::string texts. Show, hide, enable, focus and repaint are QWidget's own.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <string>

namespace toolkit {

// A colour value of the runtime: 0x00BBGGRR, or clNone for no colour at all.
using TColor = std::uint32_t;
inline constexpr TColor clRed = 0x000000FF;
inline constexpr TColor clBlue = 0x00FF0000;
inline constexpr TColor clNone = 0x1FFFFFFF;

// The Qt colour of a runtime colour value (clNone: transparent).
QColor ToQColor(TColor color);

// Font sizes in points relate to pixel heights at 96 pixels per inch, rounded like the runtime.
int PointsFromPixels(int pixels);
int PixelsFromPoints(int points);

// A label that, like the runtime's, sizes itself to its caption and font (AutoSize), keeping its
// top-left corner.
class TLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TLabel(QWidget* parent = nullptr);
  void SetCaption(const std::string& caption);
  std::string Caption() const;
  void SetAutoSize(bool auto_size);
  bool AutoSize() const { return auto_size_; }
  // Fits the size to the caption when AutoSize is on.
  void AdjustToText();
  // The label's own background; clNone draws it transparent over its parent.
  void SetColor(TColor color);
  TColor Color() const { return color_; }
  void SetFontColor(TColor color);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  TColor color_ = clNone;
  bool auto_size_ = true;
};

// A push button that Return and Enter press as Space does, wherever it stands.
class TButton : public QPushButton {
  Q_OBJECT
 public:
  explicit TButton(QWidget* parent = nullptr);
  void SetCaption(const std::string& caption);
  std::string Caption() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// A tick box that, like the labels, sizes itself to its caption and font: it keeps its top-left
// corner and its designed size, and grows to the right (and down, for a taller font) when the
// caption needs more room.
class TCheckBox : public QCheckBox {
  Q_OBJECT
 public:
  explicit TCheckBox(QWidget* parent = nullptr);
  bool Checked() const { return isChecked(); }
  // Changes the tick without emitting any signal, so no handler of the program runs.
  void SetChecked(bool checked);
  void SetCaption(const std::string& caption);
  std::string Caption() const;
  // The size given by the layout: the smallest the box becomes.
  void SetDesignSize(QSize size);
  // Fits the size to the caption.
  void AdjustToText();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  QSize design_size_;
};

enum class TScrollStyle { ssNone, ssVertical, ssAutoVertical };

// A multi-line text box. Text() gives back the bytes last set, line ends as they were, until the
// user edits the box.
class TMemo : public QPlainTextEdit {
  Q_OBJECT
 public:
  // The box shows at most this much of its text (Text() still gives all of it): laying out more
  // would hold the window up for many seconds.
  static constexpr std::size_t kMaxShownBytes = 1 << 20;
  // Longer lines are shown broken into pieces of this many characters: laying out a single
  // paragraph of millions of characters takes minutes. Word wrap breaks such lines anyway.
  static constexpr qsizetype kMaxShownLineLength = 4096;

  explicit TMemo(QWidget* parent = nullptr);
  void SetText(const std::string& text);
  const std::string& Text() const { return text_; }
  void SetReadOnly(bool read_only) { setReadOnly(read_only); }
  bool ReadOnly() const { return isReadOnly(); }
  // Font size in points; any whole number is kept (the drawn size stays at least one pixel).
  int FontSize() const { return font_points_; }
  void SetFontSize(int points);
  // The layout gives font heights in pixels.
  void SetFontPixelHeight(int pixels);
  void SetScrollBars(TScrollStyle style);
  TScrollStyle ScrollBars() const { return scroll_style_; }
  void SetWordWrap(bool wrap);
  bool WordWrap() const { return lineWrapMode() != QPlainTextEdit::NoWrap; }

 private:
  void TakeUserEdit();

  std::string text_;
  bool setting_text_ = false;
  int font_points_ = 0;
  TScrollStyle scroll_style_ = TScrollStyle::ssNone;
};

class TEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TEdit(QWidget* parent = nullptr);
  void SetText(const std::string& text);
  std::string Text() const;
};

// A single-line edit box with a label above it. The label is a sibling in the same parent: it
// moves, shows and hides with the box.
class TLabeledEdit : public QLineEdit {
  Q_OBJECT
 public:
  // Pixels between the label's bottom edge and the box.
  static constexpr int kLabelSpacing = 3;

  explicit TLabeledEdit(QWidget* parent = nullptr);
  TLabel* EditLabel() const { return label_; }
  void SetText(const std::string& text);
  std::string Text() const;
  void setVisible(bool visible) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Puts the label above the box: left edges aligned, kLabelSpacing pixels between them.
  void PlaceLabel();

 signals:
  // A key went down: its Windows virtual key code (Enter = 13) and the modifier keys.
  void KeyDown(std::uint16_t key, Qt::KeyboardModifiers shift);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  TLabel* label_;
};

// The Windows virtual key code of a Qt key (0 for keys without one).
std::uint16_t VirtualKeyCode(int qt_key);

// A timer with an enabled flag: while enabled it signals Timer() every Interval milliseconds.
class TTimer : public QObject {
  Q_OBJECT
 public:
  static constexpr int kDefaultInterval = 1000;

  explicit TTimer(QObject* parent = nullptr);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  int Interval() const { return interval_; }
  // A new interval while enabled starts the count again.
  void SetInterval(int milliseconds);

 signals:
  void Timer();

 private:
  void Restart();

  QTimer timer_;
  bool enabled_ = true;
  int interval_ = kDefaultInterval;
};

// A top-level window with a caption.
class TForm : public QWidget {
  Q_OBJECT
 public:
  explicit TForm(QWidget* parent = nullptr);
  void SetCaption(const std::string& caption);
  std::string Caption() const;
};

}  // namespace toolkit
