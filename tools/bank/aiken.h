// SPDX-License-Identifier: GPL-3.0-or-later
// Reader of the Aiken question format (single-answer multiple choice, plain text):
//
//   What is the capital of France?
//   A. Berlin
//   B) Paris
//   ANSWER: B
//
// The question may run over several lines; the answers follow with the letters A, B, C ... in
// order, each with "." or ")" (a blank after it is usual); "ANSWER:" names the right letter
// (several letters, separated by commas or blanks, mark several right answers). Blank lines
// separate questions.
#pragma once

#include <string>
#include <string_view>

#include "bank/question.h"

namespace bank {

// A question with fewer than two answers or without its ANSWER: line, with answers out of
// order, or with an ANSWER: line naming no answer of the question becomes one of the result's
// errors, and the reading goes on with the next question. Throws SourceError for a text that is not UTF-8.
ParsedSource ParseAiken(std::string_view text, const std::string& file);

}  // namespace bank
