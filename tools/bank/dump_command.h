// SPDX-License-Identifier: GPL-3.0-or-later
// zorvikan-bank dump: any dBase table of levels 3, 4, 7 and 25 as JSON lines, read through the
// program's own table engine. The first line holds the header facts and the fields, then one
// line per record in physical order, deleted records included:
//   {"table":..., "version":"0x8b", "level":3, "last_update":"2001-01-01", ..., "fields":[...]}
//   {"record":1, "deleted":false, "values":{"NAME":"Ann", "PRICE":5.5, "MEMO":"text", ...}}
// Values: C, V and memo text as strings when valid UTF-8, else {"base64":...}; N, F, I, +, O,
// Y and level 25 B as numbers; D as "YYYY-MM-DD"; @ and T as "YYYY-MM-DDThh:mm:ss[.mmm]"; L as
// true or false; binary fields (B and G at levels 3, 4, 7; level 25 Q and W) as
// {"length":..., "sha256":...}; the cell of a type the engine does not know as
// {"base64":...}; null for a cell with no value or whose null bit is set. Field names are the
// stored names decoded from the table's code page (Latin-1 when it states none), a repeated
// name (ASCII letters compared without case) with the suffix 2, 3 ... The level 25 _NullFlags
// field is not listed: its bits show as the null values and lengths of the other fields.
#pragma once

#include <filesystem>
#include <ostream>

namespace bank {

// Returns 0 when the whole table was written to `out`, 1 when it cannot be opened.
int RunDump(const std::filesystem::path& table, std::ostream& out, std::ostream& err);

}  // namespace bank
