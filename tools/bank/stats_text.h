// SPDX-License-Identifier: GPL-3.0-or-later
// Small text helpers of the statistics page and table: fixed decimals, the start of a question's
// text, HTML escaping. The page is written piece by piece into one string: the Append forms
// add to it in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace bank {

// Numbers written longer than this are cut, as printf's "%.*f" into a buffer of this size would
// cut them: a percentage, a coordinate or a count is far shorter.
inline constexpr std::size_t kNumberCapacity = 64;

// `value` with `decimals` digits after a "." point, whatever the locale; "-0.0" is written "0.0",
// and a value that is no number "-".
std::string FormatFixed(double value, int decimals);

// `value` with one decimal and a "%" sign.
std::string PercentText(double value);

// In decimal digits.
std::string IntegerText(std::int64_t value);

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
// Escaped and EscapedStart.
template <typename... Pieces>
void Append(std::string& out, const Pieces&... pieces) {
  (AppendPiece(out, pieces), ...);
}

}  // namespace bank
