// SPDX-License-Identifier: GPL-3.0-or-later
// The three question source formats, chosen by file extension, by name or by content.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "bank/moodle_xml.h"
#include "bank/question.h"

namespace bank {

enum class SourceFormat { kGift, kMoodleXml, kAiken };

// "gift", "moodle" (or "xml"), "aiken".
std::optional<SourceFormat> SourceFormatNamed(std::string_view name);

// "GIFT", "Moodle XML", "Aiken": how messages name a format.
std::string_view SourceFormatTitle(SourceFormat format);

// .gift, .xml, .aiken; any other extension (.txt included, which both GIFT and Aiken files use)
// gives nothing.
std::optional<SourceFormat> SourceFormatOfPath(const std::filesystem::path& path);

struct RecognisedFormat {
  SourceFormat format;
  std::string doubt;  // empty when the content leaves no doubt, else what speaks for both
};

// The format a text is written in: XML starts with '<'; GIFT has answer blocks in braces and
// ::titles::, Aiken has "ANSWER:" lines. When both kinds are found the one found more often is
// taken, with a doubt; nothing when neither is found.
std::optional<RecognisedFormat> SourceFormatOfText(std::string_view text);

ParsedSource ParseSource(SourceFormat format, std::string_view text, const std::string& file,
                         XmlEncoding xml_encoding = XmlEncoding::kAsDeclared);

}  // namespace bank
