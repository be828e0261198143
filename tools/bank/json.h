// SPDX-License-Identifier: GPL-3.0-or-later
// The bits of JSON that the dump writes: strings and the check that bytes are UTF-8 text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bank {

// A JSON string literal, quotes included. REQUIRES: formats::IsValidUtf8(text).
std::string JsonString(std::string_view text);

// The room that writing the literal of a text of `size` bytes needs: every byte escaped as
// \u00XX, the quotes, and a word that the writer may store past the end of what it writes.
constexpr std::size_t MaxJsonStringSize(std::size_t size) {
  return 6 * size + 2 + 8;
}

// Writes JsonString(text) at out and returns the end of what it wrote. REQUIRES:
// formats::IsValidUtf8(text), and room for MaxJsonStringSize(text.size()) bytes at out.
char* WriteJsonString(char* out, std::string_view text);

// Writes JsonString(bytes) at out when the bytes are UTF-8 and returns the end of what it wrote;
// returns nullptr, having written only within the room, when they are not. One pass over the
// bytes. REQUIRES: room for MaxJsonStringSize(bytes.size()) bytes at out.
char* WriteJsonText(char* out, std::string_view bytes);

}  // namespace bank
