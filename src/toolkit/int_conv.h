// SPDX-License-Identifier: GPL-3.0-or-later
// The runtime's standard integer conversion of a text to a signed 32-bit number.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace toolkit {

// Blanks and tabs at the start are skipped; one '+' or '-' may follow; then an optional base
// prefix ("$", "x", "X", "0x", "0X" hexadecimal, "%" binary, "&" octal) and digits of that base
// up to the end of the text. Anything else gives 0, and so does a decimal value outside the
// signed 32-bit range. Hexadecimal, binary and octal values may use all 32 bits (the runtime
// reads $FFFFFFFF as -1); larger ones give 0.
std::int32_t StrToIntOrZero(std::string_view text);

// The same conversion, with nothing in place of the 0 of a text that is not a whole number of
// that form (an empty text, a stray character, a decimal value outside the signed 32-bit range).
std::optional<std::int32_t> TryStrToInt(std::string_view text);

}  // namespace toolkit
