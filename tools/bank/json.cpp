#include "bank/json.h"

#include <cstdint>

#include "bank/encoding.h"

namespace bank {

bool IsValidUtf8(std::string_view bytes) {
  return !FirstNonUtf8Byte(bytes).has_value();
}

std::string JsonString(std::string_view text) {
  constexpr std::string_view kHexDigits = "0123456789abcdef";
  std::string literal = "\"";
  for (char c : text) {
    switch (c) {
      case '"':
        literal += "\\\"";
        break;
      case '\\':
        literal += "\\\\";
        break;
      case '\n':
        literal += "\\n";
        break;
      case '\r':
        literal += "\\r";
        break;
      case '\t':
        literal += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          literal += "\\u00";
          literal += kHexDigits[(c >> 4) & 0xF];
          literal += kHexDigits[c & 0xF];
        } else {
          literal += c;
        }
    }
  }
  literal += '"';
  return literal;
}

}  // namespace bank
