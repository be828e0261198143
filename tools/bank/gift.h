// SPDX-License-Identifier: GPL-3.0-or-later
// Reader of GIFT, Moodle's plain-text question format, for its multiple-choice and true/false
// questions.
//
// A question is a block of lines between blank lines; lines starting with // are comments.
//   ::title:: [html] Question text { =right ~wrong ~%50%half right #feedback }
// `=` marks a right answer (weight 100), `~` a wrong one (weight 0); `%w%` after either gives
// the answer's weight. A question with an = answer has one right answer, one without has
// several (MarkCorrectAnswers). A format marker ([html], [moodle], [plain], [markdown]) may
// stand before the question text and before each answer. `#` starts feedback, which is
// dropped. The characters ~ = # { } : are written \~ \= \# \{ \} \: inside texts, \n is a
// line break. Inside an <img src="..."> tag no character is special.
// Text after the answer block makes a missing-word question: the block stands as "_____".
// {T}, {TRUE}, {F} and {FALSE} make a true/false question: the answers "True" and "False".
// Blocks of other question types (short answer, matching, numerical, essay, description) are
// returned with their type for the caller to refuse; $CATEGORY blocks are skipped.
#pragma once

#include <string>
#include <string_view>

#include "bank/question.h"

namespace bank {

// A block that is not GIFT (an answer block without its }, a second answer block, a bad weight,
// an unclosed title or <img> tag) becomes one of the result's errors, and the reading goes on.
// Throws SourceError for a text that is not UTF-8.
ParsedSource ParseGift(std::string_view text, const std::string& file);

}  // namespace bank
