// Byte-length cuts of UTF-8 text that never leave half a character behind.
#pragma once

#include <cstddef>
#include <string_view>

namespace app {

// The longest prefix of `text` of at most `max_bytes` bytes that does not end inside a UTF-8
// character. Bytes that are not UTF-8 (a text from another code page) are cut as plain bytes.
std::string_view CutUtf8(std::string_view text, std::size_t max_bytes);

}  // namespace app
