// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/gift.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "bank/encoding.h"
#include "bank/source_text.h"
#include "bank/text_markup.h"
#include "formats/text.h"

namespace bank {
namespace {

// Reads GIFT text into questions, warnings and errors. ParseGift checks the encoding, drops
// comment lines and gathers the lines between blank ones into blocks, and ReadBlock handles each
// block apart from the others. GiftText first resolves the block's escapes into one run of
// characters with their line numbers; GiftQuestionReader then walks that run by position, from
// title and format marker to question text and answer block. Its methods pass half-open ranges
// [from, to) and fill one shared question_, which Read moves into the result at the end.
constexpr std::string_view kCategoryMarker = "$CATEGORY:";
constexpr std::string_view kMissingWordGap = "_____";
// Used only inside this file, between AnswerBlockType and ReadTrueFalse, which replaces it with
// kMultipleChoice.
constexpr char kTrueFalse[] = "truefalse";

// LF counts as blank because GiftText joins the lines of a block with it, and texts may run over
// several lines.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool IsBlankLine(std::string_view line) {
  for (char c : line) {
    if (!IsBlank(c)) return false;
  }
  return true;
}

bool IsCommentLine(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  // The npos test must come first: substr throws when its start is past the end, as it would be
  // for an empty line.
  return first != std::string_view::npos && line.substr(first, 2) == "//";
}

// The text of one question block with its escapes resolved: every character remembers whether
// it was escaped (and so is never special) and the line it stands on.
class GiftText {
 public:
  // Turns the lines into parallel characters, flags and line numbers. For example a\=b becomes the
  // three characters a, = and b, with only the = flagged as escaped.
  explicit GiftText(const std::vector<SourceLine>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) Push('\n', false, lines[i - 1].number);
      const std::string_view text = lines[i].text;
      for (std::size_t pos = 0; pos < text.size(); ++pos) {
        const char c = text[pos];
        // A backslash that ends a line has nothing to escape and stays in the text as it is.
        if (c == '\\' && pos + 1 < text.size()) {
          const char next = text[pos + 1];
          if (std::string_view("~=#{}:\\").find(next) != std::string_view::npos) {
            Push(next, true, lines[i].number);
            ++pos;
            continue;
          }
          // The break is flagged as escaped, but IsBlank looks at the character alone, so trimming
          // still removes it at the ends of a text.
          if (next == 'n') {
            Push('\n', true, lines[i].number);
            ++pos;
            continue;
          }
        }
        // Also reached by a backslash before any other character: both are kept, so \% stays as
        // two characters.
        Push(c, false, lines[i].number);
      }
    }
    // Must wait until all lines are in, since a tag may run over more than one line.
    ProtectPictureTags();
  }

  std::size_t Size() const { return chars_.size(); }
  char At(std::size_t pos) const { return chars_[pos]; }
  // A position past the end gives the last line, so errors at the end of a block still name a
  // line; an empty text gives 0.
  int LineAt(std::size_t pos) const {
    return line_.empty() ? 0 : line_[pos < line_.size() ? pos : line_.size() - 1];
  }
  // The bounds check lets callers look ahead (pos + 1 to pos + 3) without testing the size first.
  bool IsSpecial(std::size_t pos, char c) const {
    return pos < chars_.size() && chars_[pos] == c && !escaped_[pos];
  }
  // First unescaped c in [from, to), or `to`.
  std::size_t Find(char c, std::size_t from, std::size_t to) const {
    for (std::size_t pos = from; pos < to; ++pos) {
      if (IsSpecial(pos, c)) return pos;
    }
    return to;
  }
  // REQUIRES: to <= Size(), because the characters are read here without a bounds check.
  std::size_t SkipBlanks(std::size_t from, std::size_t to) const {
    while (from < to && IsBlank(chars_[from])) ++from;
    return from;
  }
  // A range that runs past the end is cut short, which lets callers compare with a marker near the
  // end; `from` itself may be at most Size().
  std::string Text(std::size_t from, std::size_t to) const {
    return chars_.substr(from, to - from);
  }
  std::string TrimmedText(std::size_t from, std::size_t to) const {
    from = SkipBlanks(from, to);
    while (to > from && IsBlank(chars_[to - 1])) --to;
    return Text(from, to);
  }

 private:
  // The attributes of a picture tag (src="a.png") are never GIFT syntax, so they need no escapes.
  void ProtectPictureTags() {
    for (std::size_t pos = chars_.find('<'); pos != std::string::npos;
         pos = chars_.find('<', pos + 1)) {
      const bool picture_tag =
          pos + 4 < chars_.size() &&
          (chars_.compare(pos + 1, 3, "img") == 0 || chars_.compare(pos + 1, 3, "IMG") == 0) &&
          IsBlank(chars_[pos + 4]);
      if (!picture_tag) continue;
      const std::size_t end = chars_.find('>', pos);
      // Without a > there is no tag to protect, and the characters that follow keep their special
      // meaning.
      if (end == std::string::npos) return;
      // Otherwise the = of src= would start a new answer inside an answer block.
      for (std::size_t i = pos; i <= end; ++i) escaped_[i] = true;
      pos = end;
    }
  }

  // The three containers grow only here, one entry each, so an index is valid in all of them.
  void Push(char c, bool escaped, int line) {
    chars_ += c;
    escaped_.push_back(escaped);
    line_.push_back(line);
  }

  std::string chars_;
  std::vector<bool> escaped_;
  std::vector<int> line_;
};

