#include "bank/encoding.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "bank/question.h"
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
  std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned char>(byte));
  return text;
}

}  // namespace

// Eight bytes at a time while they are ASCII or two-byte characters (the letters of European
// scripts; a character may begin in one word and end in the next), one character at a time
// where they are not.
std::optional<std::size_t> FirstNonUtf8Byte(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::uint64_t open_lead = 0;  // bit 7 set: the word before ended with a lead byte
    std::uint64_t high = 0;       // of the word that stopped the run; 0 at the end of the text
    while (text.size() - pos >= sizeof(std::uint64_t)) {
      const std::uint64_t word = EightBytesAt(text.data() + pos);
      high = word & kHighBits;
      const auto [leads, continuations] = TwoBytePartsOf(word, high);
      if ((leads | continuations) != high || ((leads << 8) | open_lead) != continuations) break;
      open_lead = leads >> 56;
      pos += sizeof(std::uint64_t);
      high = 0;
    }
    if (open_lead != 0) {
      --pos;  // back to the character that the word before began
    } else if (high != 0) {
      pos += static_cast<std::size_t>(std::countr_zero(high)) / 8;  // the ASCII before it
    }
    if (pos == text.size()) break;
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const std::size_t length = Utf8CharacterLength(text, pos);
    if (length == 0) return pos;
    pos += length;
  }
  return std::nullopt;
}

void RequireUtf8(std::string_view text, const std::string& file) {
  const std::optional<std::size_t> bad = FirstNonUtf8Byte(text);
  if (!bad) return;
  throw SourceError(file, LineOfOffset(text, *bad),
                    "the text is not UTF-8 (byte " + HexByte(text[*bad]) +
                        "); save the file as UTF-8, or name its encoding with --encoding "
                        "(for example --encoding windows-1252)");
}

bool IsKnownEncoding(const std::string& name) {
  return platform::EncodingToUtf8({}, name).has_value();
}

std::string ConvertToUtf8(std::string_view text, const std::string& name, const std::string& file) {
  std::optional<platform::ConvertedText> converted = platform::EncodingToUtf8(text, name);
  if (!converted) throw SourceError(file, 0, "iconv does not know the encoding " + name);
  if (const std::optional<std::size_t> bad = converted->bad_byte) {
    throw SourceError(file, LineOfOffset(text, *bad),
                      "the text is not " + name + " (byte " + HexByte(text[*bad]) + ")");
  }
  return std::move(converted->text);
}

}  // namespace bank
