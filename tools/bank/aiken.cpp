// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/aiken.h"

#include <optional>

#include "bank/encoding.h"
#include "bank/source_text.h"
#include "bank/text_markup.h"
#include "formats/text.h"

namespace bank {
namespace {

// Reads Aiken text line by line with a small state machine: between questions, inside one, or
// skipping the rest of a bad one. ReadLine gathers question text and then answers, and an ANSWER:
// line closes the question through ReadAnswerKey and FinishQuestion, which append it to the shared
// ParsedSource. Errors go through Fail, which also resets the state for the next question. Finish
// must follow the last line, or a question left open at the end of the text would vanish
// unreported.
constexpr std::string_view kAnswerKeyword = "ANSWER";

// The result is a view into the same text, and text of nothing but blanks gives an empty view.
std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\f\v");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\f\v");
  return text.substr(first, last - first + 1);
}

struct AnswerLine {
  char letter;
  std::string_view text;
};

// "A. text", "B) text", or "C)text" as Moodle also reads it.
std::optional<AnswerLine> AsAnswerLine(std::string_view line) {
  // Only a capital letter counts, so "a. text" is not an answer line.
  if (line.size() < 2 || line[0] < 'A' || line[0] > 'Z' || (line[1] != '.' && line[1] != ')')) {
    return std::nullopt;
  }
  return AnswerLine{line[0], Trimmed(line.substr(2))};
}

// The letters after "ANSWER:", or nothing when the line is not the answer key.
std::optional<std::string_view> AsAnswerKey(std::string_view line) {
  if (line.size() < kAnswerKeyword.size()) return std::nullopt;
  for (std::size_t i = 0; i < kAnswerKeyword.size(); ++i) {
    // The keyword matches in either case, so "Answer: B" is a key too.
    if (formats::AsciiUpper(line[i]) != kAnswerKeyword[i]) return std::nullopt;
  }
  const std::string_view rest = Trimmed(line.substr(kAnswerKeyword.size()));
  // Blanks may stand before the colon, but "ANSWERS: B" is no key because the rest begins with S.
  if (rest.empty() || rest[0] != ':') return std::nullopt;
  return Trimmed(rest.substr(1));
}

// A question that is not Aiken becomes one error; the reader then skips the rest of it, up to
// a blank line or its ANSWER: line, and goes on with the next question.
class AikenReader {
 public:
  AikenReader(const std::string& file, ParsedSource& parsed) : file_(file), parsed_(parsed) {}

  void ReadLine(std::string_view raw_line, int number) {
    const std::string_view line = Trimmed(raw_line);
    if (skipping_) {
      // The blank line or key that ends the skipping is used up here; the next question starts on
      // a later line.
      skipping_ = !line.empty() && !AsAnswerKey(line);
      return;
    }
    if (line.empty()) {
      // A blank line ends the question once its answers have begun.
      if (!answers_.empty()) Fail(question_.line, kMissingKey, QuestionEnd::kHere);
      return;
    }
    if (!in_question_) {
      question_ = SourceQuestion{};
      question_.line = number;
      question_text_line_ = number;
      question_text_.clear();
      in_question_ = true;
    }
    // The key is tested ahead of the answers and the question text, so an ANSWER: line is never
    // taken for text.
    if (const auto key = AsAnswerKey(line)) return ReadAnswerKey(*key, number);
    const auto answer = AsAnswerLine(line);
    // The next letter follows from the answers so far: after two of them it is 'C'.
    const char expected = static_cast<char>('A' + answers_.size());
    if (answer && answer->letter == expected) return AddAnswer(answer->text, number);
    // Before the first answer, a line such as "B. text" simply belongs to the question. Once
    // answers have begun, a line that is neither the next answer nor the key is an error, so an
    // answer cannot run over several lines.
    if (!answers_.empty()) {
      return Fail(number,
                  std::string("expected answer ") + expected + " (\"" + expected +
                      ". text\") or the line \"ANSWER: letter\"",
                  QuestionEnd::kLater);
    }
    if (!question_text_.empty()) question_text_ += '\n';
    question_text_ += line;
  }

  void Finish() {
    // Fail clears in_question_, so a question already reported is not reported again here.
    if (in_question_ && !skipping_) Fail(question_.line, kMissingKey, QuestionEnd::kHere);
  }

 private:
  static constexpr char kMissingKey[] =
      "the question that starts here has no \"ANSWER: letter\" line";

  // kHere means the bad question ends with the current line; kLater means more of its lines may
  // follow and must be skipped.
  enum class QuestionEnd { kHere, kLater };

