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

// A logical cell: nullopt (no value) when only spaces; true for "T" or "t"; false otherwise.
std::optional<bool> DecodeLogical(std::span<const std::uint8_t> cell);

// A memo, binary or OLE cell: nullopt when it holds no value (only spaces; at level 25 a
// 4-byte cell of 0), else the block number. A 10-character cell that is not a decimal integer
// with an optional sign (or does not fit in 32 bits) gives block 0.
std::optional<std::int32_t> DecodeMemoBlock(std::span<const std::uint8_t> cell,
                                            const TDbfFieldDef& field, int level);

// The value of a cell of any other field type (strings, numbers, dates, binary numbers).
CellValue DecodeScalarCell(std::span<const std::uint8_t> cell, const TDbfFieldDef& field,
                           int level);

}  // namespace dbf
