// SPDX-License-Identifier: GPL-3.0-or-later
// Base64 (RFC 4648, standard alphabet, with = padding): the picture files that Moodle XML
// embeds, and binary bytes in the JSON of a table dump.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bank {

std::string EncodeBase64(std::string_view bytes);

// Blanks and line ends between the characters are skipped; any other character outside the
// alphabet, or padding that does not end the text, gives nothing.
std::optional<std::string> DecodeBase64(std::string_view text);

}  // namespace bank
