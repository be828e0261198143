// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/accessible_texts.h"

#include "logic/countdown.h"

namespace app {
namespace {

// Builds the spoken sentences out of two shared pieces: durations, split into counted units with a
// plural "s" unless the count is 1, and texts folded to one line. The naming functions put a fixed
// phrase around these and choose a fallback phrase when the folded text is empty. Nothing is kept
// between calls, so each result depends on the arguments alone.
std::string Counted(std::int32_t count, std::string_view unit) {
  return std::to_string(count) + " " + std::string(unit) + (count == 1 ? "" : "s");
}

}  // namespace

std::string SpokenDuration(std::int32_t seconds) {
  const SplitTime parts = SplitSeconds(seconds);
  std::string spoken;
  if (parts.hours > 0) spoken = Counted(parts.hours, "hour") + " ";
  // Once hours are spoken, minutes are too, even at 0: 3605 seconds gives "1 hour 0 minutes 5
  // seconds".
  if (parts.hours > 0 || parts.minutes > 0) spoken += Counted(parts.minutes, "minute") + " ";
  return spoken + Counted(parts.seconds, "second");
}

std::string OneLine(std::string_view text) {
  std::string line;
  bool blank = false;
  for (char c : text) {
    // The cast matters where char is signed: bytes from 0x80 up, as in Cyrillic letters, would be
    // negative there and be dropped as blanks.
    if (static_cast<unsigned char>(c) <= ' ') {
      // A blank is only remembered here and written before the next visible character, so blanks
      // at either end vanish: "  a \n b " gives "a b".
      blank = !line.empty();
      continue;
    }
    if (blank) line += ' ';
    blank = false;
    line += c;
  }
  return line;
}

std::string AnswerName(int position, int count, std::string_view text,
                       std::string_view picture_description, bool has_picture) {
  std::string name = "Answer " + std::to_string(position) + " of " + std::to_string(count) + ": ";
  const std::string shown = OneLine(text);
  // The test is on the folded text, so a text of nothing but blanks also gives way to the
  // description.
  if (!shown.empty()) return name + shown;
  const std::string description = OneLine(picture_description);
  if (!description.empty()) return name + description;
  return name + (has_picture ? "a picture without a description" : "empty");
}

std::string QuestionName(std::int32_t position, std::int32_t count, std::string_view text) {
  return "Question " + std::to_string(position) + " of " + std::to_string(count) + ": " +
         OneLine(text);
}

std::string PictureName(int answer_position, std::string_view description) {
  std::string name = answer_position == 0 ? std::string("Picture of the question")
                                          : "Picture of answer " + std::to_string(answer_position);
  const std::string shown = OneLine(description);
  return shown.empty() ? name + ", no description" : name + ": " + shown;
}

std::string CountdownName(std::int32_t remaining_seconds) {
  return "Time left: " + SpokenDuration(remaining_seconds);
}

std::string TimeWarningText(std::int32_t remaining_seconds, bool whole_test) {
  return SpokenDuration(remaining_seconds) + (whole_test ? " left" : " left for this question");
}

std::string GradeName(std::string_view caption, std::int32_t elapsed_seconds) {
  return OneLine(caption) + ". Time taken: " + SpokenDuration(elapsed_seconds);
}

}  // namespace app
