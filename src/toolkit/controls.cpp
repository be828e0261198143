// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/controls.h"

#include <QKeyEvent>
#include <QMoveEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <cstdlib>

#include "formats/utf8.h"

namespace toolkit {
namespace {

// Implements Qt controls whose texts enter and leave as UTF-8 std::string and are held by Qt as
// QString, converted by two small helpers. Setters write to the underlying widget and keep beside
// it only the state that the widget cannot give back, such as a memo's full text or a font size in
// points. Labels and check boxes refit themselves after a caption or font change, while a labeled
// edit repositions its sibling label when either of them changes geometry. Colour, font size and
// key conversions serve these classes and outside callers alike.
constexpr int kPixelsPerInch = 96;
constexpr int kPointsPerInch = 72;

// a * b / c rounded to the nearest whole number, halves away from zero.
int MulDiv(int a, int b, int c) {
  // The product is formed in 64 bits because it may exceed an int before the division brings it
  // back down.
  const long long product = static_cast<long long>(a) * b;
  const long long half = c / 2;
  // Integer division truncates toward zero, so the half takes the sign of the product. 10 pixels
  // give (720 + 48) / 96 = 8 points for an exact 7.5, and -10 pixels give -8.
  return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToUtf8(const QString& text) {
  return text.toStdString();
}

// What a memo shows of its text: at most TMemo::kMaxShownBytes (not ending inside a UTF-8
// character), with lines longer than TMemo::kMaxShownLineLength broken into pieces.
QString ShownText(const std::string& text) {
  // Cutting before the conversion bounds the work of the loop below, however long the text is.
  const std::string_view cut = formats::CutUtf8(text, TMemo::kMaxShownBytes);
  const QString whole = QString::fromUtf8(cut.data(), static_cast<qsizetype>(cut.size()));
  QString shown;
  shown.reserve(whole.size() + whole.size() / TMemo::kMaxShownLineLength + 1);
  qsizetype line_length = 0;
  for (const QChar c : whole) {
    if (c == u'\r' || c == u'\n') {
      line_length = 0;
    } else if (++line_length > TMemo::kMaxShownLineLength) {
      // The character that overflows the piece opens the next one, hence the count of 1 rather
      // than 0. A line of 5000 characters becomes pieces of 4096 and 904.
      shown.append(u'\n');
      line_length = 1;
    }
    shown.append(c);
  }
  return shown;
}

}  // namespace

QColor ToQColor(TColor color) {
  // Tested first, since the low three bytes of clNone are all 0xFF and would otherwise come out as
  // opaque white.
  if (color == clNone) return QColor(Qt::transparent);
  // Red sits in the lowest byte and blue in the third, so clBlue (0x00FF0000) becomes (0, 0, 255).
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

int PointsFromPixels(int pixels) {
  return MulDiv(pixels, kPointsPerInch, kPixelsPerInch);
}
int PixelsFromPoints(int points) {
  return MulDiv(points, kPixelsPerInch, kPointsPerInch);
}

// --- TLabel

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
  // Plain text keeps a caption that looks like markup from being rendered as rich text.
  setTextFormat(Qt::PlainText);
  setAutoFillBackground(false);
}

void TLabel::SetCaption(const std::string& caption) {
  setText(FromUtf8(caption));
  AdjustToText();
}

std::string TLabel::Caption() const {
  return ToUtf8(text());
}

void TLabel::SetAutoSize(bool auto_size) {
  auto_size_ = auto_size;
  AdjustToText();
}

void TLabel::AdjustToText() {
  if (auto_size_) resize(sizeHint());
}

void TLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  // A new font changes the size hint even though the caption is the same.
  if (event->type() == QEvent::FontChange) AdjustToText();
}

void TLabel::SetColor(TColor color) {
  color_ = color;
  if (color == clNone) {
    // Only the filling stops; the palette keeps its former Window colour, which is not painted.
    setAutoFillBackground(false);
    return;
  }
  // Working on a copy of the current palette preserves the other roles, so background and font
  // colour can be set in either order.
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, ToQColor(color));
  setPalette(palette);
  setAutoFillBackground(true);
}

