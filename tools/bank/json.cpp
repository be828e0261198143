// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/json.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "bank/encoding.h"
#include "formats/utf8.h"

namespace bank {
namespace {

// The writer looks at eight bytes at a time: a word of plain printable ASCII is stored whole,
// and only the bytes that need work (an escape, or a character of more than one byte to check)
// are taken one by one.
constexpr std::size_t kWord = sizeof(std::uint64_t);

// The bytes of a word (their high bits given) that may belong to a two-byte UTF-8 character:
// lead bytes C2 to DF and continuation bytes 80 to BF, each marked by its high bit. Most
// characters of European scripts have two bytes.
struct TwoByteParts {
  std::uint64_t leads = 0;
  std::uint64_t continuations = 0;
};
inline TwoByteParts TwoBytePartsOf(std::uint64_t word, std::uint64_t high) {
  const std::uint64_t bit6 = (word << 1) & kHighBits;  // each byte's bit 6, moved to bit 7
  const std::uint64_t bit5 = (word << 2) & kHighBits;
  // C0 and C1 would be overlong: bits 1 to 4 must not all be zero.
  const std::uint64_t not_overlong = ((word & (kEveryByte * 0x1E)) + kEveryByte * 0x7F) & kHighBits;
  return {high & bit6 & ~bit5 & not_overlong, high & ~bit6};
}

// Whether the bytes of the word beyond ASCII (their high bits given) are all two-byte UTF-8
// characters that lie wholly within the word.
inline bool OnlyWholeTwoByteCharacters(std::uint64_t word, std::uint64_t high) {
  const auto [leads, continuations] = TwoBytePartsOf(word, high);
  return (leads | continuations) == high && (leads << 8) == continuations && (leads >> 56) == 0;
}

// The high bit of each byte of the word that is below 0x20, a quote or a backslash. Only the
// lowest one set is sure to be exact (a borrow runs upward), and only it is used; none set is
// exact too.
std::uint64_t BytesToEscape(std::uint64_t word) {
  const std::uint64_t quote = word ^ (kEveryByte * '"');
  const std::uint64_t backslash = word ^ (kEveryByte * '\\');
  const std::uint64_t below_space = (word - kEveryByte * 0x20) & ~word;
  const std::uint64_t zero_quote = (quote - kEveryByte) & ~quote;
  const std::uint64_t zero_backslash = (backslash - kEveryByte) & ~backslash;
  return (below_space | zero_quote | zero_backslash) & kHighBits;
}

bool NeedsWork(unsigned char byte, bool validate) {
  return byte < 0x20 || byte == '"' || byte == '\\' || (validate && byte >= 0x80);
}

// The escape of a byte: its text padded to a word (stored whole), and its length; 0 for a byte
// written as it is.
struct Escape {
  std::array<char, kWord> text{};
  std::size_t length = 0;
};

constexpr std::array<Escape, 128> MakeEscapes() {
  constexpr std::string_view kHexDigits = "0123456789abcdef";
  std::array<Escape, 128> escapes{};
  for (std::size_t c = 0; c < 0x20; ++c) {
    escapes[c] = {{'\\', 'u', '0', '0', kHexDigits[c >> 4], kHexDigits[c & 0xF]}, 6};
  }
  escapes['\n'] = {{'\\', 'n'}, 2};
  escapes['\r'] = {{'\\', 'r'}, 2};
  escapes['\t'] = {{'\\', 't'}, 2};
  escapes['"'] = {{'\\', '"'}, 2};
  escapes['\\'] = {{'\\', '\\'}, 2};
  return escapes;
}
constexpr std::array<Escape, 128> kEscapes = MakeEscapes();

// The literal of text at out; with validate, nullptr at the first byte that is not UTF-8.
// Whole words are stored past the end of what is written; MaxJsonStringSize leaves room for
// them: at most 6 bytes are written per byte read, and a store reaches at most a word ahead.
char* WriteLiteral(char* out, std::string_view text, bool validate) {
  *out++ = '"';
  std::size_t at = 0;
  while (at < text.size()) {
    if (text.size() - at >= kWord) {
      const std::uint64_t word = EightBytesAt(text.data() + at);
      std::memcpy(out, text.data() + at, kWord);
      const std::uint64_t to_escape = BytesToEscape(word);
      const std::uint64_t high = word & kHighBits;
      if (to_escape == 0 && (high == 0 || !validate || OnlyWholeTwoByteCharacters(word, high))) {
        out += kWord;
        at += kWord;
        continue;
      }
      const std::uint64_t needing_work = to_escape | (validate ? high : 0);
      const auto plain = static_cast<std::size_t>(std::countr_zero(needing_work)) / 8;
      out += plain;
      at += plain;
    } else if (!NeedsWork(static_cast<unsigned char>(text[at]), validate)) {
      *out++ = text[at++];
      continue;
    }
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      std::memcpy(out, kEscapes[byte].text.data(), kWord);
      out += kEscapes[byte].length;
      ++at;
      continue;
    }
    const std::size_t length = validate ? formats::Utf8CharacterLength(text, at) : 1;
    if (length == 0) return nullptr;
    for (std::size_t i = 0; i < length; ++i) *out++ = text[at++];
  }
  *out++ = '"';
  return out;
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string literal(MaxJsonStringSize(text.size()), '\0');
  literal.resize(static_cast<std::size_t>(WriteJsonString(literal.data(), text) - literal.data()));
  return literal;
}

char* WriteJsonString(char* out, std::string_view text) {
  return WriteLiteral(out, text, false);
}

char* WriteJsonText(char* out, std::string_view bytes) {
  return WriteLiteral(out, bytes, true);
}

}  // namespace bank
