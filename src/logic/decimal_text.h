// SPDX-License-Identifier: GPL-3.0-or-later
// Reals as the grade label and the report files write them: exactly one digit after a "." point
// whatever the locale, right-aligned in a minimum width.
#pragma once

#include <string>

namespace app {

// `value` rounded to the nearest tenth; a value halfway between two tenths goes away from zero
// (6.25 gives 6.3), also when the arithmetic that produced it landed a hair off the half.
// Padded on the left with blanks to at least `min_width` characters.
std::string FormatTenths(double value, int min_width);

}  // namespace app
