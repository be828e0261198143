// Writing the two result files into the data folder.
//
// The results log is shared by every workstation of a school on one data folder, so a block is
// appended with one write under an exclusive advisory lock (flock) on the log and flushed to disk
// before the lock goes: blocks of workstations finishing at the same moment never interleave.
//
// A candidate report is written whole to a temporary file in the data folder, flushed, and only
// then linked in under its name, which is never one that already exists: a failed write leaves no
// half report behind and an earlier report of the same name is kept (the new one becomes
// "...-2.txt", "...-3.txt" and so on).
//
// Failures raise toolkit::EInOutError naming the cause and the file.
#pragma once

#include <string>
#include <string_view>

namespace app {

// Appends `block` at the end of the log at `log_path`, creating the log when it is missing.
void AppendLogBlock(const std::string& log_path, std::string_view block);

// Writes `content` as a new report at the first free ReportPath(data_folder, stem, copy),
// copy = 1, 2, ...; returns the path written.
std::string WriteNewReport(const std::string& data_folder, const std::string& stem,
                           std::string_view content);

}  // namespace app
