// Base64 encoding for the build without Qt.
#include "bank/base64.h"

namespace bank {

std::string EncodeBase64(std::string_view bytes) {
  constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
  std::size_t at = 0;
  for (; bytes.size() - at >= 3; at += 3) {
    const unsigned group = byte(at) << 16 | byte(at + 1) << 8 | byte(at + 2);
    for (const int shift : {18, 12, 6, 0}) text += kAlphabet[(group >> shift) & 0x3F];
  }
  // One or two bytes left: two or three characters, and padding to four.
  if (const std::size_t left = bytes.size() - at; left > 0) {
    const unsigned group = byte(at) << 16 | (left == 2 ? byte(at + 1) << 8 : 0u);
    text += kAlphabet[(group >> 18) & 0x3F];
    text += kAlphabet[(group >> 12) & 0x3F];
    text += left == 2 ? kAlphabet[(group >> 6) & 0x3F] : '=';
    text += '=';
  }
  return text;
}

}  // namespace bank
