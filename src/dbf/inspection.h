// SPDX-License-Identifier: GPL-3.0-or-later
// A look at an open table as its files store it, for tools that show any dBase table
// (zorvikan-bank dump): the facts of the header, the fields as their descriptors give them, and
// the raw cells of the current record (TDbf::HeaderFacts, FieldFacts, RawCell).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace dbf {

struct TMemoFileFacts {
  std::string name;     // the memo file's name, from the table's (extension in lower case)
  bool exists = false;  // false: every memo and binary value reads empty
  std::uint32_t block_length = 0;
};

// The fixed header as the file holds it now (the engine never writes it back when it reads), and
// what the engine made of it.
struct THeaderFacts {
  std::uint8_t version = 0;  // byte 0
  // The dBase level the file is read as, from its version byte and header: 3, 4, 7 or 25.
  int level = 0;
  // Bytes 1 to 3: the last update as year - 1900, month, day.
  std::uint8_t update_year = 0;
  std::uint8_t update_month = 0;
  std::uint8_t update_day = 0;
  std::uint32_t stated_record_count = 0;  // bytes 4 to 7, not the count the engine uses
  std::uint32_t header_length = 0;        // as the engine reads the records (0 for none)
  std::uint32_t record_length = 0;
  std::uint8_t language_driver_id = 0;      // byte 29
  std::string language_driver_name;         // dBase 7: the name at offset 32; empty otherwise
  int code_page = 0;                        // the code page the file states; 0 for none
  bool production_index = false;            // dBase III to 7: byte 28 says an .mdx file belongs
  std::optional<TMemoFileFacts> memo_file;  // nullopt when no field keeps its value there
};

struct TFieldFacts {
  // The descriptor's name bytes up to the first NUL, in the file's code page and letter case.
  std::string stored_name;
  // What the table appended to the name to tell it from an earlier field of the same name
  // (ASCII letters compared without case): "2", "3" ...; empty for a name of its own.
  std::string name_suffix;
  char type_letter = 0;     // upper case
  int stored_width = 0;     // the width the record layout advances by
  int decimals = 0;         // as the engine reads the cell (0 where the type has none)
  bool null_flags = false;  // Visual FoxPro's _NullFlags field, whose bits serve the other fields
};

}  // namespace dbf
