// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/command_options.h"

#include <algorithm>

namespace bank {
namespace {

// The seven characters count towards the indent of wrapped lines in UsageLines, which also pads
// the kAlone lines with as many spaces, so that the commands stand under each other.
constexpr std::string_view kUsage = "Usage: ";
constexpr std::size_t kUsageWidth = 88;  // the longest usage line
constexpr std::size_t kHelpColumn = 28;  // where an option's description starts
constexpr Option kHelpOption = {"--help", 'h', "", "show this help"};

// Matches the long name or, for an option with a letter, exactly "-x"; "-ofile" and "-o=file"
// match nothing. The result points into the caller's table, so it lasts only as long as that
// table, and is null when nothing matches.
const Option* Find(std::span<const Option> table, std::string_view name) {
  const auto found = std::ranges::find_if(table, [&](const Option& option) {
    return option.name == name ||
           (option.letter != 0 && name.size() == 2 && name[0] == '-' && name[1] == option.letter);
  });
  return found == table.end() ? nullptr : &*found;
}

// "-o BANK.dbf" in the usage lines, "-o, --output BANK.dbf" in the list of options.
std::string UsageTerm(const Option& option) {
  std::string term =
      option.letter != 0 ? std::string{'-', option.letter} : std::string(option.name);
  if (!option.value.empty()) term.append(" ").append(option.value);
  return term;
}
std::string ListTerm(const Option& option) {
  std::string term;
  if (option.letter != 0) term.append({'-', option.letter, ',', ' '});
  term.append(option.name);
  if (!option.value.empty()) term.append(" ").append(option.value);
  return term;
}

// The description starts at kHelpColumn when the term leaves room for two spaces, else two spaces
// after the term. "  -o, --output RESULTS.csv" has 26 characters and gets 2 spaces; a line of 27
// also gets 2, and its description starts one column late.
std::string OptionLine(const Option& option) {
  std::string line = "  " + ListTerm(option);
  line.append(line.size() + 2 <= kHelpColumn ? kHelpColumn - line.size() : 2, ' ');
  for (const char c : option.help) {
    line += c;
    // Further lines of the description are indented to the full column, whatever the length of the
    // term.
    if (c == '\n') line.append(kHelpColumn, ' ');
  }
  return line + '\n';
}

}  // namespace

bool ParsedOptions::Has(std::string_view name) const {
  RequireInTable(name);
  return given_.contains(name);
}

std::optional<std::string> ParsedOptions::Value(std::string_view name) const {
  RequireInTable(name);
  const auto found = given_.find(name);
  if (found == given_.end()) return std::nullopt;
  return found->second;
}

// Asking for an option that the table lacks is a mistake in the command's code, not in what the
// user typed, hence a logic_error and not a UsageError.
void ParsedOptions::RequireInTable(std::string_view name) const {
  if (Find(table_, name) == nullptr) {
    throw std::logic_error("the command has no option " + std::string(name));
  }
}

// Options and positional arguments may be mixed in any order. The result keeps a span of `table`,
// which must outlive it.
ParsedOptions ParseOptions(std::span<const std::string> arguments, std::span<const Option> table) {
  ParsedOptions parsed(table);
  bool options_end = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (options_end || argument == "-" || !argument.starts_with("-")) {
      parsed.positional.push_back(argument);
      continue;
    }
    if (argument == "--") {
      options_end = true;
      continue;
    }
    std::string name = argument;
    std::optional<std::string> value;
    // Only long options take "=value", split at the first "=": "--output=a=b" gives the value
    // "a=b". "--output=" gives an empty value, which still counts as given.
    if (const std::size_t equals = argument.find('=');
        argument.starts_with("--") && equals != std::string::npos) {
      name = argument.substr(0, equals);
      value = argument.substr(equals + 1);
    }
    // Help is looked up before the table and needs no entry there. Parsing goes on after it, so a
    // wrong option later on the line still throws.
    if (Find(std::span(&kHelpOption, 1), name) != nullptr) {
      parsed.help = true;
      continue;
    }
    const Option* option = Find(table, name);
    // A switch written with a value, such as "--timer=1", is refused here as well.
    if (option == nullptr || (option->value.empty() && value)) {
      throw UsageError("unknown option " + argument);
    }
    if (!option->value.empty() && !value) {
      if (i + 1 >= arguments.size()) throw UsageError("option " + name + " needs a value");
      // The next argument is taken whatever it looks like, so "--minutes -5" passes "-5" on, and
      // even "--" can be a value.
      value = arguments[++i];
    }
    // Stored under the long name however it was typed, so -o and --output share one entry: the
    // last one given wins and Count() counts it once.
    parsed.Set(option->name, value.value_or(""));
  }
  return parsed;
}

// Collects the pieces in a fixed order (arguments, required options, one "[OPTIONS]" for all
// grouped ones, optional options), then wraps between pieces, never inside one.
std::string UsageLines(std::string_view command, std::string_view arguments,
                       std::span<const Option> table) {
  std::vector<std::string> pieces;
  if (!arguments.empty()) pieces.emplace_back(arguments);
  for (const Option& option : table) {
    if (option.usage == InUsage::kRequired) pieces.push_back(UsageTerm(option));
  }
  if (std::ranges::any_of(table, [](const Option& o) { return o.usage == InUsage::kGrouped; })) {
    pieces.emplace_back("[OPTIONS]");
  }
  for (const Option& option : table) {
    if (option.usage == InUsage::kOptional) pieces.push_back("[" + UsageTerm(option) + "]");
  }
  std::string text(kUsage);
  text += command;
  // The column of the first argument: for a command of 19 characters, 7 + 19 + 1 = 27.
  const std::size_t indent = text.size() + 1;
  std::size_t line_start = 0;
  for (const std::string& piece : pieces) {
    // The 1 is the space before the piece. With 57 characters on the line a piece of 30 makes 88
    // and fits; with 58 it makes 89 and moves to the next line.
    if (text.size() - line_start + 1 + piece.size() > kUsageWidth) {
      text += '\n';
      line_start = text.size();
      text.append(indent, ' ');
    } else {
      text += ' ';
    }
    text += piece;
  }
  text += '\n';
  for (const Option& option : table) {
    if (option.usage != InUsage::kAlone) continue;
    text.append(kUsage.size(), ' ').append(command).append(" ").append(UsageTerm(option));
    text += '\n';
  }
  return text;
}

std::string OptionsHelp(std::span<const Option> table) {
  std::string text = "Options:\n";
  for (const Option& option : table) text += OptionLine(option);
  return text + OptionLine(kHelpOption);
}

}  // namespace bank
