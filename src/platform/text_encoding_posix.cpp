// SPDX-License-Identifier: GPL-3.0-or-later
#include <iconv.h>

#include <cerrno>

#include "platform/text_encoding.h"

namespace platform {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// iconv's name of a Windows code page: "CP<n>" for the DOS and Windows code pages, the
// Macintosh ones by their names.
std::string ConverterName(int code_page) {
  switch (code_page) {
    case 10000:
      return "MACINTOSH";
    case 10007:
      return "MAC-CYRILLIC";
    case 10029:
      return "MAC-CENTRALEUROPE";
    default:
      return "CP" + std::to_string(code_page);
  }
}

// One conversion descriptor to UTF-8, closed on every path.
class Converter {
 public:
  explicit Converter(const std::string& from) : descriptor_(iconv_open("UTF-8", from.c_str())) {}
  ~Converter() {
    if (Usable()) iconv_close(descriptor_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool Usable() const { return descriptor_ != reinterpret_cast<iconv_t>(-1); }

  // With `replace`, a byte that starts no character becomes U+FFFD and the conversion goes on;
  // else it stops there.
  ConvertedText Convert(std::string_view bytes, bool replace) {
    ConvertedText converted;
    char* in = const_cast<char*>(bytes.data());  // iconv's interface; it does not write there
    std::size_t in_left = bytes.size();
    char buffer[4096];
    while (in_left > 0) {
      char* out = buffer;
      std::size_t out_left = sizeof buffer;
      const std::size_t result = iconv(descriptor_, &in, &in_left, &out, &out_left);
      converted.text.append(buffer, static_cast<std::size_t>(out - buffer));
      if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
      // EILSEQ or EINVAL (a character cut off at the end).
      if (!replace) {
        converted.bad_byte = static_cast<std::size_t>(in - bytes.data());
        break;
      }
      converted.text += kReplacementCharacter;
      ++in;
      --in_left;
      iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
    }
    return converted;
  }

 private:
  iconv_t descriptor_;
};

}  // namespace

std::optional<std::string> CodePageToUtf8(std::string_view bytes, int code_page) {
  if (code_page <= 0) return std::nullopt;
  Converter converter(ConverterName(code_page));
  if (!converter.Usable()) return std::nullopt;
  return converter.Convert(bytes, true).text;
}

std::optional<ConvertedText> EncodingToUtf8(std::string_view bytes, const std::string& name) {
  Converter converter(name);
  if (!converter.Usable()) return std::nullopt;
  return converter.Convert(bytes, false);
}

}  // namespace platform
