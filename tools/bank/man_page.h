// SPDX-License-Identifier: GPL-3.0-or-later
// The man pages of zorvikan and zorvikan-bank, written at build time from the programs' own help
// (zorvikan-bank's from its option tables) into a page template.
//
// The template is a man page whose marker lines stand for help texts:
//
//   .\" help: zorvikan --help              the program's help
//   .\" help: zorvikan-bank --help         the tool's help
//   .\" help of each command: zorvikan-bank
//                                          a subsection per command, with its help
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bank {

// The helps that the markers name.
struct ManPageHelps {
  std::string program;                                        // zorvikan --help
  std::string tool;                                           // zorvikan-bank --help
  std::vector<std::pair<std::string, std::string>> commands;  // name, its --help
};

// A help text as man page source: the usage lines in bold, paragraphs for the formatter to fill,
// and each two-column list ("  TERM   description") as tagged paragraphs. A list item starts
// with two blanks, its term, and two or more blanks before its description; a line starting with
// three or more blanks continues the description above it.
std::string HelpAsRoff(std::string_view help);

// The template with each marker line replaced by its help. Throws std::runtime_error for a
// marker that names no help.
std::string FillManPage(std::string_view page_template, const ManPageHelps& helps);

}  // namespace bank
