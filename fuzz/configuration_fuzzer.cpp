// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration files: the input is read as a settings file (eleven setting lines and the
// instructions), as a path file, and as a number value.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "logic/configuration.h"
#include "logic/setting_lines.h"
#include "toolkit/int_conv.h"
#include "toolkit/text_file.h"

namespace {

// The process number keeps fuzzers running side by side from overwriting each other's input.
// Within one process the same file is reused for every input.
const std::string& ScratchFile() {
  static const std::string path = "/tmp/zorvik-configuration-fuzz-" + std::to_string(getpid());
  return path;
}

// Opening with "wb" empties the file first, so nothing of a longer previous input remains; an
// empty input just leaves it empty.
void WriteScratch(const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(ScratchFile().c_str(), "wb");
  if (!file) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

}  // namespace

// Both readings share one state, so the path file is read on top of whatever the settings left
// there. A broken rule aborts, which the fuzzer records as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteScratch(data, size);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  toolkit::TextFileReader settings_file;
  settings_file.Open(ScratchFile());
  app::TestState state;
  const app::SettingLineTexts lines = app::ReadSettingLines(settings_file, state);
  const std::vector<app::SettingProblem> problems = app::FindSettingProblems(lines, state);
  // The message must have some text even when the list of problems is empty.
  if (app::SettingProblemsMessage("zsettings.txt", problems, lines).empty()) std::abort();
  // Uses the same reader as the setting lines, so the order of these calls matters.
  const std::string instructions = app::ReadInstructions(settings_file);
  if (instructions.size() > size) std::abort();
  if (instructions.find('\x1A') != std::string::npos) std::abort();
  const std::string repaired = app::RepairLineEnds(instructions);
  for (std::size_t lf = repaired.find('\n'); lf != std::string::npos;
       lf = repaired.find('\n', lf + 1))
    if (lf == 0 || repaired[lf - 1] != '\r') std::abort();  // every LF follows a CR
  if (state.GradeScale < 0 || state.GradeScale > 3) std::abort();

  // A second reader, to take the same bytes from the start again.
  toolkit::TextFileReader path_file;
  path_file.Open(ScratchFile());
  const app::AccommodationsReading accommodations = app::ReadPathFile(path_file, state);
  if (state.Accommodations.extra_time_percent < 0 ||
      state.Accommodations.extra_time_percent > app::kMaxExtraTimePercent ||
      !(state.Accommodations == accommodations.accommodations))
    std::abort();  // a percent within its bounds, the one read
  // The casts matter where char is signed: byte 0xC4 would compare as -60 and pass for a blank,
  // while as unsigned it is 196.
  if (!state.DataFolder.empty() && (static_cast<unsigned char>(state.DataFolder.front()) <= 32 ||
                                    static_cast<unsigned char>(state.DataFolder.back()) <= 32))
    std::abort();  // trimmed at both ends
  if (app::SettingsFilePath(state.DataFolder).size() > app::kMaxPathBytes) std::abort();

  // The value is dropped: any number will do, as long as the call returns.
  toolkit::StrToIntOrZero(bytes);
  return 0;
}
