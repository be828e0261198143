// Reader of GIFT, Moodle's plain-text question format, for its multiple-choice questions.
//
// A question is a block of lines between blank lines; lines starting with // are comments.
//   ::title:: [html] Question text { =right ~wrong ~%50%half right #feedback }
// `=` marks a right answer, `~` a wrong one; `%w%` after either gives the answer's weight and an
// answer is right when its weight is above zero. `#` starts feedback, which is dropped. The
// characters ~ = # { } : are written \~ \= \# \{ \} \: inside texts, \n is a line break.
// Inside an <img src="..."> tag no character is special.
// Text after the answer block makes a missing-word question: the block stands as "_____".
// Blocks of other question types (true/false, short answer, matching, numerical, essay,
// description) are returned with their type for the caller to refuse; $CATEGORY blocks are
// skipped.
#pragma once

#include <string>
#include <string_view>

#include "bank/question.h"

namespace bank {

// Throws SourceError (file:line) for text that is not GIFT: an answer block without its }, a
// second answer block, a bad weight, an unclosed title or <img> tag.
ParsedSource ParseGift(std::string_view text, const std::string& file);

}  // namespace bank
