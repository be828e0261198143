// SPDX-License-Identifier: GPL-3.0-or-later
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
  // ASCII letters in upper case, the other bytes as stored; in a double-byte code page (932,
  // 936, 949, 950) the second byte of a character is never changed.
  std::string name;
  std::string stored_name;  // the descriptor's bytes up to the first NUL, in the file's code page
  char type_letter = 0;     // the native letter, upper case (0x91 is kept as 'C')
  TFieldType field_type = ftUnknown;
  int width = 0;         // normalized width: the bytes the value decoder reads
  int decimals = 0;      // normalized decimal count
  int stored_width = 0;  // the width the record layout advances by
  int offset = 0;        // from the start of the record; the first field is at 1
  bool required = false;
  int null_position = -1;  // level 25: bit number in the _NULLFLAGS cell; -1 for none
  // Level 25 V and Q: bit number in the _NULLFLAGS cell that, when set, says the value is
  // shorter than the cell and its length is in the cell's last byte; -1 for none.
  int length_position = -1;
  std::int32_t next_auto_increment = 0;
  // Level 7 field properties (minimum, maximum, default): at most width bytes of their data.
  std::optional<std::vector<std::uint8_t>> min_value;
  std::optional<std::vector<std::uint8_t>> max_value;
  std::optional<std::vector<std::uint8_t>> default_value;

  // The field keeps its value in the memo file (level 25 W, the blob, included).
  bool IsMemoLetter() const {
    return type_letter == 'M' || type_letter == 'B' || type_letter == 'G' ||
           (type_letter == 'W' && field_type == ftBlob);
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
// header holds the header length's bytes, zero padded where the file is shorter; code_page is
// the one the file states (0 for none). A type letter of no known field type gives a field of
// type ftUnknown whose value is its raw bytes. Throws EDbfError "Invalid DBF file." for an
// empty name or a type byte that is no printable character, and "Invalid field count: %d (must
// be between 1 and 4095)." for too many fields.
std::vector<TDbfFieldDef> ReadFieldDescriptors(std::span<const std::uint8_t> header, int level,
                                               bool currency_as_bcd, int code_page = 0);

}  // namespace dbf