class GiftQuestionReader {
 public:
  // Keeps references only, so the text, the file name and the result must outlive the reader.
  GiftQuestionReader(const GiftText& text, const std::string& file, ParsedSource& parsed)
      : text_(text), file_(file), parsed_(parsed) {}

  // Call once per reader: question_ is moved out at the end. The steps run in source order, each
  // starting where the one before stopped.
  void Read() {
    std::size_t pos = text_.SkipBlanks(0, text_.Size());
    if (text_.Text(pos, pos + kCategoryMarker.size()) == kCategoryMarker) return;
    question_.line = text_.LineAt(pos);
    pos = ReadTitle(pos);
    pos = text_.SkipBlanks(pos, text_.Size());
    if (const auto marker = FormatMarkerAt(pos)) {
      // Also becomes the default for the answers that carry no marker of their own.
      markup_ = marker->markup;
      pos += marker->name.size();
    }

    const std::size_t end = text_.Size();
    const std::size_t open = text_.Find('{', pos, end);
    RefuseStrayClosingBrace(pos, open);
    // No answer block: the text is stored without going through ToPlainText, and the question gets
    // no answers.
    if (open == end) {
      question_.type = "description";
      question_.text = text_.TrimmedText(pos, end);
      parsed_.questions.push_back(std::move(question_));
      return;
    }
    const std::size_t close = text_.Find('}', open + 1, end);
    // A second { before the } is reported as an unclosed first brace, at the line of the first.
    if (close == end || text_.Find('{', open + 1, close) != close) {
      throw SourceError(file_, text_.LineAt(open),
                        "unclosed brace: the answer block that starts here has no }");
    }
    RefuseSecondAnswerBlock(close + 1, end);

    std::string question_text = text_.TrimmedText(pos, open);
    const std::string after = text_.TrimmedText(close + 1, end);
    // "The {~cat =dog} barks." becomes "The _____ barks."
    if (!after.empty()) question_text += " " + std::string(kMissingWordGap) + " " + after;
    // Taken from the first character that is not blank, because the trimmed text handed to
    // ToPlainText no longer shows the lines skipped before it.
    const int text_line = text_.LineAt(text_.SkipBlanks(pos, open));
    MarkedText marked = ToPlainText(question_text, markup_, text_line, file_);
    question_.text = std::move(marked.text);
    question_.picture = FirstPicture(marked, "the question");

    question_.type = AnswerBlockType(open + 1, close);
    if (question_.type == kTrueFalse) {
      ReadTrueFalse(open + 1, close);
    } else if (question_.type == kMultipleChoice) {
      ReadAnswers(open + 1, close);
    }
    // A separate test, not an else: ReadTrueFalse has just changed the type to kMultipleChoice, so
    // its questions pass through here too.
    if (question_.type == kMultipleChoice) MarkCorrectAnswers(question_, parsed_.warnings);
    parsed_.questions.push_back(std::move(question_));
  }

