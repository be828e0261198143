// The bits of JSON that the dump writes: strings and the check that bytes are UTF-8 text.
#pragma once

#include <string>
#include <string_view>

namespace bank {

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or code points
// beyond U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// A JSON string literal, quotes included. REQUIRES: IsValidUtf8(text).
std::string JsonString(std::string_view text);

}  // namespace bank
