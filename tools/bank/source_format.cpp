// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/source_format.h"

#include "bank/aiken.h"
#include "bank/gift.h"
#include "bank/source_text.h"

namespace bank {
namespace {

// Picks one of three question source formats from a name, a path's extension or the text itself,
// and hands a text to the parser of a given format. The lookups return nothing when they cannot
// decide, which leaves the choice to the caller. Recognition by content goes line by line: leading
// blanks are dropped, the line is tried as an Aiken key and then as GIFT, and the two counts
// decide. ParseSource recognises nothing itself, so the format must be settled before it is
// called.
std::string_view TrimmedLine(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  return first == std::string_view::npos ? std::string_view() : line.substr(first);
}

// Letter case is ignored and blanks may stand before the colon: "answer : B" is a key, while
// "ANSWERS: B" is not, as its rest starts with 'S'.
bool IsAikenAnswerKey(std::string_view line) {
  constexpr std::string_view kKeyword = "ANSWER";
  if (line.size() < kKeyword.size()) return false;
  for (std::size_t i = 0; i < kKeyword.size(); ++i) {
    const char c = line[i];
    if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != kKeyword[i]) {
      return false;
    }
  }
  const std::string_view rest = TrimmedLine(line.substr(kKeyword.size()));
  return rest.starts_with(':');
}

// A line that opens a GIFT answer block (an unescaped {) or starts with a ::title::.
bool IsGiftLine(std::string_view line) {
  if (line.starts_with("::") || line.starts_with("$CATEGORY:")) return true;
  for (std::size_t pos = 0; pos < line.size(); ++pos) {
    // The character after a backslash is skipped, so "\{" opens nothing, but in "\\{" the first
    // backslash uses up the second and the brace counts.
    if (line[pos] == '\\') {
      ++pos;
    } else if (line[pos] == '{') {
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<SourceFormat> SourceFormatNamed(std::string_view name) {
  if (name == "gift") return SourceFormat::kGift;
  if (name == "moodle" || name == "xml") return SourceFormat::kMoodleXml;
  if (name == "aiken") return SourceFormat::kAiken;
  return std::nullopt;
}

std::string_view SourceFormatTitle(SourceFormat format) {
  switch (format) {
    case SourceFormat::kGift:
      return "GIFT";
    case SourceFormat::kMoodleXml:
      return "Moodle XML";
    case SourceFormat::kAiken:
      return "Aiken";
  }
  return {};
}

// Only the last extension counts, with ASCII capitals lowered: "quiz.old.XML" is looked up as
// ".xml".
std::optional<SourceFormat> SourceFormatOfPath(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (extension == ".gift") return SourceFormat::kGift;
  if (extension == ".xml") return SourceFormat::kMoodleXml;
  if (extension == ".aiken") return SourceFormat::kAiken;
  return std::nullopt;
}

std::optional<RecognisedFormat> SourceFormatOfText(std::string_view text) {
  // The mark has to go first, or it would be the first character that is not blank and hide a '<'
  // behind it.
  text = WithoutByteOrderMark(text);
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first != std::string_view::npos && text[first] == '<') {
    return RecognisedFormat{SourceFormat::kMoodleXml, {}};
  }
  int gift_lines = 0;
  int aiken_keys = 0;
  for (const SourceLine& line : SplitLines(text)) {
    const std::string_view trimmed = TrimmedLine(line.text);
    if (trimmed.starts_with("//")) continue;
    // The key test comes first, so a line such as "ANSWER: {" counts once, for Aiken.
    if (IsAikenAnswerKey(trimmed)) {
      ++aiken_keys;
    } else if (IsGiftLine(trimmed)) {
      ++gift_lines;
    }
  }
  if (gift_lines == 0 && aiken_keys == 0) return std::nullopt;
  // A tie goes to GIFT: two lines of each kind give kGift, with the doubt filled in below.
  RecognisedFormat recognised{gift_lines >= aiken_keys ? SourceFormat::kGift : SourceFormat::kAiken,
                              {}};
  if (gift_lines > 0 && aiken_keys > 0) {
    recognised.doubt = std::to_string(gift_lines) + " line" + (gift_lines == 1 ? "" : "s") +
                       " with GIFT answer blocks or titles and " + std::to_string(aiken_keys) +
                       " Aiken ANSWER: line" + (aiken_keys == 1 ? "" : "s");
  }
  return recognised;
}

ParsedSource ParseSource(SourceFormat format, std::string_view text, const std::string& file,
                         XmlEncoding xml_encoding) {
  switch (format) {
    case SourceFormat::kGift:
      return ParseGift(text, file);
    case SourceFormat::kMoodleXml:
      return ParseMoodleXml(text, file, xml_encoding);
    case SourceFormat::kAiken:
      return ParseAiken(text, file);
  }
  return {};
}

}  // namespace bank
