// The three question source formats, chosen by file extension or by name.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "bank/question.h"

namespace bank {

enum class SourceFormat { kGift, kMoodleXml, kAiken };

// "gift", "moodle" (or "xml"), "aiken".
std::optional<SourceFormat> SourceFormatNamed(std::string_view name);

// .gift, .xml, .aiken; any other extension (.txt included, which both GIFT and Aiken files use)
// gives nothing.
std::optional<SourceFormat> SourceFormatOfPath(const std::filesystem::path& path);

ParsedSource ParseSource(SourceFormat format, std::string_view text, const std::string& file);

}  // namespace bank
