// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/text_markup.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

#include "bank/html_entities.h"
#include "bank/question.h"
#include "bank/script_characters.h"
#include "formats/text.h"
#include "formats/utf8.h"

namespace bank {
namespace {

// An attribute's text as one line: every run of blanks, tabs and line ends one blank, none at
// either end.
std::string CollapsedBlanks(std::string_view text) {
  std::string collapsed;
  bool blank = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      blank = !collapsed.empty();
      continue;
    }
    if (blank) collapsed += ' ';
    blank = false;
    collapsed += c;
  }
  return collapsed;
}

// Tags that start and end a paragraph (a blank line around them) or a line of their own.
constexpr std::array<std::string_view, 14> kParagraphTags = {
    "p",  "h1", "h2", "h3",  "h4",    "h5",         "h6",
    "ul", "ol", "dl", "pre", "table", "blockquote", "figure"};
// A tag in neither list, such as b or span, leaves no break in the text unless ReadTag or
// EndOfElement treats it by name.
constexpr std::array<std::string_view, 12> kLineTags = {
    "div",     "li",      "tr",     "dt",     "dd",    "hr",
    "section", "article", "header", "footer", "tbody", "figcaption"};

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsHtmlSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// REQUIRES: pos is at most text.size(), since the unsigned subtraction would wrap beyond it, and
// prefix is in lower case, since only the text is folded.
bool StartsWithNoCase(std::string_view text, std::size_t pos, std::string_view prefix) {
  if (text.size() - pos < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (formats::AsciiLower(text[pos + i]) != prefix[i]) return false;
  }
  return true;
}

// A numeric reference `&#123;` or `&#x1F;` at pos: the decoded text and the bytes it takes, or
// nothing.
std::optional<std::pair<std::string, std::size_t>> NumericEntityAt(std::string_view text,
                                                                   std::size_t pos) {
  constexpr std::size_t kLongestNumber = 12;
  const std::size_t end = text.substr(0, pos + kLongestNumber + 1).find(';', pos);
  if (end == std::string_view::npos || end == pos + 1 || text[pos + 1] != '#') {
    return std::nullopt;
  }
  const std::string_view body = text.substr(pos + 1, end - pos - 1);
  const std::size_t length = end - pos + 1;
  const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
  const std::string_view digits = body.substr(hex ? 2 : 1);
  if (digits.empty()) return std::nullopt;
  char32_t value = 0;
  for (char c : digits) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (hex && formats::AsciiLower(c) >= 'a' && formats::AsciiLower(c) <= 'f') {
      digit = formats::AsciiLower(c) - 'a' + 10;
    } else {
      return std::nullopt;
    }
    value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
    if (value > 0x10FFFF) value = 0xFFFD;  // keeps the sum bounded; encodes as U+FFFD
  }
  return std::make_pair(formats::EncodeUtf8(value), length);
}

// A named or numeric reference at pos: the decoded text and the bytes it takes, or nothing.
std::optional<std::pair<std::string, std::size_t>> EntityAt(std::string_view text, std::size_t pos,
                                                            EntityPlace place) {
  if (auto numeric = NumericEntityAt(text, pos)) return numeric;
  const auto named = NamedEntityAt(text, pos, place);
  if (!named) return std::nullopt;
  // A no-break space is stored as a blank: the bank's texts are plain, and the window breaks
  // their lines itself.
  constexpr std::string_view kNoBreakSpace = "\xC2\xA0";
  if (named->text == kNoBreakSpace) return std::make_pair(std::string(" "), named->length);
  return std::make_pair(std::string(named->text), named->length);
}

std::string DecodeEntities(std::string_view text) {
  std::string decoded;
  for (std::size_t pos = 0; pos < text.size();) {
    if (text[pos] == '&') {
      if (auto entity = EntityAt(text, pos, EntityPlace::kAttribute)) {
        decoded += entity->first;
        pos += entity->second;
        continue;
      }
    }
    decoded += text[pos++];
  }
  return decoded;
}

// Keeps at most one blank line in a row, no blanks at either side of a line break, and no
// blank space at either end.
std::string TidyLines(const std::string& text) {
  std::string tidy;
  // Breaks and blanks are only noted until a visible character follows; whatever is still pending
  // when the text ends is dropped.
  int pending_breaks = 0;
  bool pending_space = false;
  for (char c : text) {
    if (c == '\n') {
      ++pending_breaks;
      pending_space = false;
    } else if (c == ' ' || c == '\t') {
      if (pending_breaks == 0) pending_space = true;
    } else {
      if (!tidy.empty()) {
        if (pending_breaks > 0) {
          // Two breaks make one blank line: a, four breaks and b come out as a, two breaks and b.
          tidy.append(static_cast<std::size_t>(std::min(pending_breaks, 2)), '\n');
        } else if (pending_space) {
          tidy += ' ';
        }
      }
      pending_breaks = 0;
      pending_space = false;
      tidy += c;
    }
  }
  return tidy;
}

