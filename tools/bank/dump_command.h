// zorvikan-bank dump: any dBase table of levels 3, 4, 7 and 25 as JSON lines, read through the
// program's own table engine. The first line holds the header facts and the fields, then one
// line per record in physical order, deleted records included:
//   {"table":..., "version":"0x8b", "level":3, "last_update":"2001-01-01", ..., "fields":[...]}
//   {"record":1, "deleted":false, "values":{"NAME":"Ann", "PRICE":5.5, "MEMO":"text", ...}}
// Values: C and memo text as strings when valid UTF-8, else {"base64":...}; N, F, I, +, O, Y
// and level 25 B as numbers; D as "YYYY-MM-DD"; @ and T as "YYYY-MM-DDThh:mm:ss[.mmm]"; L as
// true or false; binary fields (B and G at levels 3, 4, 7; the null flags) as
// {"length":..., "sha256":...}; null for a cell with no value. Field names are the engine's:
// upper case, a repeated name with the suffix 2, 3 ...
#pragma once

#include <filesystem>
#include <ostream>

namespace bank {

// Returns 0 when the whole table was written to `out`, 1 when it cannot be opened.
int RunDump(const std::filesystem::path& table, std::ostream& out, std::ostream& err);

}  // namespace bank
