// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/man_page.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace bank {
namespace {

// Turns a program's plain help text into roff source and puts it in place of the marker lines of a
// page template. FillManPage walks the template line by line, copies ordinary lines and gives each
// help to HelpAsRoff, which feeds it to a fresh RoffWriter, so no list or paragraph state passes
// from one help to the next. The writer sorts each line by its leading blanks and by what came
// before it, so lines must arrive in order, and Roff() comes last because it moves the text out.
constexpr std::string_view kUsage = "Usage: ";
constexpr std::string_view kHelpMarker = ".\\\" help: ";
constexpr std::string_view kCommandsMarker = ".\\\" help of each command: zorvikan-bank";

// Backslashes and hyphens as roff wants them, and a line that would start a request kept text.
std::string Escaped(std::string_view text) {
  std::string escaped;
  // roff reads a line starting with a dot or an apostrophe as a request; the zero-width \& in
  // front makes ".x" print as text.
  if (text.starts_with('.') || text.starts_with('\'')) escaped = "\\&";
  for (const char c : text) {
    if (c == '\\') {
      escaped += "\\e";
    } else if (c == '-') {
      escaped += "\\-";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::string_view WithoutLeadingBlanks(std::string_view line) {
  // A line of blanks only gives npos, which min turns into the line's size: substr then returns an
  // empty view instead of throwing.
  return line.substr(std::min(line.find_first_not_of(' '), line.size()));
}

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// Where the description of a list item "  TERM   description" starts, and where its term ends.
struct ListItem {
  std::string_view term;
  std::string_view description;
};
std::optional<ListItem> AsListItem(std::string_view line) {
  if (line.size() < 3 || !line.starts_with("  ") || line[2] == ' ') return std::nullopt;
  // i stops at the last character of the term, the first one followed by two blanks, so the single
  // blank in "-o FILE" does not end it. The bound leaves at least one character after those
  // blanks.
  for (std::size_t i = 2; i + 3 < line.size(); ++i) {
    if (line[i] == ' ' || line[i + 1] != ' ' || line[i + 2] != ' ') continue;
    const std::size_t description = line.find_first_not_of(' ', i + 1);
    if (description == std::string_view::npos) return std::nullopt;
    // For "  -o   File", i is 3 and the description starts at 7: the term is the i - 1 = 2
    // characters from index 2, "-o".
    return ListItem{line.substr(2, i - 1), line.substr(description)};
  }
  return std::nullopt;
}

class RoffWriter {
 public:
  void Line(std::string_view line) {
    if (line.starts_with(kUsage)) {
      Text(".B " + Escaped(line.substr(kUsage.size())));
      in_usage_ = true;
      in_list_ = false;
      return;
    }
    // Tested before the list items, because a further usage line also starts with two blanks and
    // could pass for one.
    if (in_usage_ && line.starts_with("  ") && !IsBlank(line)) {
      Out(".B " + Escaped(WithoutLeadingBlanks(line)));
      return;
    }
    in_usage_ = false;
    if (IsBlank(line)) {
      // Only noted here: several blank lines make one break, and blank lines before the first text
      // make none.
      if (wrote_text_) pending_break_ = true;
      in_list_ = false;
      return;
    }
    if (const auto item = AsListItem(line)) {
      if (pending_break_) Out(".PP");
      pending_break_ = false;
      Out(".TP");
      Out(".B " + Escaped(item->term));
      Out(Escaped(item->description));
      wrote_text_ = true;
      in_list_ = true;
      return;
    }
    if (in_list_ && line.starts_with("   ")) {
      Out(Escaped(WithoutLeadingBlanks(line)));
      return;
    }
    // Text right after a list needs a .PP even without a blank line, or it would run on in the
    // last item's indented paragraph.
    if (in_list_) pending_break_ = true;
    in_list_ = false;
    Text(Escaped(line));
  }

  std::string Roff() && { return std::move(roff_); }

 private:
  // Text after a paragraph break is written only before the next text, never at the end.
  void Text(const std::string& line) {
    if (pending_break_) Out(".PP");
    pending_break_ = false;
    Out(line);
    wrote_text_ = true;
  }
  void Out(std::string_view line) { roff_.append(line).append("\n"); }

  std::string roff_;
  bool wrote_text_ = false;
  bool pending_break_ = false;
  bool in_usage_ = false;
  bool in_list_ = false;
};

// Calls `each` with every line of `text`, without its line end.
template <typename Each>
void ForEachLine(std::string_view text, Each each) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    each(text.substr(0, end));
    // A last line without a line end is still passed on, and a final line end adds no empty line
    // after it.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
}

}  // namespace

std::string HelpAsRoff(std::string_view help) {
  RoffWriter writer;
  ForEachLine(help, [&](std::string_view line) { writer.Line(line); });
  return std::move(writer).Roff();
}

std::string FillManPage(std::string_view page_template, const ManPageHelps& helps) {
  std::string page;
  ForEachLine(page_template, [&](std::string_view line) {
    if (line == kCommandsMarker) {
      for (const auto& [name, help] : helps.commands)
        page += ".SS " + name + '\n' + HelpAsRoff(help);
    } else if (line == std::string(kHelpMarker) + "zorvikan --help") {
      page += HelpAsRoff(helps.program);
    } else if (line == std::string(kHelpMarker) + "zorvikan-bank --help") {
      page += HelpAsRoff(helps.tool);
    } else if (line.starts_with(kHelpMarker) || line.starts_with(".\\\" help of each command")) {
      // A marker must match to the last character. A near miss stops here; copied to the page, it
      // would be a roff comment and the help would be missing without notice.
      throw std::runtime_error("the man page template names no help we have: " + std::string(line));
    } else {
      page.append(line).append("\n");
    }
  });
  return page;
}

}  // namespace bank
