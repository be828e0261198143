// The character encoding of question sources: UTF-8 is required, and a source in another
// encoding is converted with iconv when the teacher names its encoding.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bank {

// The offset of the first byte that does not belong to a well-formed UTF-8 character
// (overlong forms, surrogates and code points beyond U+10FFFF included); nothing for UTF-8.
std::optional<std::size_t> FirstNonUtf8Byte(std::string_view text);

// Throws SourceError naming the line of the first byte that is not UTF-8, and how to go on.
void RequireUtf8(std::string_view text, const std::string& file);

// True when iconv can convert from the encoding `name` ("windows-1252", "latin1" ...).
bool IsKnownEncoding(const std::string& name);

// The text converted from the encoding `name` to UTF-8. Throws SourceError naming the line of
// a byte sequence that is not of that encoding, or (line 0) an encoding iconv does not know.
std::string ConvertToUtf8(std::string_view text, const std::string& name, const std::string& file);

}  // namespace bank
