// SPDX-License-Identifier: GPL-3.0-or-later
// zorvikan-bank sample: a ready-to-run copy of the bundled sample test in a folder of the user's,
// for a first look at the program and as a model of a data folder.
#pragma once

#include <filesystem>
#include <ostream>

namespace bank {

// Writes into `folder` (created when missing) the sample's source sample.gift with its pictures,
// the bank sample.dbf and sample.dbt built from them, the settings zsettings.txt naming the
// bank by its relative name and holding the instructions, and a path file zorvikpath.txt that
// names the folder as the data folder (by its full path, which the program needs to find the
// bank) and this computer as the workstation. Prints the command that starts the test. Writes
// nothing over a file that is already there. Returns 0, or 1 with the problem on `err`.
int RunSample(const std::filesystem::path& folder, std::ostream& out, std::ostream& err);

}  // namespace bank
