#include "bank/stats_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "formats/text.h"

namespace bank {
std::string FormatFixed(double value, int decimals) {
  if (!std::isfinite(value)) return "-";
  char text[64];
  // As printf's "%.*f" writes it, without the cost of its general formatting.
  const auto [end, error] =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  std::string result = error == std::errc() ? std::string(text, end) : std::string();
  if (error != std::errc()) {
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    result = text;
  }
  if (result.starts_with('-') && result.find_first_not_of("-0.") == std::string::npos) {
    result.erase(0, 1);
  }
  return result;
}

std::string TextStart(std::string_view text, std::size_t max_bytes) {
  std::string start;
  bool cut = false;
  if (text.size() > max_bytes) {
    std::size_t end = max_bytes;
    while (end > 0 && formats::IsUtf8Continuation(text[end])) --end;
    text = text.substr(0, end);
    cut = true;
  }
  start.reserve(text.size() + 3);
  for (char byte : text) {
    start += byte == '\r' || byte == '\n' || byte == '\t' ? ' ' : byte;
  }
  if (cut) start += "\xE2\x80\xA6";  // …
  return start;
}

std::string HtmlEscaped(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char byte : text) {
    switch (byte) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += byte;
    }
  }
  return escaped;
}

}  // namespace bank
