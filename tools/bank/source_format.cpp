#include "bank/source_format.h"

#include "bank/aiken.h"
#include "bank/gift.h"
#include "bank/moodle_xml.h"

namespace bank {

std::optional<SourceFormat> SourceFormatNamed(std::string_view name) {
  if (name == "gift") return SourceFormat::kGift;
  if (name == "moodle" || name == "xml") return SourceFormat::kMoodleXml;
  if (name == "aiken") return SourceFormat::kAiken;
  return std::nullopt;
}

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

ParsedSource ParseSource(SourceFormat format, std::string_view text, const std::string& file) {
  switch (format) {
    case SourceFormat::kGift:
      return ParseGift(text, file);
    case SourceFormat::kMoodleXml:
      return ParseMoodleXml(text, file);
    case SourceFormat::kAiken:
      return ParseAiken(text, file);
  }
  return {};
}

}  // namespace bank
