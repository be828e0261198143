// TDbfFieldDef: one field of a table file as its descriptor defines it, and the reading of the
// descriptor area of a table header.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "dbf/dbf.h"

namespace dbf {

struct TDbfFieldDef {
  std::string name;      // upper case (ASCII letters)
  char type_letter = 0;  // the native letter, upper case (0x91 is kept as 'C')
  TFieldType field_type = ftUnknown;
  int width = 0;         // normalized width: the bytes the value decoder reads
  int decimals = 0;      // normalized decimal count
  int stored_width = 0;  // the width the record layout advances by
  int offset = 0;        // from the start of the record; the first field is at 1
  bool required = false;
  int null_position = -1;  // level 25: bit number in the _NULLFLAGS cell; -1 for none
  std::int32_t next_auto_increment = 0;
  // Level 7 field properties (minimum, maximum, default): at most width bytes of their data.
  std::optional<std::vector<std::uint8_t>> min_value;
  std::optional<std::vector<std::uint8_t>> max_value;
  std::optional<std::vector<std::uint8_t>> default_value;

  bool IsMemoLetter() const {
    return type_letter == 'M' || type_letter == 'B' || type_letter == 'G';
  }
};

// The field type and normalized width and decimals of a type letter at a level; nullopt when
// the letter has no field type there. stored_width and stored_decimals are the descriptor's.
struct TTypeMapping {
  TFieldType field_type;
  int width;
  int decimals;
};
std::optional<TTypeMapping> MapTypeLetter(int level, char letter, int stored_width,
                                          int stored_decimals, bool currency_as_bcd);

// Reads the field descriptors of a table header (and, at level 7, its field properties block).
// header holds the header length's bytes, zero padded where the file is shorter.
// Throws EDbfError "Invalid DBF file." for an empty name or an unknown type letter and
// "Invalid field count: %d (must be between 1 and 4095)." for too many fields.
std::vector<TDbfFieldDef> ReadFieldDescriptors(std::span<const std::uint8_t> header, int level,
                                               bool currency_as_bcd);

}  // namespace dbf
