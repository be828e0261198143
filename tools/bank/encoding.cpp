// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/encoding.h"

#include <cstdint>
#include <cstdio>

#include "bank/question.h"
#include "formats/utf8.h"
#include "platform/text_encoding.h"

namespace bank {
namespace {

// The source line on which byte `offset` stands (lines end at LF, CR LF or CR).
int LineOfOffset(std::string_view text, std::size_t offset) {
  int line = 1;
  for (std::size_t pos = 0; pos < offset && pos < text.size(); ++pos) {
    if (text[pos] == '\n' ||
        (text[pos] == '\r' && (pos + 1 >= text.size() || text[pos + 1] != '\n'))) {
      ++line;
    }
  }
  return line;
}

std::string HexByte(char byte) {
  char text[8];
  // Without the cast a byte such as E9 would be sign-extended where char is signed, and would no
  // longer print as two digits.
  std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned char>(byte));
  return text;
}

}  // namespace

void RequireUtf8(std::string_view text, const std::string& file) {
  const std::optional<std::size_t> bad = formats::FirstNonUtf8Byte(text);
  if (!bad) return;
  throw SourceError(file, LineOfOffset(text, *bad),
                    "the text is not UTF-8 (byte " + HexByte(text[*bad]) +
                        "); save the file as UTF-8, or name its encoding with --encoding "
                        "(for example --encoding windows-1252)");
}

bool IsKnownEncoding(const std::string& name) {
  // Converting an empty text tests the name alone: a result without a value means an unknown
  // encoding, as in ConvertToUtf8.
  return platform::EncodingToUtf8({}, name).has_value();
}

std::string ConvertToUtf8(std::string_view text, const std::string& name, const std::string& file) {
  std::optional<platform::ConvertedText> converted = platform::EncodingToUtf8(text, name);
  if (!converted) throw SourceError(file, 0, "iconv does not know the encoding " + name);
  if (const std::optional<std::size_t> bad = converted->bad_byte) {
    // bad_byte is an offset into the source, so the line and the byte are both looked up in
    // `text`, not in the converted text.
    throw SourceError(file, LineOfOffset(text, *bad),
                      "the text is not " + name + " (byte " + HexByte(text[*bad]) + ")");
  }
  return std::move(converted->text);
}

}  // namespace bank
