// SPDX-License-Identifier: GPL-3.0-or-later
// The cells of a record: where a field's bytes are and what they hold.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "dbf/dbf.h"
#include "dbf/field_def.h"

namespace dbf {

// The field's cell in a record: its normalized width from its offset, cut off at the end of
// the record (so a field laid out past the record length has a short or empty cell).
std::span<const std::uint8_t> CellOf(std::span<const std::uint8_t> record,
                                     const TDbfFieldDef& field);

// Level 25: whether bit `position` (from 0, the lowest bit of the first byte first) of a
// _NULLFLAGS cell is set; false for a position of -1 or beyond the cell.
bool NullFlagBit(std::span<const std::uint8_t> null_flags, int position);

// The bytes of a field's value in a record: its cell, and for a level 25 V or Q field whose
// length bit is set in null_flags (the record's _NULLFLAGS cell), the cell's first n bytes,
// n being the cell's last byte.
std::span<const std::uint8_t> ValueBytesOf(std::span<const std::uint8_t> record,
                                           const TDbfFieldDef& field,
                                           std::span<const std::uint8_t> null_flags);

// A logical cell: nullopt (no value) when only spaces; true for "T", "t", "Y" or "y"; false
// otherwise.
std::optional<bool> DecodeLogical(std::span<const std::uint8_t> cell);

// A memo, binary or OLE cell: nullopt when it holds no value (only spaces; at level 25 a
// 4-byte cell of 0), else the block number. A 10-character cell that is not a decimal integer
// with an optional sign (or does not fit in 32 bits) gives block 0.
std::optional<std::int32_t> DecodeMemoBlock(std::span<const std::uint8_t> cell,
                                            const TDbfFieldDef& field, int level);

// The value of a cell of any other field type (strings, numbers, dates, binary numbers; the
// raw bytes of a field of unknown type).
CellValue DecodeScalarCell(std::span<const std::uint8_t> cell, const TDbfFieldDef& field,
                           int level);

}  // namespace dbf