 private:
  struct FormatMarker {
    std::string_view name;
    TextMarkup markup;
  };

  // Returns the position after the closing ::, or `pos` unchanged when there is no title. For
  // "::Q1::Text" the title is "Q1" and the result is 6. The search may cross lines within the
  // block.
  std::size_t ReadTitle(std::size_t pos) {
    if (!text_.IsSpecial(pos, ':') || !text_.IsSpecial(pos + 1, ':')) return pos;
    for (std::size_t end = pos + 2; end + 1 < text_.Size(); ++end) {
      if (text_.IsSpecial(end, ':') && text_.IsSpecial(end + 1, ':')) {
        question_.title = text_.TrimmedText(pos + 2, end);
        return end + 2;
      }
    }
    throw SourceError(file_, text_.LineAt(pos), "the title that starts here has no closing ::");
  }

  // The [html], [moodle], [plain] or [markdown] that may stand before a question or an answer.
  std::optional<FormatMarker> FormatMarkerAt(std::size_t pos) const {
    constexpr FormatMarker kMarkers[] = {{"[html]", TextMarkup::kHtml},
                                         {"[moodle]", TextMarkup::kHtmlKeepingLineBreaks},
                                         {"[plain]", TextMarkup::kPlain},
                                         {"[markdown]", TextMarkup::kPlain}};
    for (const FormatMarker& marker : kMarkers) {
      // Compared exactly, in small letters; near the end of the block Text returns fewer
      // characters and nothing matches.
      if (text_.Text(pos, pos + marker.name.size()) == marker.name) return marker;
    }
    return std::nullopt;
  }

  void RefuseStrayClosingBrace(std::size_t from, std::size_t to) const {
    const std::size_t stray = text_.Find('}', from, to);
    if (stray != to) {
      throw SourceError(file_, text_.LineAt(stray),
                        "a } that closes no answer block (write \\} for a brace in the text)");
    }
  }

  // Text after the answer block is allowed (the missing-word form), so only unescaped braces are
  // refused.
  void RefuseSecondAnswerBlock(std::size_t from, std::size_t to) const {
    for (std::size_t pos = from; pos < to; ++pos) {
      if (text_.IsSpecial(pos, '{') || text_.IsSpecial(pos, '}')) {
        throw SourceError(file_, text_.LineAt(pos),
                          "a question has one answer block (write \\{ and \\} for braces in the "
                          "text)");
      }
    }
  }

  // The question type that Moodle gives an answer block.
  std::string AnswerBlockType(std::size_t from, std::size_t to) const {
    // The order of the tests decides. A ~ anywhere makes the block multiple choice before the
    // other forms are tried; a block with = alone, such as {=yes =no}, ends as shortanswer.
    const std::size_t first = text_.SkipBlanks(from, to);
    if (first == to) return "essay";
    if (text_.IsSpecial(first, '#')) return "numerical";
    if (text_.Find('~', from, to) != to) return kMultipleChoice;
    if (TrueFalseWord(from, to)) return kTrueFalse;
    if (text_.Text(from, to).find("->") != std::string::npos) return "matching";
    return "shortanswer";
  }

  // T, TRUE, F or FALSE (in any letter case) before any feedback: whether it says true.
  std::optional<bool> TrueFalseWord(std::size_t from, std::size_t to) const {
    // For { true # no # yes } the part before the first # is trimmed and upper-cased to "TRUE".
    const std::string word =
        formats::AsciiUpper(text_.TrimmedText(from, text_.Find('#', from, to)));
    if (word == "T" || word == "TRUE") return true;
    if (word == "F" || word == "FALSE") return false;
    return std::nullopt;
  }

