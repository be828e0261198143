// SPDX-License-Identifier: GPL-3.0-or-later
// The defaults that the engine applies to every table.
#pragma once

namespace dbf {

// The code page used for files that state none: text on this platform is UTF-8, which stands in
// for the system's ANSI code page.
inline constexpr int kDefaultCodePage = 65001;
// Currency (Y) fields read as ftBCD rather than ftCurrency.
inline constexpr bool kCurrencyAsBcd = true;

}  // namespace dbf
