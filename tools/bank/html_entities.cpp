// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/html_entities.h"

#include <algorithm>
#include <iterator>

namespace bank {
namespace {

struct EntityRow {
  std::string_view name;  // after the '&': with its ';', or bare for the names taken so too
  std::string_view text;
};

constexpr EntityRow kEntityRows[] = {
#include "bank/html_entity_table.inc"
};

constexpr std::size_t LongestName(bool bare) {
  std::size_t longest = 0;
  for (const EntityRow& row : kEntityRows) {
    if (bare != row.name.ends_with(';')) longest = std::max(longest, row.name.size());
  }
  return longest;
}
constexpr std::size_t kLongestName = LongestName(false);  // its ';' included
constexpr std::size_t kLongestBareName = LongestName(true);

static_assert(std::ranges::is_sorted(kEntityRows, {}, &EntityRow::name),
              "the generated table is sorted by name for the binary search");

std::optional<std::string_view> EntityText(std::string_view name) {
  const auto row = std::ranges::lower_bound(kEntityRows, name, {}, &EntityRow::name);
  if (row == std::end(kEntityRows) || row->name != name) return std::nullopt;
  return row->text;
}

bool IsAsciiAlphanumeric(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::optional<NamedEntity> NamedEntityAt(std::string_view text, std::size_t pos,
                                         EntityPlace place) {
  // Every name is letters and digits, with a ';' or without: the run of them after the '&'
  // names the reference when a ';' ends it, or else the longest bare name it starts with.
  std::size_t end = pos + 1;
  while (end < text.size() && end - pos <= kLongestName && IsAsciiAlphanumeric(text[end])) ++end;
  const std::string_view run = text.substr(pos + 1, end - pos - 1);
  if (run.empty()) return std::nullopt;
  if (end < text.size() && text[end] == ';') {
    if (const auto found = EntityText(text.substr(pos + 1, run.size() + 1))) {
      return NamedEntity{*found, run.size() + 2};
    }
  }
  for (std::size_t size = std::min(run.size(), kLongestBareName); size > 0; --size) {
    const auto found = EntityText(run.substr(0, size));
    if (!found) continue;
    const std::size_t after = pos + 1 + size;
    if (place == EntityPlace::kAttribute && after < text.size() &&
        (IsAsciiAlphanumeric(text[after]) || text[after] == '=')) {
      return std::nullopt;
    }
    return NamedEntity{*found, size + 1};
  }
  return std::nullopt;
}

}  // namespace bank
