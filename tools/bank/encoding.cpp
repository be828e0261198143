#include "bank/encoding.h"

#include <iconv.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "bank/question.h"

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

// An iconv conversion descriptor, closed when it goes out of scope.
class Converter {
 public:
  explicit Converter(const std::string& from) : handle_(iconv_open("UTF-8", from.c_str())) {}
  ~Converter() {
    if (IsOpen()) iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool IsOpen() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t Handle() const { return handle_; }

 private:
  iconv_t handle_;
};

}  // namespace

// Eight bytes at a time while they are ASCII or two-byte characters (the letters of European
// scripts; a character may begin in one word and end in the next), one character at a time
// where they are not.
std::optional<std::size_t> FirstNonUtf8Byte(std::string_view text) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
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
  return Converter(name).IsOpen();
}

std::string ConvertToUtf8(std::string_view text, const std::string& name, const std::string& file) {
  const Converter converter(name);
  if (!converter.IsOpen()) {
    throw SourceError(file, 0, "iconv does not know the encoding " + name);
  }
  std::string converted;
  char chunk[4096];
  char* in = const_cast<char*>(text.data());  // iconv's interface; it does not write there
  std::size_t in_left = text.size();
  while (in_left > 0) {
    char* out = chunk;
    std::size_t out_left = sizeof chunk;
    const std::size_t result = iconv(converter.Handle(), &in, &in_left, &out, &out_left);
    converted.append(chunk, static_cast<std::size_t>(out - chunk));
    if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
      const std::size_t offset = static_cast<std::size_t>(in - text.data());
      throw SourceError(file, LineOfOffset(text, offset),
                        "the text is not " + name + " (byte " + HexByte(text[offset]) + ")");
    }
  }
  return converted;
}

}  // namespace bank