std::string TrimBlanks(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

class MarkupReader {
 public:
  MarkupReader(std::string_view text, TextMarkup markup, int first_line, const std::string& file)
      : in_(text), markup_(markup), line_(first_line), file_(file) {}

  // A tag is tried first; a < that starts none falls through to the last branch and is copied. In
  // plain text, references and blanks take that branch as well.
  MarkedText Read() {
    while (pos_ < in_.size()) {
      const char c = in_[pos_];
      if (c == '<' && TagStartsHere()) {
        ReadTag();
      } else if (markup_ != TextMarkup::kPlain && c == '&') {
        ReadEntity();
      } else if (markup_ != TextMarkup::kPlain && IsHtmlSpace(c)) {
        ReadSpace(c);
      } else {
        if (c == '\n') ++line_;
        out_ += c;
        ++pos_;
      }
    }
    MarkedText result;
    result.text = markup_ == TextMarkup::kPlain ? TrimBlanks(out_) : TidyLines(out_);
    result.pictures = std::move(pictures_);
    result.notes = std::move(notes_);
    return result;
  }

 private:
  bool TagStartsHere() const {
    if (tags_end_ || pos_ + 1 >= in_.size()) return false;
    if (markup_ == TextMarkup::kPlain) {
      // The name must end after img, or a longer word that starts with it would be taken for the
      // tag. The end of the text also counts as its end, and ReadTag then reports the tag as not
      // closed.
      return StartsWithNoCase(in_, pos_ + 1, "img") &&
             (pos_ + 4 >= in_.size() || IsHtmlSpace(in_[pos_ + 4]) || in_[pos_ + 4] == '/' ||
              in_[pos_ + 4] == '>');
    }
    const char next = in_[pos_ + 1];
    return IsAsciiLetter(next) || next == '/' || next == '!' || next == '?';
  }

  // Counts the line breaks it passes. Code that moves pos_ by hand must count them itself or know
  // that there are none.
  void Advance(std::size_t count) {
    const std::size_t end = std::min(in_.size(), pos_ + count);
    line_ += static_cast<int>(std::count(in_.begin() + static_cast<std::ptrdiff_t>(pos_),
                                         in_.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
    pos_ = end;
  }

  void SkipPast(std::string_view marker) {
    const std::size_t found = in_.find(marker, pos_);
    Advance(found == std::string_view::npos ? in_.size() - pos_ : found - pos_ + marker.size());
  }

  void ReadSpace(char c) {
    ++pos_;
    if (c == '\n') {
      ++line_;
      if (markup_ == TextMarkup::kHtmlKeepingLineBreaks) {
        out_ += '\n';
        return;
      }
    }
    // The break of a CR LF pair comes from its LF alone.
    if (c == '\r' && markup_ == TextMarkup::kHtmlKeepingLineBreaks) return;
    out_ += ' ';
  }

  void ReadEntity() {
    if (auto entity = EntityAt(in_, pos_, EntityPlace::kText)) {
      out_ += entity->first;
      pos_ += entity->second;
    } else {
      out_ += '&';
      ++pos_;
    }
  }

  void ReadTag() {
    const int tag_line = line_;
    if (in_.substr(pos_, 4) == "<!--") return SkipPast("-->");
    if (in_[pos_ + 1] == '!' || in_[pos_ + 1] == '?') return SkipPast(">");
    std::size_t p = pos_ + 1;
    const bool closing = in_[p] == '/';
    if (closing) ++p;
    std::string name;
    while (p < in_.size() &&
           (IsAsciiLetter(in_[p]) || std::isdigit(static_cast<unsigned char>(in_[p])))) {
      name += formats::AsciiLower(in_[p++]);
    }
    PictureAttributes attributes;
    const std::optional<std::size_t> end = ReadAttributes(p, attributes);
    if (!end) {
      if (name == "img") throw SourceError(file_, tag_line, "the <img> tag is not closed with >");
      // A '<' that starts no tag: it and the rest of the text are taken as written (looking for
      // tags again at every later '<' would read the rest over and over).
      tags_end_ = true;
      out_ += '<';
      ++pos_;
      return;
    }
    Advance(*end - pos_);
    if (name == "sub" || name == "sup") return closing ? EndScript(name) : StartScript(name);
    if (closing) return EndOfElement(name);
    if (name == "img") {
      if (attributes.src) {
        PictureTag tag{DecodeEntities(*attributes.src), tag_line};
        if (attributes.alt) tag.alt = CollapsedBlanks(DecodeEntities(*attributes.alt));
        pictures_.push_back(std::move(tag));
      }
    } else if (name == "br") {
      out_ += '\n';
    } else if (name == "script" || name == "style") {
      NoteLeftOut(name, tag_line);
      SkipPast("</" + name);
      SkipPast(">");
    } else {
      if (!IsLayoutTag(name)) NoteLeftOut(name, tag_line);
      EndOfElement(name);
    }
  }

  // Formatting the plain text cannot keep (<b>, <span style=...>, <a href=...>): one note for
  // each kind of tag in a text.
  void NoteLeftOut(const std::string& name, int line) {
    if (name.empty() || std::ranges::find(left_out_, name) != left_out_.end()) return;
    left_out_.push_back(name);
    notes_.push_back({"the markup <" + name + "> is left out: a bank's texts are plain", line});
  }

  // Deeper nesting is read as text: every level converts its text once more.
  void StartScript(const std::string& name) {
    constexpr std::size_t kDeepestScript = 4;
    if (open_scripts_.size() < kDeepestScript) open_scripts_.push_back({name, out_.size(), line_});
  }

  // The text since the matching <sub> or <sup> becomes sub- or superscript characters when
  // Unicode has all of them; otherwise it stays as it is, with a note.
  void EndScript(const std::string& name) {
    const auto open = std::find_if(open_scripts_.rbegin(), open_scripts_.rend(),
                                   [&](const OpenScript& script) { return script.name == name; });
    if (open == open_scripts_.rend()) return;
    // Copied, because the erase below destroys the element that open refers to.
    const OpenScript script = *open;
    // The base of the next reverse iterator points at the found element itself, so it goes
    // together with those opened after it: with sub and then sup open, a closing sub removes both.
    open_scripts_.erase(std::next(open).base(), open_scripts_.end());
    // The start still lies within out_: a script nested in this one starts at or behind it and
    // replaces text only from there on.
    const std::string inner = out_.substr(script.start);
    const ScriptText converted =
        ToScript(inner, name == "sub" ? Script::kSubscript : Script::kSuperscript);
    if (converted.missing.empty()) {
      out_.replace(script.start, std::string::npos, converted.text);
      return;
    }
    const std::string shown = ShortText(inner);
    notes_.push_back({"<" + name + ">" + shown + "</" + name + "> is kept as \"" + shown +
                          "\": Unicode has no " + (name == "sub" ? "subscript" : "superscript") +
                          " form of \"" + converted.missing + "\"",
                      script.line});
  }

  // Tags whose meaning the plain text keeps as line breaks or blanks.
  static bool IsLayoutTag(const std::string& name) {
    return std::ranges::find(kParagraphTags, name) != kParagraphTags.end() ||
           std::ranges::find(kLineTags, name) != kLineTags.end() || name == "td" || name == "th";
  }

  void EndOfElement(const std::string& name) {
    if (std::find(kParagraphTags.begin(), kParagraphTags.end(), name) != kParagraphTags.end()) {
      out_ += "\n\n";
    } else if (std::find(kLineTags.begin(), kLineTags.end(), name) != kLineTags.end()) {
      out_ += '\n';
    } else if (name == "td" || name == "th") {
      out_ += ' ';
    }
  }

  // Reads the attributes of a tag from p; returns the position after its '>', or nothing when
  // the text ends first.
  struct PictureAttributes {
    std::optional<std::string> src;  // the first of each
    std::optional<std::string> alt;
  };
  std::optional<std::size_t> ReadAttributes(std::size_t p, PictureAttributes& attributes) const {
    while (p < in_.size()) {
      const char c = in_[p];
      if (c == '>') return p + 1;
      if (IsHtmlSpace(c) || c == '/') {
        ++p;
        continue;
      }
      std::string attribute;
      while (p < in_.size() && !IsHtmlSpace(in_[p]) && in_[p] != '=' && in_[p] != '>' &&
             in_[p] != '/') {
        attribute += formats::AsciiLower(in_[p++]);
      }
      if (attribute.empty()) attribute += in_[p++];  // a stray '=': step over it
      while (p < in_.size() && IsHtmlSpace(in_[p])) ++p;
      std::string value;
      if (p < in_.size() && in_[p] == '=') {
        ++p;
        while (p < in_.size() && IsHtmlSpace(in_[p])) ++p;
        if (p < in_.size() && (in_[p] == '"' || in_[p] == '\'')) {
          const char quote = in_[p++];
          const std::size_t close = in_.find(quote, p);
          if (close == std::string_view::npos) return std::nullopt;
          value = std::string(in_.substr(p, close - p));
          p = close + 1;
        } else {
          while (p < in_.size() && !IsHtmlSpace(in_[p]) && in_[p] != '>') value += in_[p++];
        }
      }
      if (attribute == "src" && !attributes.src) attributes.src = value;
      if (attribute == "alt" && !attributes.alt) attributes.alt = value;
    }
    return std::nullopt;
  }

  std::string_view in_;
  TextMarkup markup_;
  std::size_t pos_ = 0;
  bool tags_end_ = false;
  int line_;
  const std::string& file_;
  std::string out_;
  std::vector<PictureTag> pictures_;

  struct OpenScript {
    std::string name;   // "sub" or "sup"
    std::size_t start;  // where its text starts in out_
    int line;
  };
  std::vector<OpenScript> open_scripts_;
  std::vector<MarkupNote> notes_;
  std::vector<std::string> left_out_;  // the tags noted as left out
};

}  // namespace

MarkedText ToPlainText(std::string_view text, TextMarkup markup, int first_line,
                       const std::string& file) {
  return MarkupReader(text, markup, first_line, file).Read();
}

}  // namespace bank
