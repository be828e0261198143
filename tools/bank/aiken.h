// Reader of the Aiken question format (single-answer multiple choice, plain text):
//
//   What is the capital of France?
//   A. Berlin
//   B) Paris
//   ANSWER: B
//
// The question may run over several lines; the answers follow with the letters A, B, C ... in
// order, each with "." or ")" and a blank; "ANSWER:" names the right letter (several letters,
// separated by commas or blanks, mark several right answers). Blank lines separate questions.
#pragma once

#include <string>
#include <string_view>

#include "bank/question.h"

namespace bank {

// Throws SourceError (file:line) for a question without answers or without its ANSWER: line,
// answers out of order, or an ANSWER: line naming no answer of the question.
ParsedSource ParseAiken(std::string_view text, const std::string& file);

}  // namespace bank
