// SPDX-License-Identifier: GPL-3.0-or-later
// The results log block of one workstation in the tests of many workstations appending at once:
// twelve lines, long enough that unlocked writers would interleave.
#pragma once

#include <string>

namespace app::testing {

inline std::string WorkstationBlock(int workstation) {
  std::string block;
  for (int line = 1; line <= 12; ++line) {
    block += "workstation " + std::to_string(workstation) + " line " + std::to_string(line) + " " +
             std::string(400, static_cast<char>('a' + workstation)) + "\r\n";
  }
  return block;
}

}  // namespace app::testing
