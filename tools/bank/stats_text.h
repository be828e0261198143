// Small text helpers of the statistics page and table: fixed decimals, the start of a question's
// text, HTML escaping. The page is written piece by piece into one string: the Append forms
// add to it in place, without a temporary string for every piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace bank {

// A number written into a buffer of its own, for appending without a string on the heap. Its
// text lives as long as it does: a temporary one, to the end of the expression that made it.
class NumberText {
 public:
  operator std::string_view() const { return {text_, size_}; }

 private:
  friend NumberText FixedText(double value, int decimals);
  friend NumberText PercentText(double value);
  friend NumberText IntegerText(std::int64_t value);
  // Enough for a percentage, a coordinate or a count; a larger number is cut, as printf's
  // "%.*f" into a buffer of this size would cut it. One byte more for a "%" sign.
  static constexpr std::size_t kCapacity = 64;
  char text_[kCapacity + 1];
  std::size_t size_ = 0;
};

// `value` with `decimals` digits after a "." point, whatever the locale; "-0.0" is written "0.0",
// and a value that is no number "-".
NumberText FixedText(double value, int decimals);
std::string FormatFixed(double value, int decimals);

// `value` with one decimal and a "%" sign.
NumberText PercentText(double value);

// In decimal digits.
NumberText IntegerText(std::int64_t value);

// The start of a text for a table cell: line breaks and tabs become blanks, and a text longer
// than `max_bytes` is cut (never inside a UTF-8 character) and ends with "…".
inline constexpr std::size_t kTextStartBytes = 80;
std::string TextStart(std::string_view text, std::size_t max_bytes = kTextStartBytes);

// The text with & < > " ' written as character references, and a byte that belongs to no UTF-8
// character as U+FFFD.
std::string HtmlEscaped(std::string_view text);
void AppendHtmlEscaped(std::string& out, std::string_view text);

// HtmlEscaped(TextStart(text, max_bytes)), in one pass.
void AppendHtmlTextStart(std::string& out, std::string_view text,
                         std::size_t max_bytes = kTextStartBytes);

// Pieces of Append that are written as they are appended: a text HTML-escaped, and the start of
// a text HTML-escaped. They refer to the text, which must outlive them.
struct Escaped {
  explicit Escaped(std::string_view text) : text(text) {}
  std::string_view text;
};
struct EscapedStart {
  explicit EscapedStart(std::string_view text, std::size_t max_bytes = kTextStartBytes)
      : text(text), max_bytes(max_bytes) {}
  std::string_view text;
  std::size_t max_bytes;
};

inline void AppendPiece(std::string& out, std::string_view piece) {
  out.append(piece);
}
inline void AppendPiece(std::string& out, const Escaped& piece) {
  AppendHtmlEscaped(out, piece.text);
}
inline void AppendPiece(std::string& out, const EscapedStart& piece) {
  AppendHtmlTextStart(out, piece.text, piece.max_bytes);
}

// Appends the pieces one after the other: texts (anything a std::string_view is made from),
// NumberText, Escaped and EscapedStart.
template <typename... Pieces>
void Append(std::string& out, const Pieces&... pieces) {
  (AppendPiece(out, pieces), ...);
}

}  // namespace bank
