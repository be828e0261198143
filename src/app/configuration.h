// The two configuration files and the reading of them at start-up.
//
// Path file "zorvikpath.txt" (working folder): line 1 the data folder, line 2 the workstation
// label. Settings file "zsettings.txt" (data folder): eleven setting lines, each a 50-character
// label field read and discarded and the value from column 51, then the instructions text up to
// the end of the file or the first Ctrl-Z. Lines end at CR, LF or CR LF.
//
//   line  setting          kind    value
//   1     BankTable        text    table name, optionally with a folder part
//   2     RandomQuestions  choice  "t" = true, anything else false
//   3     RandomAnswers    choice
//   4     WholeTestTime    choice
//   5     TimerEnabled     choice
//   6     TimeMinutes      number
//   7     RevealAtEnd      choice
//   8     GradeScale       choice  "t" 5-point, "f" 10-point, "p" percent, else none
//   9     FirstRecord      number
//   10    QuestionCount    number
//   11    (reserved)       text    read and not used
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "app/unit1.h"
#include "toolkit/text_file.h"

namespace app {

inline constexpr char kPathFileName[] = "zorvikpath.txt";
inline constexpr char kSettingsFileName[] = "zsettings.txt";
inline constexpr std::size_t kSettingLabelWidth = 50;  // the value starts in column 51
inline constexpr std::size_t kMaxPathBytes = 255;      // longer file names are cut

// Removes every character of code 0 to 32 at both ends.
std::string TrimControlChars(std::string_view text);

// DataFolder (line 1, trimmed) and ComputerLabel (line 2, as read).
void ReadPathFile(toolkit::TextFileReader& path_file, TestState& state);

// DataFolder followed by "zsettings.txt", cut to 255 bytes without splitting a UTF-8 character.
std::string SettingsFilePath(std::string_view data_folder);

// The eleven setting lines, in order. A missing line reads as empty label, Ctrl-Z choice and
// empty text, so its setting stays false or 0.
void ReadSettingLines(toolkit::TextFileReader& settings_file, TestState& state);

// Everything up to the end of the file or the first Ctrl-Z, line ends included.
std::string ReadInstructions(toolkit::TextFileReader& settings_file);

// Reads the path file from the working folder and then the settings file from the data folder
// into state, and returns the instructions with their line ends repaired. Throws
// toolkit::EInOutError ("File not found" for a missing file). Both files are closed on return,
// the settings file first.
std::string ReadConfiguration(TestState& state);

// Puts a CR in front of every LF that does not directly follow a CR, so that LF line ends too
// show as line breaks. CR LF pairs and lone CRs stay as they are.
std::string RepairLineEnds(std::string_view text);

}  // namespace app
