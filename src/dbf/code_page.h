// The code page a table file states for its text: the language driver ID of header byte 29
// (levels 3, 4, 25) or the language driver name of the level 7 header. 0 means none stated.
#pragma once

#include <string_view>

namespace dbf {

int CodePageOfLanguageDriverId(unsigned char id);
// name: the bytes of the name up to its first NUL.
int CodePageOfLanguageDriverName(std::string_view name);

}  // namespace dbf
