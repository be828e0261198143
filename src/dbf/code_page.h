// SPDX-License-Identifier: GPL-3.0-or-later
// The code page a table file states for its text: the language driver ID of header byte 29
// (levels 3, 4, 25) or the language driver name of the level 7 header. 0 means none stated.
#pragma once

#include <string_view>

namespace dbf {

int CodePageOfLanguageDriverId(unsigned char id);
// True when byte starts a two-byte character in the code page (932 Shift-JIS, 936 GBK, 949
// Korean, 950 Big5): the byte after it may look like an ASCII letter and is not one.
bool IsLeadByte(int code_page, unsigned char byte);
// name: the bytes of the name up to its first NUL.
int CodePageOfLanguageDriverName(std::string_view name);

}  // namespace dbf
