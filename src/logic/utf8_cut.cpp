#include "logic/utf8_cut.h"

#include "formats/text.h"

namespace app {
namespace {

// A UTF-8 character is a lead byte and at most three continuation bytes (10xxxxxx).
constexpr std::size_t kMaxContinuationBytes = 3;

}  // namespace

std::string_view CutUtf8(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return text;
  std::size_t cut = max_bytes;
  std::size_t stepped_back = 0;
  while (cut > 0 && stepped_back < kMaxContinuationBytes &&
         formats::IsUtf8Continuation(text[cut])) {
    --cut;
    ++stepped_back;
  }
  // A run of continuation bytes longer than a character can hold is not UTF-8: cut as bytes.
  if (formats::IsUtf8Continuation(text[cut])) cut = max_bytes;
  return text.substr(0, cut);
}

}  // namespace app