void TLabel::SetFontColor(TColor color) {
  QPalette palette = this->palette();
  palette.setColor(QPalette::WindowText, ToQColor(color));
  setPalette(palette);
}

// --- TButton

TButton::TButton(QWidget* parent) : QPushButton(parent) {}
void TButton::SetCaption(const std::string& caption) {
  setText(FromUtf8(caption));
}
std::string TButton::Caption() const {
  return ToUtf8(text());
}

void TButton::keyPressEvent(QKeyEvent* event) {
  const bool return_key = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Enter on the numeric keypad carries KeypadModifier, which must not count as a real modifier.
  // Combinations such as Ctrl+Return go to the base class.
  if (return_key && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    // A held key does not press the button again and again (Start, then each question).
    if (!event->isAutoRepeat()) click();
    // Repeats are accepted too, so that a held key is not passed on to the parent widget.
    event->accept();
    return;
  }
  QPushButton::keyPressEvent(event);
}

// --- TCheckBox

TCheckBox::TCheckBox(QWidget* parent) : QCheckBox(parent) {}

void TCheckBox::SetChecked(bool checked) {
  // The blocker restores the earlier signal state when it goes out of scope, so later clicks by
  // the user signal as usual.
  const QSignalBlocker no_handlers(this);
  setChecked(checked);
}

void TCheckBox::SetCaption(const std::string& caption) {
  setText(FromUtf8(caption));
  AdjustToText();
}

void TCheckBox::SetDesignSize(QSize size) {
  design_size_ = size;
  AdjustToText();
}

void TCheckBox::AdjustToText() {
  // The larger value is taken for each dimension: a design size of 100x17 and a hint of 120x15
  // give 120x17. Before a design size is set, the invalid default QSize (-1, -1) lets the hint
  // decide alone.
  resize(design_size_.expandedTo(sizeHint()));
}

void TCheckBox::changeEvent(QEvent* event) {
  QCheckBox::changeEvent(event);
  if (event->type() == QEvent::FontChange) AdjustToText();
}
std::string TCheckBox::Caption() const {
  return ToUtf8(text());
}

// --- TMemo

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
  // QFontInfo gives a pixel size even when the font was specified in points, so FontSize() is
  // meaningful before any setter runs.
  font_points_ = PointsFromPixels(QFontInfo(font()).pixelSize());
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  connect(this, &QPlainTextEdit::textChanged, this, &TMemo::TakeUserEdit);
}

void TMemo::SetText(const std::string& text) {
  // setPlainText emits textChanged before it returns. Without the flag, TakeUserEdit would replace
  // text_ with the shortened, rebroken text that is shown.
  setting_text_ = true;
  setPlainText(ShownText(text));
  setting_text_ = false;
  text_ = text;
}

void TMemo::TakeUserEdit() {
  // toPlainText separates lines with '\n', so other line ends do not survive an edit.
  if (!setting_text_) text_ = ToUtf8(toPlainText());
}

void TMemo::SetFontSize(int points) {
  font_points_ = points;
  QFont font = this->font();
  // QFont accepts only pixel sizes above 0, so the drawn size is clamped while font_points_ keeps
  // the requested value. 12 points give 16 pixels.
  font.setPixelSize(std::max(1, PixelsFromPoints(points)));
  setFont(font);
}

void TMemo::SetFontPixelHeight(int pixels) {
  QFont font = this->font();
  font.setPixelSize(std::max(1, pixels));
  setFont(font);
  font_points_ = PointsFromPixels(pixels);
}

void TMemo::SetScrollBars(TScrollStyle style) {
  scroll_style_ = style;
  switch (style) {
    case TScrollStyle::ssNone:
      setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      break;
    case TScrollStyle::ssVertical:
      setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      break;
    case TScrollStyle::ssAutoVertical:
      setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
      break;
  }
}

