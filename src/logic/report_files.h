// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the two result files into a data folder.
//
// The results log is shared by every workstation of a school on one data folder, so a block is
// appended with one write under an exclusive lock on the log (flock on POSIX, LockFileEx on
// Windows) and flushed to disk before the lock goes: blocks of workstations finishing at the same
// moment never interleave.
//
// A candidate report is written whole to a temporary file in the data folder, flushed, and only
// then put in place under its name, which is never one that already exists: a failed write leaves
// no half report behind and an earlier report of the same name is kept (the new one becomes
// "...-2.txt", "...-3.txt" and so on). The name is taken with a hard link, which fails when the
// name exists; where the file system has no hard links (SMB, FAT, some NFS) the name is claimed
// with an exclusive create (CREATE_NEW on Windows) and the complete temporary file is then renamed
// over the claim.
//
// In a group-writable folder both files are made group-writable (platform::File::ShareWithGroupOf).
// Failures raise toolkit::EInOutError naming the cause and the file.
#pragma once

#include <string>
#include <string_view>

namespace app {

// Appends `block` at the end of the log at `log_path`, creating the log when it is missing.
void AppendLogBlock(const std::string& log_path, std::string_view block);

// Whether the log at `log_path` holds `block` somewhere (false when there is no log).
bool LogHoldsBlock(const std::string& log_path, std::string_view block);

// Writes `content` as a new report at the first free ReportPath(data_folder, stem, copy),
// copy = 1, 2, ...; returns the path written. With `take_over_empty_claims` an empty file under
// a report name counts as free: it is the claim of a writer that was killed before its report
// was moved over it (a report is never empty).
std::string WriteNewReport(const std::string& data_folder, const std::string& stem,
                           std::string_view content, bool take_over_empty_claims = false);

// The path of a report of `stem` that holds exactly `content`, or "" when there is none.
std::string FindPlacedReport(const std::string& data_folder, const std::string& stem,
                             std::string_view content);

}  // namespace app
