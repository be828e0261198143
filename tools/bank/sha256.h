// SPDX-License-Identifier: GPL-3.0-or-later
// SHA-256: the dump names the bytes of a binary field by their digest.
#pragma once

#include <string>
#include <string_view>

namespace bank {

// The digest as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace bank
