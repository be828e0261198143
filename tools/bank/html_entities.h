// SPDX-License-Identifier: GPL-3.0-or-later
// HTML's named character references (&radic; and the other 2,200 of the HTML standard), read as
// a browser reads them, so that a text shows in the bank as it showed in Moodle.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace bank {

// Where a reference stands: in an attribute's value, a bare name followed by a letter, a digit or
// "=" is left as written (a link's "?a=1&copy=2" keeps its "&copy"), as browsers do.
enum class EntityPlace { kText, kAttribute };

struct NamedEntity {
  std::string_view text;  // the UTF-8 bytes it stands for
  std::size_t length;     // the bytes it takes from the '&' on
};

// REQUIRES: text[pos] is '&'. The named reference that starts at pos, the longest name that
// fits, or nothing. Numeric references (&#...;) are not named ones.
std::optional<NamedEntity> NamedEntityAt(std::string_view text, std::size_t pos, EntityPlace place);

}  // namespace bank
