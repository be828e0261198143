// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the Moodle XML question source reader: it may refuse them with a
// SourceError, never crash, hang or run out of memory.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bank/moodle_xml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    bank::ParseMoodleXml(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
  } catch (const bank::SourceError&) {
  }
  return 0;
}
