// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/script_characters.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "formats/utf8.h"

namespace bank {
namespace {

// One row of a conversion table: ToScript compares the decoded code point with `plain` and writes
// `form` out as UTF-8.
struct ScriptForm {
  char32_t plain;
  char32_t form;
};

// The hyphen and the minus sign share one raised form. A character without a row, such as q or C,
// is reported as missing. The search is linear, so the order of the rows is free.
constexpr ScriptForm kSuperscripts[] = {
    {U'0', U'⁰'}, {U'1', U'¹'}, {U'2', U'²'}, {U'3', U'³'}, {U'4', U'⁴'}, {U'5', U'⁵'},
    {U'6', U'⁶'}, {U'7', U'⁷'}, {U'8', U'⁸'}, {U'9', U'⁹'}, {U'+', U'⁺'}, {U'-', U'⁻'},
    {U'−', U'⁻'}, {U'=', U'⁼'}, {U'(', U'⁽'}, {U')', U'⁾'}, {U'a', U'ᵃ'}, {U'b', U'ᵇ'},
    {U'c', U'ᶜ'}, {U'd', U'ᵈ'}, {U'e', U'ᵉ'}, {U'f', U'ᶠ'}, {U'g', U'ᵍ'}, {U'h', U'ʰ'},
    {U'i', U'ⁱ'}, {U'j', U'ʲ'}, {U'k', U'ᵏ'}, {U'l', U'ˡ'}, {U'm', U'ᵐ'}, {U'n', U'ⁿ'},
    {U'o', U'ᵒ'}, {U'p', U'ᵖ'}, {U'r', U'ʳ'}, {U's', U'ˢ'}, {U't', U'ᵗ'}, {U'u', U'ᵘ'},
    {U'v', U'ᵛ'}, {U'w', U'ʷ'}, {U'x', U'ˣ'}, {U'y', U'ʸ'}, {U'z', U'ᶻ'}, {U'A', U'ᴬ'},
    {U'B', U'ᴮ'}, {U'D', U'ᴰ'}, {U'E', U'ᴱ'}, {U'G', U'ᴳ'}, {U'H', U'ᴴ'}, {U'I', U'ᴵ'},
    {U'J', U'ᴶ'}, {U'K', U'ᴷ'}, {U'L', U'ᴸ'}, {U'M', U'ᴹ'}, {U'N', U'ᴺ'}, {U'O', U'ᴼ'},
    {U'P', U'ᴾ'}, {U'R', U'ᴿ'}, {U'T', U'ᵀ'}, {U'U', U'ᵁ'}, {U'V', U'ⱽ'}, {U'W', U'ᵂ'},
};

// Has fewer letters than the table above: no capitals, and no b, c or d among the small ones.
constexpr ScriptForm kSubscripts[] = {
    {U'0', U'₀'}, {U'1', U'₁'}, {U'2', U'₂'}, {U'3', U'₃'}, {U'4', U'₄'}, {U'5', U'₅'},
    {U'6', U'₆'}, {U'7', U'₇'}, {U'8', U'₈'}, {U'9', U'₉'}, {U'+', U'₊'}, {U'-', U'₋'},
    {U'−', U'₋'}, {U'=', U'₌'}, {U'(', U'₍'}, {U')', U'₎'}, {U'a', U'ₐ'}, {U'e', U'ₑ'},
    {U'h', U'ₕ'}, {U'i', U'ᵢ'}, {U'j', U'ⱼ'}, {U'k', U'ₖ'}, {U'l', U'ₗ'}, {U'm', U'ₘ'},
    {U'n', U'ₙ'}, {U'o', U'ₒ'}, {U'p', U'ₚ'}, {U'r', U'ᵣ'}, {U's', U'ₛ'}, {U't', U'ₜ'},
    {U'u', U'ᵤ'}, {U'v', U'ᵥ'}, {U'x', U'ₓ'}, {U'ə', U'ₔ'},
};

}  // namespace

// Converts one character at a time and goes on after a failure, so `text` is complete only when
// `missing` is empty. "x2q" as superscript gives the text "ˣ²" and the missing "q".
ScriptText ToScript(std::string_view text, Script script) {
  const auto* first =
      script == Script::kSubscript ? std::begin(kSubscripts) : std::begin(kSuperscripts);
  const auto* last = script == Script::kSubscript ? std::end(kSubscripts) : std::end(kSuperscripts);
  ScriptText converted;
  for (std::size_t pos = 0; pos < text.size();) {
    const auto code_point = formats::DecodeUtf8At(text, pos);
    // A byte that does not decode is stepped over alone, so the loop still moves forward.
    const std::size_t length = code_point ? code_point->second : 1;
    const std::string_view character = text.substr(pos, length);
    pos += length;
    // Neither table has a row for the blank, which would otherwise count as missing.
    if (character == " ") {
      converted.text += ' ';
      continue;
    }
    // `last` stands for both "no row" and "not decodable", so code_point is not dereferenced when
    // it is empty.
    const auto* form = code_point ? std::find_if(first, last,
                                                 [&](const ScriptForm& entry) {
                                                   return entry.plain == code_point->first;
                                                 })
                                  : last;
    if (form == last) {
      if (converted.missing.empty()) converted.missing = character;
      continue;
    }
    converted.text += formats::EncodeUtf8(form->form);
  }
  return converted;
}

}  // namespace bank
