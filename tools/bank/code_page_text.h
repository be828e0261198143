// SPDX-License-Identifier: GPL-3.0-or-later
// Text of a table file in the code page its header states (field names), as UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace bank {

// The bytes decoded from the code page (a Windows code page number such as 936, 950, 1251 or
// 866; Latin-1 for 0 and for a code page this system cannot convert), as UTF-8. A byte that
// starts no character of the code page becomes U+FFFD, so the result is always valid UTF-8.
std::string DecodeCodePage(std::string_view bytes, int code_page);

}  // namespace bank
