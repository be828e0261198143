// SPDX-License-Identifier: GPL-3.0-or-later
// One workstation of the tests of many workstations at once: waits until the file <go> exists,
// then appends its block to the results log <log> as the program does.
//
// Usage: log_append_child <log> <workstation number> <go>
#include <chrono>
#include <string>
#include <thread>

#include "logic/report_files.h"
#include "logic/workstation_block.h"
#include "platform/file.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!platform::IsExistingFile(argv[3])) {
    if (std::chrono::steady_clock::now() > deadline) return 3;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  try {
    app::AppendLogBlock(argv[1], app::testing::WorkstationBlock(std::stoi(argv[2])));
  } catch (...) {
    return 1;
  }
  return 0;
}
