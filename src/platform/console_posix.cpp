// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/console.h"

namespace platform {

// With argc 0, argv + 1 would lie past argv + argc, hence the early return.
std::vector<std::string> ProgramArguments(int argc, char** argv) {
  if (argc <= 1) return {};
  return std::vector<std::string>(argv + 1, argv + argc);
}

void UseBytesOnStandardStreams() {}

}  // namespace platform
