// SPDX-License-Identifier: GPL-3.0-or-later
// What the source readers share: the byte order mark, lines with their numbers, and the rule
// that a text keeps its first picture only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bank/question.h"
#include "bank/text_markup.h"
#include "formats/utf8.h"

namespace bank {

using formats::WithoutByteOrderMark;

struct SourceLine {
  std::string_view text;  // without its line end
  int number;             // from 1
};

// Lines end at CR LF, LF or CR.
std::vector<SourceLine> SplitLines(std::string_view text);

// The first picture of a text. Every further picture is dropped, and every note of the markup
// passed on, with a warning naming `owner` ("the question", "answer 2") of the question called
// `question_name`.
std::optional<PictureSource> TakePictureAndWarnings(const MarkedText& marked,
                                                    const std::string& question_name,
                                                    const std::string& owner,
                                                    std::vector<SourceWarning>& warnings);

}  // namespace bank
