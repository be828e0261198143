// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/source_text.h"

namespace bank {

// Cuts a text into numbered lines, and takes the first picture of a marked text while turning its
// notes and further pictures into warnings. The lines are views into the caller's text, which must
// outlive them.
std::vector<SourceLine> SplitLines(std::string_view text) {
  std::vector<SourceLine> lines;
  int number = 1;
  std::size_t start = 0;
  for (std::size_t pos = 0; pos <= text.size(); ++pos) {
    if (pos == text.size() || text[pos] == '\n' || text[pos] == '\r') {
      lines.push_back({text.substr(start, pos - start), number++});
      if (pos + 1 < text.size() && text[pos] == '\r' && text[pos + 1] == '\n') ++pos;
      start = pos + 1;
    }
  }
  return lines;
}

std::optional<PictureSource> TakePictureAndWarnings(const MarkedText& marked,
                                                    const std::string& question_name,
                                                    const std::string& owner,
                                                    std::vector<SourceWarning>& warnings) {
  const std::string prefix = "question \"" + question_name + "\": " + owner;
  // Notes are passed on before the check for pictures, so a text without any still reports them.
  for (const MarkupNote& note : marked.notes) {
    warnings.push_back({note.line, prefix + ": " + note.message});
  }
  if (marked.pictures.empty()) return std::nullopt;
  for (std::size_t i = 1; i < marked.pictures.size(); ++i) {
    warnings.push_back(
        {marked.pictures[i].line, prefix + " has more than one picture; only the first is kept"});
  }
  return PictureSource{marked.pictures[0].src, std::nullopt, marked.pictures[0].line,
                       marked.pictures[0].alt};
}

}  // namespace bank
