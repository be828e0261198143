// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/stats_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "formats/utf8.h"

namespace bank {
namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";              // …
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD

// What a text becomes in the page or a cell.
struct Escaping {
  bool html = false;    // & < > " ' as character references, and a byte that belongs to no UTF-8
                        // character (a file name in another code page, say) as U+FFFD, so that
                        // the page stays UTF-8
  bool blanks = false;  // line breaks and tabs as blanks
};

void AppendEscaped(std::string& out, std::string_view text, Escaping escaping) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char byte = text[i];
    if (escaping.blanks && (byte == '\r' || byte == '\n' || byte == '\t')) {
      out += ' ';
      continue;
    }
    if (!escaping.html) {
      out += byte;
      continue;
    }
    switch (byte) {
      case '&':
        out += "&amp;";
        continue;
      case '<':
        out += "&lt;";
        continue;
      case '>':
        out += "&gt;";
        continue;
      case '"':
        out += "&quot;";
        continue;
      case '\'':
        out += "&#39;";
        continue;
      default:
        break;
    }
    const std::size_t length = formats::Utf8CharacterLength(text, i);
    if (length == 0) {
      out += kReplacementCharacter;
      continue;
    }
    out.append(text.substr(i, length));
    i += length - 1;
  }
}

// Appends the start of `text`, escaped, and "…" where it is cut: all of it, or its first
// `max_bytes` bytes less a UTF-8 character cut in two.
void AppendTextStart(std::string& out, std::string_view text, std::size_t max_bytes,
                     Escaping escaping) {
  const std::string_view part = formats::CutUtf8(text, max_bytes);
  AppendEscaped(out, part, escaping);
  if (part.size() < text.size()) out.append(kEllipsis);
}

}  // namespace

std::string FormatFixed(double value, int decimals) {
  if (!std::isfinite(value)) return "-";
  // std::to_chars writes what printf's "%.*f" writes: the exact value rounded, a tie to the even
  // digit. Where its buffer is too small for the digits, printf's are cut to it.
  char text[kNumberCapacity];
  std::string written;
  const auto [end, error] =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  if (error == std::errc()) {
    written.assign(text, end);
  } else {
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    written = text;
  }
  // A negative value rounded to zero is written without its sign.
  if (written.starts_with('-') && written.find_first_not_of("-0.") == std::string::npos) {
    written.erase(0, 1);
  }
  return written;
}

std::string PercentText(double value) {
  return FormatFixed(value, 1) + "%";
}

std::string IntegerText(std::int64_t value) {
  return std::to_string(value);
}

std::string TextStart(std::string_view text, std::size_t max_bytes) {
  std::string start;
  AppendTextStart(start, text, max_bytes, {.html = false, .blanks = true});
  return start;
}

std::string HtmlEscaped(std::string_view text) {
  std::string escaped;
  AppendHtmlEscaped(escaped, text);
  return escaped;
}

void AppendHtmlEscaped(std::string& out, std::string_view text) {
  AppendEscaped(out, text, {.html = true, .blanks = false});
}

void AppendHtmlTextStart(std::string& out, std::string_view text, std::size_t max_bytes) {
  AppendTextStart(out, text, max_bytes, {.html = true, .blanks = true});
}

}  // namespace bank
