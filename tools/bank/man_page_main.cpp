// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a man page of zorvikan or zorvikan-bank from its template (packaging/man/*.1.in) and the
// programs' own help; run by the build.
//   zorvik-man-page TEMPLATE OUTPUT
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/command_line.h"
#include "bank/command_line.h"
#include "bank/man_page.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: zorvik-man-page TEMPLATE OUTPUT\n";
    return 2;
  }
  try {
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
    std::ostringstream page_template;
    page_template << in.rdbuf();
    const bank::ManPageHelps helps{std::string(app::HelpText()), bank::MainHelp(),
                                   bank::CommandHelps()};
    const std::string page = bank::FillManPage(page_template.str(), helps);
    const std::string partial = std::string(argv[2]) + ".new";
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << page;
    out.close();
    if (!out) throw std::runtime_error("cannot write " + partial);
    if (std::rename(partial.c_str(), argv[2]) != 0) {
      throw std::runtime_error(std::string("cannot write ") + argv[2]);
    }
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "zorvik-man-page: " << error.what() << '\n';
    return 1;
  }
}