  struct PendingAnswer {
    std::string text;
    int line;
  };

  // The question text and question_ keep their old content, which ReadLine replaces when the next
  // question starts.
  void Fail(int line, const std::string& message, QuestionEnd end) {
    parsed_.errors.push_back({line, message});
    answers_.clear();
    in_question_ = false;
    skipping_ = end == QuestionEnd::kLater;
  }

  void AddAnswer(std::string_view text, int number) {
    // Happens when the first line of a question already reads "A. text".
    if (question_text_.empty()) {
      return Fail(number, "answer A comes before any question text", QuestionEnd::kLater);
    }
    answers_.push_back({std::string(text), number});
  }

  void ReadAnswerKey(std::string_view letters, int number) {
    if (answers_.empty()) {
      return Fail(number, "the ANSWER: line comes before any answer (A. text)", QuestionEnd::kHere);
    }
    std::string right;
    for (char c : letters) {
      // Separators are optional: "A, C" and "AC" both give "AC".
      if (c == ',' || c == ' ' || c == '\t') continue;
      const char letter = formats::AsciiUpper(c);
      // With three answers the letters A to C pass and D is refused.
      if (letter < 'A' || letter >= static_cast<char>('A' + answers_.size())) {
        return Fail(number,
                    std::string("the ANSWER: line names ") + c +
                        ", which is not the letter of an answer of this question",
                    QuestionEnd::kHere);
      }
      right += letter;
    }
    if (right.empty()) return Fail(number, "the ANSWER: line names no letter", QuestionEnd::kHere);
    // A choice needs something to choose from: Moodle refuses such a question too.
    if (answers_.size() < 2) {
      return Fail(question_.line, "the question that starts here has fewer than two answers",
                  QuestionEnd::kHere);
    }
    try {
      FinishQuestion(right);
    } catch (const SourceError& error) {
      // A SourceError from the conversion costs only this question; the reading goes on after its
      // key.
      Fail(error.Line(), error.Message(), QuestionEnd::kHere);
    }
  }

  // The question with its answers, the letters in `right` being the right ones.
  void FinishQuestion(const std::string& right) {
    // Warnings are held back until the question is complete, so one that fails halfway leaves its
    // error alone.
    std::vector<SourceWarning> warnings;
    MarkedText marked = ToPlainText(question_text_, TextMarkup::kPlain, question_text_line_, file_);
    question_.text = std::move(marked.text);
    question_.picture = FirstPicture(marked, "the question", warnings);
    question_.single = right.size() == 1;
    for (std::size_t i = 0; i < answers_.size(); ++i) {
      SourceAnswer answer;
      answer.line = answers_[i].line;
      // For the key "B" the weights are 0 for A and 100 for B.
      answer.weight = right.find(static_cast<char>('A' + i)) != std::string::npos ? 100 : 0;
      MarkedText answer_text =
          ToPlainText(answers_[i].text, TextMarkup::kPlain, answers_[i].line, file_);
      answer.text = std::move(answer_text.text);
      answer.picture = FirstPicture(answer_text, "answer " + std::to_string(i + 1), warnings);
      question_.answers.push_back(std::move(answer));
    }
    MarkCorrectAnswers(question_, warnings);
    parsed_.questions.push_back(std::move(question_));
    for (SourceWarning& warning : warnings) parsed_.warnings.push_back(std::move(warning));
    answers_.clear();
    in_question_ = false;
  }

  // Takes the name for its warnings from question_, whose text FinishQuestion fills before the
  // first call.
  std::optional<PictureSource> FirstPicture(const MarkedText& marked, const std::string& owner,
                                            std::vector<SourceWarning>& warnings) {
    return TakePictureAndWarnings(marked, question_.DisplayName(), owner, warnings);
  }

  // Both references belong to ParseAiken and its caller and must outlive the reader.
  const std::string& file_;
  ParsedSource& parsed_;
  bool in_question_ = false;
  bool skipping_ = false;  // after an error, up to the end of the bad question
  SourceQuestion question_;
  std::string question_text_;
  int question_text_line_ = 0;
  std::vector<PendingAnswer> answers_;
};

}  // namespace

ParsedSource ParseAiken(std::string_view text, const std::string& file) {
  // Runs before any parsing and refuses the whole text, unlike the errors of single questions.
  RequireUtf8(text, file);
  ParsedSource parsed;
  AikenReader reader(file, parsed);
  for (const SourceLine& line : SplitLines(WithoutByteOrderMark(text))) {
    reader.ReadLine(line.text, line.number);
  }
  reader.Finish();
  return parsed;
}

}  // namespace bank
