// SPDX-License-Identifier: GPL-3.0-or-later
// Text of a question source turned into the plain text a bank stores. HTML loses its tags and
// entities, and its <sub> and <sup> text becomes Unicode sub- and superscript characters (H₂O,
// x²) where Unicode has them all; in every kind of text an <img src="..."> tag is taken out and
// becomes a picture.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bank {

enum class TextMarkup {
  kPlain,                  // taken as written (only <img> tags are taken out)
  kHtml,                   // HTML: whitespace runs are one blank, <br> and blocks break lines
  kHtmlKeepingLineBreaks,  // Moodle's auto-format: HTML whose own line ends stay line breaks
};

struct PictureTag {
  std::string src;  // the src attribute, entities decoded
  int line = 0;
  // The alt attribute, entities decoded, blanks collapsed; nullopt when the tag has none.
  std::optional<std::string> alt = std::nullopt;
};

// Markup that the plain text could not keep: formatting such as <b> or <span> (one note per kind
// of tag), and a <sub> or <sup> with a character that Unicode has no sub- or superscript form of.
struct MarkupNote {
  std::string message;
  int line = 0;
};

struct MarkedText {
  std::string text;  // trimmed, "\n" between lines
  std::vector<PictureTag> pictures;
  std::vector<MarkupNote> notes;
};

// REQUIRES: first_line is the source line on which `text` starts; `file` names the source for
// errors. Throws SourceError for an <img> tag that is not closed.
MarkedText ToPlainText(std::string_view text, TextMarkup markup, int first_line,
                       const std::string& file);

}  // namespace bank
