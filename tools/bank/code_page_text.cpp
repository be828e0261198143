// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/code_page_text.h"

#include "formats/utf8.h"
#include "platform/text_encoding.h"

namespace bank {
namespace {

// Turns bytes in a stated code page into UTF-8: the platform's converter is tried first, and when
// it yields nothing each byte becomes the code point of the same number, so 0xE9 gives U+00E9.
std::string Latin1(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      text += c;
    } else {
      text += formats::EncodeUtf8(byte);
    }
  }
  return text;
}

}  // namespace

std::string DecodeCodePage(std::string_view bytes, int code_page) {
  if (std::optional<std::string> text = platform::CodePageToUtf8(bytes, code_page)) {
    return std::move(*text);
  }
  return Latin1(bytes);
}

}  // namespace bank
