// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/question.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "formats/utf8.h"

namespace bank {
namespace {

constexpr std::size_t kDisplayNameLength = 40;  // bytes of the text that name a question

// 25, 33.33333, -50: the shortest decimal that reads back as the same number.
std::string PercentText(double weight) {
  // The shortest form of a double takes at most 24 characters, so 32 are enough and the error code
  // needs no check.
  std::array<char, 32> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), weight);
  return std::string(digits.data(), result.ptr) + "%";
}

// Positive weights that share the full mark evenly (50 and 50, three of 33.33333) are how a
// question with several right answers is written: nothing is lost when each becomes correct.
bool SharesFullMarkEvenly(const std::vector<SourceAnswer>& answers) {
  constexpr double kTolerance = 0.01;  // Moodle writes thirds as 33.33333
  double sum = 0;
  double share = 0;
  for (const SourceAnswer& answer : answers) {
    if (answer.weight <= 0) continue;
    // Each positive weight is compared with the one before it; share is 0 until the first is seen.
    // Weights of 60 and 40 end here with false.
    if (share > 0 && std::abs(answer.weight - share) > kTolerance) return false;
    share = answer.weight;
    sum += answer.weight;
  }
  // Three weights of 33.33333 add up to 99.99999, which is within the tolerance. Without a
  // positive weight the sum stays 0 and the result is false.
  return std::abs(sum - 100) <= kTolerance;
}

}  // namespace

std::string ShortText(const std::string& text) {
  // Without a line break, find gives npos and substr takes the whole text.
  std::string name = text.substr(0, text.find('\n'));
  if (name.size() > kDisplayNameLength) {
    name = std::string(formats::CutUtf8(name, kDisplayNameLength)) + "...";
  }
  return name;
}

std::string SourceQuestion::DisplayName() const {
  return title.empty() ? ShortText(text) : title;
}

// With one right answer, weights of 100 and 50 make the first correct, and the second is warned
// about as incorrect. With several, 60 and 40 are both correct and both warned about, while 50 and
// 50 pass silently.
void MarkCorrectAnswers(SourceQuestion& question, std::vector<SourceWarning>& warnings) {
  constexpr double kFullWeight = 100;
  // Starting from 0 keeps negative weights out, so a question without a positive weight gets no
  // correct answer.
  double highest = 0;
  for (const SourceAnswer& answer : question.answers) highest = std::max(highest, answer.weight);
  const bool even_shares = !question.single && SharesFullMarkEvenly(question.answers);
  for (std::size_t i = 0; i < question.answers.size(); ++i) {
    SourceAnswer& answer = question.answers[i];
    // highest is a copy of one of these weights, so exact comparison works. Answers that tie for
    // the highest all become correct.
    answer.correct =
        question.single ? answer.weight > 0 && answer.weight == highest : answer.weight > 0;
    if (answer.weight <= 0 || answer.weight >= kFullWeight || even_shares) continue;
    warnings.push_back(
        {question.line, "question \"" + question.DisplayName() + "\" has " +
                            (question.single ? "one right answer" : "several right answers") +
                            ": answer " + std::to_string(i + 1) + " \"" + ShortText(answer.text) +
                            "\" (" + PercentText(answer.weight) + ") is stored as " +
                            (answer.correct ? "correct" : "incorrect")});
  }
}

std::string Located(const std::string& file, int line, const std::string& message) {
  if (line <= 0) return file + ": " + message;
  return file + ":" + std::to_string(line) + ": " + message;
}

// what() gets the located text, while the parts are kept so that a handler can put "error: "
// between the place and the message, as RunResults does.
SourceError::SourceError(const std::string& file, int line, const std::string& message)
    : std::runtime_error(Located(file, line, message)),
      file_(file),
      line_(line),
      message_(message) {}

}  // namespace bank