void TMemo::SetWordWrap(bool wrap) {
  setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

// --- TEdit

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {}
void TEdit::SetText(const std::string& text) {
  setText(FromUtf8(text));
}
std::string TEdit::Text() const {
  return ToUtf8(text());
}

// --- TLabeledEdit

TLabeledEdit::TLabeledEdit(QWidget* parent)
    : QLineEdit(parent), label_(new TLabel(parent ? parent : this)) {
  // Without a parent the label is a child of the box itself, and this call leaves it where it is.
  PlaceLabel();
  label_->installEventFilter(this);
}

bool TLabeledEdit::eventFilter(QObject* watched, QEvent* event) {
  // A label that changes its height keeps its bottom edge above the box.
  if (watched == label_ && event->type() == QEvent::Resize) PlaceLabel();
  // The event is only observed here; the label still receives it.
  return QLineEdit::eventFilter(watched, event);
}

void TLabeledEdit::SetText(const std::string& text) {
  setText(FromUtf8(text));
}
std::string TLabeledEdit::Text() const {
  return ToUtf8(text());
}

void TLabeledEdit::setVisible(bool visible) {
  QLineEdit::setVisible(visible);
  // A label that is a child of the box follows its visibility without help; a sibling has to be
  // switched explicitly.
  if (label_->parentWidget() != this) {
    PlaceLabel();
    label_->setVisible(visible);
  }
}

void TLabeledEdit::PlaceLabel() {
  if (label_->parentWidget() == this) return;
  // Box and label share the parent's coordinates. A box at y = 50 with a label 17 pixels high puts
  // the label at 50 - 17 - 3 = 30.
  label_->move(x(), y() - label_->height() - kLabelSpacing);
}

void TLabeledEdit::moveEvent(QMoveEvent* event) {
  QLineEdit::moveEvent(event);
  PlaceLabel();
}

void TLabeledEdit::keyPressEvent(QKeyEvent* event) {
  // Emitted before the base class handles the key, so a directly connected handler still sees the
  // text as it was before the keystroke.
  emit KeyDown(VirtualKeyCode(event->key()), event->modifiers());
  QLineEdit::keyPressEvent(event);
}

std::uint16_t VirtualKeyCode(int qt_key) {
  if ((qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) || (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9))
    return static_cast<std::uint16_t>(qt_key);  // VK_A..VK_Z and VK_0..VK_9 share the ASCII codes
  // Both ranges are contiguous, so an offset is enough: F5 gives 0x70 + 4 = 0x74.
  if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F24)
    return static_cast<std::uint16_t>(0x70 + (qt_key - Qt::Key_F1));
  switch (qt_key) {
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Tab:
      return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Shift:
      return 16;
    case Qt::Key_Control:
      return 17;
    case Qt::Key_Alt:
      return 18;
    case Qt::Key_Pause:
      return 19;
    case Qt::Key_CapsLock:
      return 20;
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Space:
      return 32;
    case Qt::Key_PageUp:
      return 33;
    case Qt::Key_PageDown:
      return 34;
    case Qt::Key_End:
      return 35;
    case Qt::Key_Home:
      return 36;
    case Qt::Key_Left:
      return 37;
    case Qt::Key_Up:
      return 38;
    case Qt::Key_Right:
      return 39;
    case Qt::Key_Down:
      return 40;
    case Qt::Key_Insert:
      return 45;
    case Qt::Key_Delete:
      return 46;
    default:
      return 0;
  }
}

// --- TTimer

TTimer::TTimer(QObject* parent) : QObject(parent) {
  connect(&timer_, &QTimer::timeout, this, &TTimer::Timer);
  // The flag and interval defaults make a new timer run from construction.
  Restart();
}

void TTimer::SetEnabled(bool enabled) {
  // Setting the same value again must not restart the count in progress.
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Restart();
}

void TTimer::SetInterval(int milliseconds) {
  if (milliseconds == interval_) return;
  interval_ = milliseconds;
  Restart();
}

void TTimer::Restart() {
  timer_.stop();
  // An interval of 0 or less leaves the timer stopped although Enabled() stays true; QTimer itself
  // would fire continuously at 0.
  if (enabled_ && interval_ > 0) timer_.start(interval_);
}

// --- TForm

TForm::TForm(QWidget* parent) : QWidget(parent) {}
void TForm::SetCaption(const std::string& caption) {
  setWindowTitle(FromUtf8(caption));
}
std::string TForm::Caption() const {
  return ToUtf8(windowTitle());
}

}  // namespace toolkit
