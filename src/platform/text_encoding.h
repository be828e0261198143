// SPDX-License-Identifier: GPL-3.0-or-later
// Text in another encoding, converted to UTF-8 as the system converts it: the code page that a
// dBase table's header states, and the encoding that a teacher names for a question source.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The bytes, in the Windows code page `code_page` (1251, 866, 936, 950, 10007 ...), as UTF-8. A
// byte that starts no character of the code page becomes U+FFFD, so the result is always valid
// UTF-8. Nothing when this system has no converter for the code page.
std::optional<std::string> CodePageToUtf8(std::string_view bytes, int code_page);

// What EncodingToUtf8 gives: the text, converted up to the first byte that starts no character
// of the encoding (a character cut off at the end included), and where that byte stands.
struct ConvertedText {
  std::string text;
  std::optional<std::size_t> bad_byte;  // nothing when every byte was converted
};

// The bytes, in the encoding `name`, as UTF-8. Names are iconv's on POSIX ("windows-1252",
// "latin1", "cp866", "koi8-r", "shift_jis" ...); on Windows, those of them that name a code page
// of the system. Nothing when the system does not know the name.
std::optional<ConvertedText> EncodingToUtf8(std::string_view bytes, const std::string& name);

}  // namespace platform
