#include "bank/code_page_text.h"

#include <iconv.h>

#include <cerrno>
#include <string>

namespace bank {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// The converter's name of a Windows code page: "CP<n>" for the DOS and Windows code pages,
// the Macintosh ones by their names.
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

std::string Latin1(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      text += c;
    } else {
      text += static_cast<char>(0xC0 | (byte >> 6));
      text += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return text;
}

// One conversion descriptor, closed on every path.
class Converter {
 public:
  explicit Converter(int code_page)
      : descriptor_(iconv_open("UTF-8", ConverterName(code_page).c_str())) {}
  ~Converter() {
    if (Usable()) iconv_close(descriptor_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool Usable() const { return descriptor_ != reinterpret_cast<iconv_t>(-1); }

  std::string Convert(std::string_view bytes) {
    std::string text;
    char* in = const_cast<char*>(bytes.data());
    std::size_t in_left = bytes.size();
    char buffer[256];
    while (in_left > 0) {
      char* out = buffer;
      std::size_t out_left = sizeof buffer;
      const std::size_t result = iconv(descriptor_, &in, &in_left, &out, &out_left);
      text.append(buffer, static_cast<std::size_t>(out - buffer));
      if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
      // EILSEQ or EINVAL (a character cut off at the end): one byte stands for nothing.
      text += kReplacementCharacter;
      ++in;
      --in_left;
      iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
    }
    return text;
  }

 private:
  iconv_t descriptor_;
};

}  // namespace

std::string DecodeCodePage(std::string_view bytes, int code_page) {
  if (code_page == 0) return Latin1(bytes);
  Converter converter(code_page);
  if (!converter.Usable()) return Latin1(bytes);
  return converter.Convert(bytes);
}

}  // namespace bank