  // A true/false question becomes a multiple-choice one with the answers True and False.
  void ReadTrueFalse(std::size_t from, std::size_t to) {
    // Has a value here because AnswerBlockType returned kTrueFalse for this same range.
    const bool true_is_right = *TrueFalseWord(from, to);
    const int line = text_.LineAt(from);
    // The first feedback text belongs to the wrong answer and the second to the right one, so the
    // names stand in that order.
    WarnOfFeedback(text_.Find('#', from, to), to,
                   {"the question: the wrong answer's", "the question: the right answer's"});
    question_.type = kMultipleChoice;
    question_.single = true;
    question_.answers.push_back({"True", true_is_right ? 100.0 : 0.0, false, std::nullopt, line});
    question_.answers.push_back({"False", true_is_right ? 0.0 : 100.0, false, std::nullopt, line});
  }

  // REQUIRES: a block that AnswerBlockType called multiple choice; it holds a ~, so there is at
  // least one character that is not blank.
  void ReadAnswers(std::size_t from, std::size_t to) {
    std::size_t pos = text_.SkipBlanks(from, to);
    if (!IsAnswerMarker(pos)) {
      throw SourceError(file_, text_.LineAt(pos),
                        "text before the first answer: every answer starts with = or ~");
    }
    // Moodle gives a question one right answer when any answer is marked with =.
    question_.single = false;
    while (pos < to) {
      if (text_.IsSpecial(pos, '=')) question_.single = true;
      // Starting one past the marker keeps the loop moving: each pass takes one answer, and `next`
      // is either the following marker or `to`.
      std::size_t next = pos + 1;
      while (next < to && !IsAnswerMarker(next)) ++next;
      ReadAnswer(pos, next);
      pos = next;
    }
  }

  bool IsAnswerMarker(std::size_t pos) const {
    return text_.IsSpecial(pos, '=') || text_.IsSpecial(pos, '~');
  }

  // One answer from its = or ~ marker up to the next marker.
  void ReadAnswer(std::size_t marker, std::size_t end) {
    double weight = text_.At(marker) == '=' ? 100.0 : 0.0;
    std::size_t pos = text_.SkipBlanks(marker + 1, end);
    // In an empty answer pos equals `end`, where the next marker or the closing brace stands, so
    // no % is taken from outside the answer.
    if (text_.IsSpecial(pos, '%')) {
      const std::size_t close = text_.Find('%', pos + 1, end);
      if (close == end) {
        throw SourceError(file_, text_.LineAt(pos), "the answer weight has no closing %");
      }
      // The written weight replaces the marker's own: both =%50%x and ~%50%x get 50.
      weight = ParseWeight(text_.Text(pos + 1, close), text_.LineAt(pos));
      pos = close + 1;
    }
    pos = text_.SkipBlanks(pos, end);
    TextMarkup markup = markup_;
    // The markers contain no =, ~ or }, so a match cannot run beyond `end`.
    if (const auto format = FormatMarkerAt(pos)) {
      markup = format->markup;
      pos += format->name.size();
    }
    // Equals `end` when the answer has no feedback; the answer's text then runs up to there and
    // WarnOfFeedback finds nothing to do.
    const std::size_t feedback = text_.Find('#', pos, end);
    SourceAnswer answer;
    answer.line = text_.LineAt(marker);
    answer.weight = weight;
    MarkedText marked = ToPlainText(text_.TrimmedText(pos, feedback), markup,
                                    text_.LineAt(text_.SkipBlanks(pos, feedback)), file_);
    answer.text = std::move(marked.text);
    // Counted before the push_back below, so the first answer is "answer 1".
    const std::string owner = "answer " + std::to_string(question_.answers.size() + 1);
    answer.picture = FirstPicture(marked, owner);
    question_.answers.push_back(std::move(answer));
    WarnOfFeedback(feedback, end, {owner + ": the"});
  }

