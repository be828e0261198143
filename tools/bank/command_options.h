// SPDX-License-Identifier: GPL-3.0-or-later
// The options of a zorvikan-bank command, each described once in a table: the table parses the
// command line, writes the usage lines and the "Options:" part of the command's --help, and
// through them the man page.
//
//   constexpr Option kResultsOptions[] = {
//       {"--output", 'o', "RESULTS.csv", "the CSV file to write (without it, standard output)"},
//   };
#pragma once

#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace bank {

// Where an option shows in the usage lines.
enum class InUsage {
  kOptional,  // in brackets: [--format FORMAT]
  kRequired,  // as it must be given: -o BANK.dbf
  kGrouped,   // one of those that "[OPTIONS]" stands for
  kAlone,     // on a usage line of its own, with no other option: settings --check FILE
};

struct Option {
  std::string_view name;   // the long name, "--output"
  char letter = 0;         // the short name's letter ('o' for -o), or 0
  std::string_view value;  // what its value is ("BANK.dbf"), or empty for a switch
  std::string_view help;   // its description; "\n" starts a further line
  InUsage usage = InUsage::kOptional;
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The options given on a command line, by their long names, and its other arguments.
class ParsedOptions {
 public:
  explicit ParsedOptions(std::span<const Option> table) : table_(table) {}

  std::vector<std::string> positional;
  bool help = false;

  // REQUIRES: `name` is the long name of an option of the table.
  bool Has(std::string_view name) const;
  std::optional<std::string> Value(std::string_view name) const;
  // How many options of the table were given.
  std::size_t Count() const { return given_.size(); }

  void Set(std::string_view name, std::string value) { given_[std::string(name)] = value; }

 private:
  void RequireInTable(std::string_view name) const;

  std::span<const Option> table_;
  std::map<std::string, std::string, std::less<>> given_;  // a switch holds an empty value
};

// Reads the options of `table` and -h/--help from `arguments` (which start after the command
// word); "--" ends the options, "-" is an argument. Throws UsageError for an option not in the
// table or one without its value.
ParsedOptions ParseOptions(std::span<const std::string> arguments, std::span<const Option> table);

// "Usage: COMMAND ARGUMENTS OPTIONS", the options as `table` places them, wrapped below 89
// columns with the continuation lines under the first argument.
std::string UsageLines(std::string_view command, std::string_view arguments,
                       std::span<const Option> table);

// "Options:" and a line per option of `table` (its description from column 29), then -h/--help.
std::string OptionsHelp(std::span<const Option> table);

}  // namespace bank
