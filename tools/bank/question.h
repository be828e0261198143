// SPDX-License-Identifier: GPL-3.0-or-later
// The question model that every source parser fills: plain questions with their answers and
// the pictures they name, before anything is checked against what a bank can hold.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace bank {

// A picture named in a question source: a file beside the source, or one embedded in it.
struct PictureSource {
  std::string name;                     // a path relative to the source, or the embedded name
  std::optional<std::string> embedded;  // the picture file's bytes when the source carries them
  int line = 0;                         // where the source names it
  // What the picture shows, for a candidate who cannot see it (an <img> tag's alt text).
  std::optional<std::string> description = std::nullopt;
};

struct SourceAnswer {
  std::string text;      // plain text, "\n" between lines
  double weight = 0;     // the source's grade for the answer, in percent (100 = fully right)
  bool correct = false;  // set from the weights by MarkCorrectAnswers

  std::optional<PictureSource> picture;
  int line = 0;
};

// The question type of a multiple-choice question; any other type is named by its source
// format's own word ("truefalse", "essay", "matching" ...).
inline constexpr const char kMultipleChoice[] = "multichoice";

struct SourceQuestion {
  int line = 0;       // where the question starts
  std::string title;  // the source's name for it; may be empty
  std::string type = kMultipleChoice;
  std::string text;  // plain text, "\n" between lines
  std::optional<PictureSource> picture;
  std::vector<SourceAnswer> answers;
  bool single = true;  // one right answer (GIFT =, XML <single>true</single>) or several

  // How messages name the question: its title, else the start of its text.
  std::string DisplayName() const;
};

// Something a parser noticed at a line of its source.
struct SourceWarning {
  int line = 0;
  std::string message;
};

struct ParsedSource {
  std::vector<SourceQuestion> questions;
  // What does not stop the build: a second picture that is dropped, a partial weight.
  std::vector<SourceWarning> warnings;
  // One entry per question that could not be read and was left out; the reader went on with
  // the next question.
  std::vector<SourceWarning> errors;
};

// Bad input, located in its file: what() is "file:line: message".
class SourceError : public std::runtime_error {
 public:
  SourceError(const std::string& file, int line, const std::string& message);
  const std::string& File() const { return file_; }
  int Line() const { return line_; }
  const std::string& Message() const { return message_; }

 private:
  std::string file_;
  int line_;
  std::string message_;
};

// The first line of a text, cut to about 40 bytes (at a character boundary) with "..." added.
std::string ShortText(const std::string& text);

// Sets every answer's `correct` from the weights the program cannot grade by: in a question
// with one right answer the answers of the highest positive weight are right, in one with
// several right answers every answer of positive weight is. Each partial weight (between 0
// and 100) becomes one warning that says what became of that answer, unless the right answers
// of a question with several share the full mark evenly (50 and 50).
void MarkCorrectAnswers(SourceQuestion& question, std::vector<SourceWarning>& warnings);

// "file:line: message"; line 0 leaves out the line.
std::string Located(const std::string& file, int line, const std::string& message);

}  // namespace bank
