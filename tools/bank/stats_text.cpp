#include "bank/stats_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "formats/utf8.h"

namespace bank {
namespace {

// What each byte becomes, by its value; empty for a byte that stays as it is. A table, so that
// the many bytes that stay cost one look-up each.
using ByteReplacements = std::array<std::string_view, 256>;

constexpr ByteReplacements Replacements(bool html_references, bool blanks) {
  ByteReplacements replacements{};
  const auto at = [&replacements](char byte) -> std::string_view& {
    return replacements[static_cast<unsigned char>(byte)];
  };
  if (html_references) {
    at('&') = "&amp;";
    at('<') = "&lt;";
    at('>') = "&gt;";
    at('"') = "&quot;";
    at('\'') = "&#39;";
  }
  if (blanks) at('\r') = at('\n') = at('\t') = " ";
  return replacements;
}

// HTML text or an attribute value.
constexpr ByteReplacements kHtmlReferences = Replacements(true, false);
// The start of a text for a cell: line breaks and tabs become blanks.
constexpr ByteReplacements kBlanks = Replacements(false, true);
constexpr ByteReplacements kHtmlReferencesAndBlanks = Replacements(true, true);

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD

// Appends `text` with its bytes replaced as `replacements` says; the runs of bytes between the
// replaced ones are copied whole. With `valid_utf8`, a byte that belongs to no UTF-8 character
// (a file name in another code page, say) becomes U+FFFD, so that the page stays UTF-8.
void AppendReplaced(std::string& out, std::string_view text, const ByteReplacements& replacements,
                    bool valid_utf8) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::string_view replaced = replacements[static_cast<unsigned char>(text[i])];
    if (valid_utf8 && static_cast<unsigned char>(text[i]) >= 0x80) {
      const std::size_t size = formats::Utf8CharacterLength(text, i);
      if (size > 0) {
        i += size - 1;
        continue;
      }
      replaced = kReplacementCharacter;
    }
    if (replaced.empty()) continue;
    out.append(text.substr(run, i - run));
    out.append(replaced);
    run = i + 1;
  }
  out.append(text.substr(run));
}

// printf's "%.*f" writes the exact binary value rounded to `decimals` digits, a tie to the even
// digit; std::to_chars too, at a cost a page of a few thousand numbers notices. The same digits
// come from rounding value × 10^decimals to an integer: multiplied by an exact power of ten, the
// value is rounded to the nearest double, and rounding keeps the order of numbers, so a product
// other than a half lies on the same side of it as the exact product. A half can be a tie or the
// rounding of a product beside it: there to_chars decides.
constexpr double kExactPowersOfTen[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
// Up to here every half is a double, and the digits are few.
constexpr double kMaxScaled = 1099511627776.0;  // 2^40

// Writes `value` as "%.*f" would, where the rounded product decides, and returns the size
// written (a few bytes); 0 where it does not decide. A value rounded to zero has no sign.
std::size_t WriteRoundedFixed(double value, int decimals, char* text, char* text_end) {
  if (decimals < 0 || decimals >= static_cast<int>(std::size(kExactPowersOfTen))) return 0;
  const double power = kExactPowersOfTen[decimals];
  const double scaled = std::abs(value) * power;
  if (!(scaled < kMaxScaled)) return 0;
  const double whole = std::floor(scaled);
  const double fraction = scaled - whole;
  if (fraction == 0.5) return 0;
  const auto rounded = static_cast<std::uint64_t>(fraction > 0.5 ? whole + 1 : whole);
  // Divided by ten a digit at a time: a division by a constant is a multiplication.
  std::uint64_t integer_part = rounded;
  for (int i = 0; i < decimals; ++i) integer_part /= 10;
  std::uint64_t decimal_part = rounded - integer_part * static_cast<std::uint64_t>(power);
  char* out = text;
  if (value < 0 && rounded != 0) *out++ = '-';
  out = std::to_chars(out, text_end, integer_part).ptr;
  if (decimals > 0) {
    *out++ = '.';
    // The decimals, zeros in front included, from the last one back.
    for (char* digit = out + decimals - 1; digit >= out; --digit) {
      *digit = static_cast<char>('0' + decimal_part % 10);
      decimal_part /= 10;
    }
    out += decimals;
  }
  return static_cast<std::size_t>(out - text);
}

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // …

// The part of `text` that a text start shows: all of it, or its first `max_bytes` bytes less a
// UTF-8 character cut in two.
std::string_view TextStartPart(std::string_view text, std::size_t max_bytes) {
  return formats::CutUtf8(text, max_bytes);
}

// Appends the start of `text` (see TextStartPart), its bytes replaced as `replacements` says, and
// "…" where it is cut.
void AppendTextStart(std::string& out, std::string_view text, std::size_t max_bytes,
                     const ByteReplacements& replacements) {
  const std::string_view part = TextStartPart(text, max_bytes);
  AppendReplaced(out, part, replacements, &replacements != &kBlanks);
  if (part.size() < text.size()) out.append(kEllipsis);
}

}  // namespace

NumberText FixedText(double value, int decimals) {
  NumberText number;
  char* const text = number.text_;
  if (!std::isfinite(value)) {
    text[0] = '-';
    number.size_ = 1;
    return number;
  }
  number.size_ = WriteRoundedFixed(value, decimals, text, text + NumberText::kCapacity);
  if (number.size_ > 0) return number;
  // As printf's "%.*f" writes it, without the cost of its general formatting.
  const auto [end, error] =
      std::to_chars(text, text + NumberText::kCapacity, value, std::chars_format::fixed, decimals);
  if (error == std::errc()) {
    number.size_ = static_cast<std::size_t>(end - text);
  } else {
    std::snprintf(text, NumberText::kCapacity, "%.*f", decimals, value);
    number.size_ = std::strlen(text);
  }
  const std::string_view written(text, number.size_);
  if (written.starts_with('-') && written.find_first_not_of("-0.") == std::string_view::npos) {
    // A negative value rounded to zero.
    std::memmove(text, text + 1, --number.size_);
  }
  return number;
}

std::string FormatFixed(double value, int decimals) {
  return std::string(std::string_view(FixedText(value, decimals)));
}

NumberText PercentText(double value) {
  NumberText number = FixedText(value, 1);
  number.text_[number.size_++] = '%';
  return number;
}

NumberText IntegerText(std::int64_t value) {
  NumberText number;
  // 20 digits and a sign at most: to_chars cannot fail here.
  const auto result = std::to_chars(number.text_, number.text_ + NumberText::kCapacity, value);
  number.size_ = static_cast<std::size_t>(result.ptr - number.text_);
  return number;
}

std::string TextStart(std::string_view text, std::size_t max_bytes) {
  std::string start;
  start.reserve(std::min(text.size(), max_bytes) + kEllipsis.size());
  AppendTextStart(start, text, max_bytes, kBlanks);
  return start;
}

std::string HtmlEscaped(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  AppendHtmlEscaped(escaped, text);
  return escaped;
}

void AppendHtmlEscaped(std::string& out, std::string_view text) {
  AppendReplaced(out, text, kHtmlReferences, true);
}

void AppendHtmlTextStart(std::string& out, std::string_view text, std::size_t max_bytes) {
  AppendTextStart(out, text, max_bytes, kHtmlReferencesAndBlanks);
}

}  // namespace bank
