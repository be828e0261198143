// SPDX-License-Identifier: GPL-3.0-or-later
// zorvikan-bank settings: writes a settings file "zsettings.txt" from named options, and checks
// one by reading it the way the program does.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace bank {

// The eleven settings in the teacher's words; the defaults are a test in record order, with
// answers in their stored order, no time limit and the 5-point scale.
struct SettingsOptions {
  std::string bank;                     // line 1, required
  std::int32_t questions = 0;           // line 10, required: 1 to 10000
  bool random_questions = false;        // line 2
  bool random_answers = false;          // line 3
  bool whole_test = false;              // line 4: one limit for the whole test, else per question
  bool timer = false;                   // line 5
  std::optional<std::int32_t> minutes;  // line 6: required with the timer
  bool reveal = false;                  // line 7
  char scale = 't';                     // line 8: t 5-point, f 10-point, p percent
  std::int32_t first_record = 1;        // line 9
  std::string instructions;             // after line 11, line ends made CR LF
  std::optional<std::filesystem::path> instructions_file;  // where they were read, an input
};

class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// `text` with its LF and lone CR line ends made CR LF, as the program shows them.
std::string WithCrLf(std::string_view text);

// The instructions file, read as the program reads a settings file: a regular file of at most
// 4 MB. Throws SettingsError naming the file, also when it holds a Ctrl-Z, which would end the
// instructions there.
std::string ReadInstructionsFile(const std::filesystem::path& path);

// The scale letter of "5", "10" or "percent"; nothing for any other word.
std::optional<char> ScaleLetterNamed(std::string_view word);

// The file's bytes: each label padded with blanks to 50 characters so that the value starts in
// column 51, CR LF line ends, then the instructions. Throws SettingsError for a value the
// program would not read as given (out of range, a line end in the bank's name, a Ctrl-Z in the
// instructions).
std::string SettingsFileBytes(const SettingsOptions& options);

// Writes the settings to `output`, or to `out` when there is none. Returns 0, or 1 with the
// error on `err`.
int RunSettings(const SettingsOptions& options, const std::optional<std::filesystem::path>& output,
                std::ostream& out, std::ostream& err);

// Reads the settings file as the program does (the data folder is the file's folder) and prints,
// line by line, what each value means and what is wrong with it: a tab or a short line that
// moves the value from column 51, a value outside its range, a bank that does not open, more
// questions than the bank's active records. Returns 1 when anything would go wrong in a test.
int RunSettingsCheck(const std::filesystem::path& settings_file, std::ostream& out,
                     std::ostream& err);

}  // namespace bank
