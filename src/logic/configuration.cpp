// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/configuration.h"

#include <cstdlib>
#include <cstring>
#include <system_error>
#include <tuple>
#include <utility>

#include "formats/text.h"
#include "formats/utf8.h"
#include "logic/assembly.h"
#include "logic/result_saving.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "toolkit/errors.h"
#include "toolkit/int_conv.h"

namespace app {
namespace {

constexpr char kChoiceTrue = 't';

bool IsLineEndOrCtrlZ(char c) {
  return c == toolkit::kCarriageReturn || c == toolkit::kLineFeed || c == toolkit::kCtrlZ;
}

// A setting line: the label field, the value from column 51, then the line's end.
SettingLineText ReadTextLine(toolkit::TextFileReader& file) {
  SettingLineText line;
  line.label = file.ReadLabel(kSettingLabelWidth);
  line.value = file.ReadText();
  line.rest = file.FinishLine();
  return line;
}

// The value is exactly one character, whatever the line holds, so ChoiceFlag and ApplyGradeScale
// may look at value[0] without a test.
SettingLineText ReadChoiceLine(toolkit::TextFileReader& file) {
  SettingLineText line;
  line.label = file.ReadLabel(kSettingLabelWidth);
  const char choice = file.ReadChoice();
  line.value.assign(1, choice);
  // A line that is too short gives its own end as the choice. The flag keeps such a character from
  // being taken for a grade scale letter.
  line.choice_at_line_end = IsLineEndOrCtrlZ(choice);
  line.rest = file.FinishLine();
  return line;
}

// Only the small "t" means yes; a capital "T", a blank or a line end means no. Grade scale letters
// are treated differently, as capitals count there.
bool ChoiceFlag(const SettingLineText& line) {
  return line.value[0] == kChoiceTrue;
}

std::int32_t NumberValue(const SettingLineText& line) {
  return toolkit::StrToIntOrZero(line.value);
}

void ApplyGradeScale(const SettingLineText& line, TestState& state) {
  // Capital letters count as their small ones: "P" must not leave every grade at 0.0.
  switch (line.choice_at_line_end ? 0 : GradeScaleOfLetter(line.value[0])) {
    case 1:
      state.GradeScale = 1;
      state.ScaleMax = 5;
      break;
    case 2:
      state.GradeScale = 2;
      state.ScaleMax = 10;
      break;
    case 3:
      state.GradeScale = 3;
      state.ScaleMax = 100;
      break;
    default:
      break;  // no scale: both stay as they are
  }
}

// When the working folder cannot be found out, the call gives an empty path and the path as given
// is used, so a message still names something. Normalizing works on the text alone: "a/../b"
// becomes "b" without a look at the disk, and symbolic links are not followed.
std::string Absolute(const std::filesystem::path& path) {
  std::error_code ignored;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
  return platform::Utf8Path((absolute.empty() ? path : absolute).lexically_normal());
}

// What a configuration file must be, added to the messages of the errors that are about it.
constexpr char kFileRule[] =
    "A configuration file must be a regular file of at most 4 MB (4194304 bytes).";
// Ties the number written out in the message to the real limit: changing one without the other
// stops the build.
static_assert(kMaxConfigurationFileBytes == 4194304);

// The runtime's message, then the details a teacher needs to mend the file.
[[noreturn]] void Rethrow(const toolkit::EInOutError& error, const std::string& details) {
  throw toolkit::EInOutError(std::string(error.what()) + "\n" + details);
}

// Compares the whole message, so it recognizes an error straight from the reader, but not one that
// Rethrow has already lengthened.
bool IsMissingFileError(const toolkit::EInOutError& error) {
  return std::string_view(error.what()) == toolkit::kFileNotFound;
}

// The result brings its own line break or is empty, so callers can append it without a test.
std::string FileRuleIfAboutTheFile(const toolkit::EInOutError& error) {
  const std::string_view message = error.what();
  if (message == toolkit::kNotARegularFile || message == toolkit::kFileTooLarge)
    return std::string("\n") + kFileRule;
  return {};
}

// Opens the first path file of the places that exists; gives its full path and whether it is a
// lab-wide one.
std::pair<std::string, bool> OpenPathFile(toolkit::TextFileReader& file) {
  std::string tried;
  for (const PathFilePlace& place : PathFilePlaces()) {
    const std::string path = Absolute(place.path);
    try {
      // Opens the place's own path, which may be relative; the absolute form is only for messages
      // and for the result.
      file.Open(platform::Utf8Path(place.path), kMaxConfigurationFileBytes);
      return {path, place.lab_wide};
    } catch (const toolkit::EInOutError& error) {
      // Only a missing file sends the search on to the next place. A path file that exists but
      // cannot be opened ends it, so that a file further down the list does not quietly take over
      // with another data folder.
      if (!IsMissingFileError(error))
        Rethrow(error, "Path file: " + path + FileRuleIfAboutTheFile(error));
      tried += "\n  " + path;
    }
  }
  throw toolkit::EInOutError(std::string(toolkit::kFileNotFound) + "\nThe path file " +
                             kPathFileName + " was looked for in:" + tried +
                             "\nIts line 1 names the data folder, ending with \"" +
                             platform::kPreferredSeparator + "\"; line 2 names this workstation.");
}

// Where the data folder came from and the rule it must follow, for a settings file that cannot
// be opened.
std::string DataFolderDetails(const std::string& data_folder, const std::string& path_file) {
  std::error_code ignored;
  // ReadPreviewConfiguration leaves path_file empty, and that is how a preview is told apart here.
  if (path_file.empty()) {  // a preview: the folder comes from the command line
    std::string details =
        "The data folder is the one given to --preview: " + QuotedValue(data_folder) + ".";
    if (!std::filesystem::is_directory(platform::NativePath(data_folder), ignored))
      details += " There is no such folder.";
    return details;
  }
  if (data_folder.empty()) {
    return "Line 1 of the path file " + path_file +
           " is empty, so the settings file was looked for in the working folder.";
  }
  std::string details = "The data folder is line 1 of the path file " + path_file + ": " +
                        QuotedValue(data_folder) + ".";
  // The file name is appended to the folder as it stands, so without the separator "/data/lab"
  // would lead to a file "labzsettings.txt" in "/data". This is tested before the folder's
  // existence because the folder may well exist and the name still be wrong. back() needs a folder
  // that is not empty, which the return above ensures.
  if (!platform::IsPathSeparator(data_folder.back())) {
    details += " The data folder must end with a path separator: write " +
               QuotedValue(data_folder + platform::kPreferredSeparator) + ".";
  } else if (!std::filesystem::is_directory(platform::NativePath(data_folder), ignored)) {
    details += " There is no such folder.";
  }
  return details;
}

void OpenSettingsFile(toolkit::TextFileReader& file, const std::string& settings_path,
                      const std::string& data_folder, const std::string& path_file) {
  try {
    file.Open(settings_path, kMaxConfigurationFileBytes);
  } catch (const toolkit::EInOutError& error) {
    std::string details = "Settings file: " + Absolute(platform::NativePath(settings_path));
    // SettingsFilePath joins the two parts and then cuts, so a path shorter than their sum has
    // lost its end.
    if (settings_path.size() < data_folder.size() + std::strlen(kSettingsFileName))
      details += " (the name is cut to its first 255 bytes)";
    Rethrow(error, details + FileRuleIfAboutTheFile(error) + "\n" +
                       DataFolderDetails(data_folder, path_file));
  }
}

// Errors while reading name the file too.
template <typename Read>
void ReadNaming(std::string_view file_kind, const std::string& path, Read read) {
  try {
    read();
  } catch (const toolkit::EInOutError& error) {
    Rethrow(error, std::string(file_kind) + ": " + path + FileRuleIfAboutTheFile(error));
  }
}

// The settings file of DataFolder into state and configuration (its full path, its lines, the
// instructions); closed on return.
void ReadSettingsFile(Configuration& configuration, TestState& state) {
  toolkit::TextFileReader settings_file;
  const std::string settings_path = SettingsFilePath(state.DataFolder);
  OpenSettingsFile(settings_file, settings_path, state.DataFolder, configuration.path_file);
  // Must be set before the reading starts, since ReadNaming puts it into the message of an error.
  configuration.settings_file = Absolute(platform::NativePath(settings_path));
  ReadNaming("Settings file", configuration.settings_file, [&] {
    // The order matters: the instructions are whatever the same reader has left after the last
    // setting line.
    configuration.setting_lines = ReadSettingLines(settings_file, state);
    configuration.instructions = RepairLineEnds(ReadInstructions(settings_file));
  });
}

}  // namespace

// Takes the three lines in their order in the file. Only the folder is trimmed, because a stray
// blank at its end would become part of the settings path; the workstation's label stays as read.
// The accommodations reach the state here, and the full reading is returned so that the caller
// still has the problems.
AccommodationsReading ReadPathFile(toolkit::TextFileReader& path_file, TestState& state) {
  state.DataFolder = path_file.ReadText();
  path_file.FinishLine();
  state.ComputerLabel = path_file.ReadText();
  path_file.FinishLine();
  state.DataFolder = std::string(formats::TrimControlsAndBlanks(state.DataFolder));
  AccommodationsReading accommodations = ReadAccommodations(path_file.ReadText());
  path_file.FinishLine();
  state.Accommodations = accommodations.accommodations;
  return accommodations;
}

std::string SettingsFilePath(std::string_view data_folder) {
  std::string path(data_folder);
  path += kSettingsFileName;
  // The cut keeps whole characters, so the path can end up a few bytes below the limit.
  return std::string(formats::CutUtf8(path, kMaxPathBytes));
}

SettingLineTexts ReadSettingLines(toolkit::TextFileReader& file, TestState& state) {
  SettingLineTexts lines;
  // Each step consumes one line of the file, so the table must list the settings in file order; an
  // entry out of place would shift the values of those after it.
  for (const SettingLineInfo& info : kSettingLines) {
    const bool is_choice = info.kind == SettingKind::kChoice || info.kind == SettingKind::kScale;
    lines[info.Index()] = is_choice ? ReadChoiceLine(file) : ReadTextLine(file);
  }
  // The state is set only once every line has been read.
  for (const SettingLineInfo& info : kSettingLines) {
    const SettingLineText& line = lines[info.Index()];
    switch (info.kind) {
      case SettingKind::kText:
        // A text setting may have no member in the state; its value is then kept in the returned
        // lines alone. Choices and numbers have no such test, so their entries need a member.
        if (info.text) state.*info.text = line.value;
        break;
      case SettingKind::kChoice:
        state.*info.choice = ChoiceFlag(line);
        break;
      case SettingKind::kScale:
        ApplyGradeScale(line, state);
        break;
      case SettingKind::kNumber:
        state.*info.number = NumberValue(line);
        break;
    }
  }
  return lines;
}

std::string ReadInstructions(toolkit::TextFileReader& file) {
  return file.ReadToEnd();
}

// Gives a CR to each LF that lacks one and leaves complete pairs and single CRs alone. For
// "a\nb\r\nc" the piece "a" and a CR are written at the first LF, the second is skipped, and the
// rest from the first LF on follows, giving "a\r\nb\r\nc".
std::string RepairLineEnds(std::string_view text) {
  std::string repaired;
  repaired.reserve(text.size());
  std::size_t copied = 0;
  for (std::size_t lf = text.find(toolkit::kLineFeed); lf != std::string_view::npos;
       lf = text.find(toolkit::kLineFeed, lf + 1)) {
    // The first test keeps an LF at the very start from looking at a character before the text.
    if (lf > 0 && text[lf - 1] == toolkit::kCarriageReturn) continue;
    repaired.append(text.substr(copied, lf - copied));
    repaired.push_back(toolkit::kCarriageReturn);
    copied = lf;  // the LF itself goes with the next piece
  }
  repaired.append(text.substr(copied));
  return repaired;
}

std::filesystem::path UserConfigurationFolder() {
  const std::string folder = platform::UserConfigFolder();
  // An empty path means that there is no such folder; PathFilePlaces then leaves the place out
  // instead of adding a bare file name, which would be the working folder again.
  if (folder.empty()) return {};
  return platform::NativePath(folder) / "zorvikan";
}

std::vector<std::filesystem::path> LabConfigurationFolders() {
  std::vector<std::filesystem::path> folders;
  for (const std::string& folder : platform::SystemConfigFolders())
    folders.push_back(platform::NativePath(folder) / "zorvikan");
  return folders;
}

// The order is the precedence, since OpenPathFile stops at the first file that exists: the working
// folder, then the user's folder, then the lab-wide ones. Only the last kind is marked as
// lab-wide.
std::vector<PathFilePlace> PathFilePlaces() {
  std::vector<PathFilePlace> places{{kPathFileName, false}};
  if (const std::filesystem::path folder = UserConfigurationFolder(); !folder.empty())
    places.push_back({folder / kPathFileName, false});
  for (const std::filesystem::path& folder : LabConfigurationFolders())
    places.push_back({folder / kPathFileName, true});
  return places;
}

std::vector<std::filesystem::path> PathFileCandidates() {
  std::vector<std::filesystem::path> candidates;
  // Moving the paths out is fine, as the list of places is a temporary that ends with this loop.
  for (PathFilePlace& place : PathFilePlaces()) candidates.push_back(std::move(place.path));
  return candidates;
}

Configuration ReadConfigurationFiles(TestState& state) {
  Configuration configuration;
  toolkit::TextFileReader path_file;
  std::tie(configuration.path_file, configuration.lab_wide_path_file) = OpenPathFile(path_file);
  ReadNaming("Path file", configuration.path_file,
             [&] { configuration.accommodations = ReadPathFile(path_file, state); });
  // A lab-wide path file can serve many workstations, so an empty label is filled with the host's
  // name. In a path file of the other places an empty label stays empty.
  if (configuration.lab_wide_path_file && state.ComputerLabel.empty())
    state.ComputerLabel = platform::HostName();

  // Needs the DataFolder that ReadPathFile has just set, so it cannot move up.
  ReadSettingsFile(configuration, state);
  path_file.Close();
  return configuration;
}

// The folder is used exactly as given, without trimming. The workstation's label and
// accommodations in the state are not touched, as no path file is read.
Configuration ReadPreviewConfiguration(TestState& state, const std::string& data_folder) {
  Configuration configuration;
  state.DataFolder = data_folder;
  ReadSettingsFile(configuration, state);
  return configuration;
}

// Fills the state in full but hands back the instructions alone; a caller that needs the
// accommodation problems or the file paths must use ReadConfigurationFiles.
std::string ReadConfiguration(TestState& state) {
  return ReadConfigurationFiles(state).instructions;
}

std::string TableOpenDetails(const Configuration& configuration, const std::string& table_file) {
  // The line is found by the state member it fills, so the number in the message follows the
  // settings table. The value quoted is the one read from the file, which means the configuration
  // must already hold its setting lines.
  const SettingLineInfo& info = SettingLineOf(&TestState::BankTable);
  const SettingLineText& line = configuration.setting_lines[info.Index()];
  std::string details = "Table file: " + Absolute(platform::NativePath(table_file)) +
                        "\nThe question table is named on line " + std::to_string(info.line) +
                        " of the settings file " + configuration.settings_file +
                        ", from column 51: " + QuotedValue(line.value) + ".";
  if (auto layout = LineLayoutProblem(line)) details += " Note: " + *layout + ".";
  return details;
}

}  // namespace app
