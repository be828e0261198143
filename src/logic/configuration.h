// SPDX-License-Identifier: GPL-3.0-or-later
// The two configuration files and the reading of them at start-up.
//
// Path file "zorvikpath.txt" (working folder): line 1 the data folder, line 2 the workstation
// label, the optional line 3 the workstation's accommodations (accommodations.h). Settings file
// "zsettings.txt" (data folder): the eleven setting lines of kSettingLines (setting_lines.h),
// each a 50-character label field read and discarded and the value from column 51, then the
// instructions text up to the end of the file or the first Ctrl-Z. Lines end at CR, LF or CR LF.
//
// The path file is looked for in the working folder and, when it is not there, in the user's
// configuration folder $XDG_CONFIG_HOME/zorvikan/ (~/.config/zorvikan/ by default), where a
// program started from the desktop menu finds it, and then in the lab-wide folders: zorvikan/
// in each folder of $XDG_CONFIG_DIRS (/etc/xdg/zorvikan/ by default; %PROGRAMDATA%\zorvikan
// on Windows), where an administrator writes one file for every workstation. A lab-wide path
// file may leave line 2 empty: the label is then the computer's host name. Both files must be
// regular files of at most kMaxConfigurationFileBytes; errors name the full path tried (for a
// missing path file, every place) and the rule that was broken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "logic/accommodations.h"
#include "logic/setting_lines.h"
#include "logic/unit1.h"
#include "toolkit/text_file.h"

namespace app {

inline constexpr char kPathFileName[] = "zorvikpath.txt";
inline constexpr char kSettingsFileName[] = "zsettings.txt";
inline constexpr std::size_t kMaxPathBytes = 255;  // longer file names are cut
// 4 MiB: far more than eleven lines and any instructions a candidate reads, and little enough
// that a wrong file (a disk image, a log) is refused before it is read.
inline constexpr std::uint64_t kMaxConfigurationFileBytes = 4 * 1024 * 1024;

// The configuration files as read, for the checks and messages that follow the reading.
struct Configuration {
  std::string path_file;                 // full path of the path file that was read
  bool lab_wide_path_file = false;       // it was found in a lab-wide folder
  std::string settings_file;             // full path of the settings file that was read
  AccommodationsReading accommodations;  // line 3 of the path file
  SettingLineTexts setting_lines;
  std::string instructions;  // line ends repaired
};

// The folder searched for the path file after the working folder: $XDG_CONFIG_HOME/zorvikan/
// when that variable holds an absolute path, else $HOME/.config/zorvikan/; empty when neither
// is set.
std::filesystem::path UserConfigurationFolder();

// The lab-wide folders searched for the path file after the user's: zorvikan/ in each of
// platform::SystemConfigFolders.
std::vector<std::filesystem::path> LabConfigurationFolders();

// A place where the path file is looked for. A lab-wide one serves every workstation, so an
// empty line 2 there stands for the computer's host name.
struct PathFilePlace {
  std::filesystem::path path;
  bool lab_wide = false;
};

// The places where the path file is looked for, in order: the working folder, the user's
// configuration folder, the lab-wide folders.
std::vector<PathFilePlace> PathFilePlaces();

// The full paths of PathFilePlaces.
std::vector<std::filesystem::path> PathFileCandidates();

// DataFolder (line 1, trimmed) and ComputerLabel (line 2, as read); line 3 is read into
// state.Accommodations and returned with the words that were not understood.
AccommodationsReading ReadPathFile(toolkit::TextFileReader& path_file, TestState& state);

// DataFolder followed by "zsettings.txt", cut to 255 bytes without splitting a UTF-8 character.
std::string SettingsFilePath(std::string_view data_folder);

// The eleven setting lines, in order, into state; returns each line's texts as read. A missing
// line reads as empty label, Ctrl-Z choice and empty text, so its setting stays false or 0.
SettingLineTexts ReadSettingLines(toolkit::TextFileReader& settings_file, TestState& state);

// Everything up to the end of the file or the first Ctrl-Z, line ends included.
std::string ReadInstructions(toolkit::TextFileReader& settings_file);

// Reads the path file (PathFileCandidates) and then the settings file from the data folder
// into state. Throws toolkit::EInOutError with the runtime's message ("File not found" for a
// missing file) followed by the full path tried and what the file must hold. Both files are
// closed on return, the settings file first.
Configuration ReadConfigurationFiles(TestState& state);

// For a preview of the test in `data_folder` (ending with a separator): DataFolder := the
// folder, and its settings file read as ReadConfigurationFiles reads it; no path file is read
// (Configuration::path_file stays empty). Throws as ReadConfigurationFiles does.
Configuration ReadPreviewConfiguration(TestState& state, const std::string& data_folder);

// The instructions of ReadConfigurationFiles.
std::string ReadConfiguration(TestState& state);

// Where the question table's name came from, for an error while opening `table_file`: its
// full path and the settings line that names it.
std::string TableOpenDetails(const Configuration& configuration, const std::string& table_file);

// Puts a CR in front of every LF that does not directly follow a CR, so that LF line ends too
// show as line breaks. CR LF pairs and lone CRs stay as they are.
std::string RepairLineEnds(std::string_view text);

}  // namespace app
