// Small text helpers of the statistics page and table: fixed decimals, the start of a question's
// text, HTML escaping.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bank {

// `value` with `decimals` digits after a "." point, whatever the locale; "-0.0" is written "0.0".
std::string FormatFixed(double value, int decimals);

// The start of a text for a table cell: line breaks and tabs become blanks, and a text longer
// than `max_bytes` is cut (never inside a UTF-8 character) and ends with "…".
std::string TextStart(std::string_view text, std::size_t max_bytes = 80);

// The text with & < > " ' written as character references.
std::string HtmlEscaped(std::string_view text);

}  // namespace bank