  // The bank has no place for feedback: each text after a # (an answer's feedback, or a
  // true/false question's two) and after #### (the question's general feedback) in [hash, end)
  // is left out with a warning.
  // `whose` names the feedback texts in their order (the last name serves any further text).
  void WarnOfFeedback(std::size_t hash, std::size_t end, const std::vector<std::string>& whose) {
    // Finds the #### first, so that its four signs are not taken for four empty feedback texts. In
    // "#no#yes####all" `general` is 7, the loop below reports "no" and "yes", and the last step
    // reports "all".
    std::size_t general = hash;
    while (general < end &&
           !(text_.IsSpecial(general, '#') && text_.IsSpecial(general + 1, '#') &&
             text_.IsSpecial(general + 2, '#') && text_.IsSpecial(general + 3, '#'))) {
      ++general;
    }
    std::size_t piece = 0;
    for (std::size_t from = hash; from < general; ++piece) {
      const std::size_t to = text_.Find('#', from + 1, general);
      // The index is held to the last name, so `whose` must not be empty: size() - 1 would wrap
      // around.
      WarnOfLeftOutFeedback(text_.TrimmedText(from + 1, to), text_.LineAt(from),
                            whose[std::min(piece, whose.size() - 1)]);
      from = to;
    }
    if (general < end) {
      WarnOfLeftOutFeedback(text_.TrimmedText(general + 4, end), text_.LineAt(general),
                            "the question: the general");
    }
  }

  void WarnOfLeftOutFeedback(const std::string& feedback, int line, const std::string& whose) {
    // A bare # with nothing after it loses no text, so it gives no warning.
    if (feedback.empty()) return;
    parsed_.warnings.push_back({line, "question \"" + question_.DisplayName() + "\": " + whose +
                                          " feedback \"" + ShortText(feedback) +
                                          "\" is left out: a bank has no feedback"});
  }

  double ParseWeight(const std::string& text, int line) const {
    double weight = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, weight);
    // The whole text must be used up: "33.333" and "-25" pass, while "50x" and " 50" are refused,
    // since from_chars skips no leading blanks and stops at the first character that does not fit.
    if (text.empty() || error != std::errc() || end != last) {
      throw SourceError(file_, line, "the answer weight %" + text + "% is not a number");
    }
    return weight;
  }

  std::optional<PictureSource> FirstPicture(const MarkedText& marked, const std::string& owner) {
    return TakePictureAndWarnings(marked, question_.DisplayName(), owner, parsed_.warnings);
  }

  const GiftText& text_;
  const std::string& file_;
  ParsedSource& parsed_;
  SourceQuestion question_;
  TextMarkup markup_ = TextMarkup::kHtmlKeepingLineBreaks;
};

// Reads one block; a block that is not GIFT becomes an error and the reading goes on.
void ReadBlock(const std::vector<SourceLine>& block, const std::string& file,
               ParsedSource& parsed) {
  // The block is read into a result of its own, so when it fails, the warnings it had already
  // given are dropped with it and only the error remains.
  ParsedSource question;
  try {
    // The temporary GiftText lives until the end of this full expression, which is long enough for
    // the reference the reader keeps; a named reader used in a later statement would need a named
    // text.
    GiftQuestionReader(GiftText(block), file, question).Read();
  } catch (const SourceError& error) {
    parsed.errors.push_back({error.Line(), error.Message()});
    return;
  }
  for (SourceQuestion& read : question.questions) parsed.questions.push_back(std::move(read));
  for (SourceWarning& warning : question.warnings) parsed.warnings.push_back(std::move(warning));
}

}  // namespace

ParsedSource ParseGift(std::string_view text, const std::string& file) {
  // Stands outside the per-block error handling, so this SourceError reaches the caller instead of
  // becoming an entry in `errors`.
  RequireUtf8(text, file);
  ParsedSource parsed;
  std::vector<SourceLine> block;
  const auto finish_block = [&] {
    // Several blank lines in a row, or blank lines at the start, leave the block empty and must
    // not count as questions.
    if (!block.empty()) ReadBlock(block, file, parsed);
    block.clear();
  };
  for (const SourceLine& line : SplitLines(WithoutByteOrderMark(text))) {
    // Tested before the blank line: a comment between two lines of a question is dropped without
    // ending the block, and the lines after it keep their own numbers.
    if (IsCommentLine(line.text)) continue;
    if (IsBlankLine(line.text)) {
      finish_block();
    } else {
      block.push_back(line);
    }
  }
  // The last block may end with the text, with no blank line to finish it.
  finish_block();
  return parsed;
}

}  // namespace bank
