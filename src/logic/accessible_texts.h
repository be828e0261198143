// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader says for the controls of a test: the names of the answer tick boxes, the
// question text, the pictures, the countdown and the grade, and the time warning. These are the
// candidate's words for what the window shows; they are never written into a file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace app {

// The time warning comes on the tick that shows this many seconds left (1 : 15).
inline constexpr std::int32_t kTimeWarningSeconds = 75;

// "1 hour 2 minutes 5 seconds", leaving out the leading pieces that are 0 ("15 seconds",
// "1 minute 0 seconds"). REQUIRES: seconds >= 0.
std::string SpokenDuration(std::int32_t seconds);

// A text as one line for a name: runs of blanks and line ends one blank, none at either end.
std::string OneLine(std::string_view text);

// "Answer 2 of 4: <text>"; an answer without text is named by its picture's description, or as
// "a picture without a description". REQUIRES: 1 <= position <= count.
std::string AnswerName(int position, int count, std::string_view text,
                       std::string_view picture_description, bool has_picture);

// "Question 3 of 20: <text>".
std::string QuestionName(std::int32_t position, std::int32_t count, std::string_view text);

// "Picture of the question: <description>" (answer_position 0) or "Picture of answer 2: ...";
// "..., no description" without one.
std::string PictureName(int answer_position, std::string_view description);

// "Time left: 1 minute 15 seconds". REQUIRES: remaining_seconds >= 0.
std::string CountdownName(std::int32_t remaining_seconds);

// "1 minute 15 seconds left" (whole test) or "... left for this question".
std::string TimeWarningText(std::int32_t remaining_seconds, bool whole_test);

// The grade label's caption followed by the time taken: "%:  Ana  (62.5). Time taken: 2
// minutes 5 seconds".
std::string GradeName(std::string_view caption, std::int32_t elapsed_seconds);

}  // namespace app
