// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <string>

#include "platform/text_encoding.h"

namespace platform {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// The characters of `bytes` as UTF-16, or nothing when a byte sequence is not one of the code
// page. REQUIRES: bytes is not empty.
std::optional<std::wstring> Wide(std::string_view bytes, UINT code_page) {
  const int size = static_cast<int>(bytes.size());
  const int length =
      MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (length <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), length);
  return wide;
}

void AppendUtf8(std::string& text, const std::wstring& wide) {
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  const std::size_t at = text.size();
  text.resize(at + static_cast<std::size_t>(length));
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data() + at, length, nullptr, nullptr);
}

// With `replace`, a byte that starts no character becomes U+FFFD and the conversion goes on;
// else it stops there.
ConvertedText Convert(std::string_view bytes, UINT code_page, bool replace) {
  ConvertedText converted;
  if (bytes.empty()) return converted;
  constexpr std::size_t kMaxWhole = std::numeric_limits<int>::max() / 4;
  if (bytes.size() <= kMaxWhole) {
    if (const auto wide = Wide(bytes, code_page)) {
      AppendUtf8(converted.text, *wide);
      return converted;
    }
  }
  // The system tells only that some byte is wrong, not which: one character at a time (two
  // bytes for a lead byte of a double-byte code page).
  for (std::size_t at = 0; at < bytes.size();) {
    const bool lead = IsDBCSLeadByteEx(code_page, static_cast<BYTE>(bytes[at])) != 0;
    const std::size_t length = lead ? 2 : 1;
    const auto wide =
        at + length <= bytes.size() ? Wide(bytes.substr(at, length), code_page) : std::nullopt;
    if (wide) {
      AppendUtf8(converted.text, *wide);
      at += length;
    } else if (replace) {
      converted.text += kReplacementCharacter;
      ++at;
    } else {
      converted.bad_byte = at;
      break;
    }
  }
  return converted;
}

// US-ASCII. Windows' conversion from this code page takes every byte, the high ones with their
// top bit dropped; the text is checked here instead.
constexpr UINT kUsAscii = 20127;

// The code page of an encoding named as iconv names it: case, '-', '_' and blanks do not count.
std::optional<UINT> CodePageNamed(const std::string& name) {
  std::string key;
  for (const char c : name) {
    if (c != '-' && c != '_' && c != ' ') {
      key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  const auto number_after = [&](std::string_view prefix) -> std::optional<UINT> {
    if (!key.starts_with(prefix) || key.size() == prefix.size() || key.size() > prefix.size() + 5)
      return std::nullopt;
    UINT number = 0;
    for (const char c : key.substr(prefix.size())) {
      if (c < '0' || c > '9') return std::nullopt;
      number = number * 10 + static_cast<UINT>(c - '0');
    }
    return number;
  };
  // ISO 8859 parts that Windows has: 1 to 9 (28591 ...), 13 and 15.
  const auto iso_8859 = [](UINT part) -> std::optional<UINT> {
    if ((part >= 1 && part <= 9) || part == 13 || part == 15) return 28590 + part;
    return std::nullopt;
  };
  for (const std::string_view prefix : {"windows", "cp", "ibm"}) {
    if (const auto number = number_after(prefix)) return *number;
  }
  if (const auto part = number_after("iso8859")) return iso_8859(*part);
  // Latin-1 to 4 are ISO 8859-1 to 4, Latin-5 is 8859-9, Latin-7 8859-13, Latin-9 8859-15.
  if (const auto latin = number_after("latin")) {
    constexpr UINT kParts[] = {0, 1, 2, 3, 4, 9, 0, 13, 0, 15};
    if (*latin < std::size(kParts) && kParts[*latin] != 0) return iso_8859(kParts[*latin]);
    return std::nullopt;
  }
  const struct {
    std::string_view name;
    UINT code_page;
  } kNamed[] = {{"koi8r", 20866},     {"koi8u", 21866},       {"shiftjis", 932},
                {"sjis", 932},        {"gbk", 936},           {"gb2312", 936},
                {"euccn", 936},       {"big5", 950},          {"euckr", 949},
                {"macintosh", 10000}, {"maccyrillic", 10007}, {"maccentraleurope", 10029},
                {"ascii", kUsAscii},  {"usascii", kUsAscii}};
  for (const auto& named : kNamed) {
    if (key == named.name) return named.code_page;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> CodePageToUtf8(std::string_view bytes, int code_page) {
  if (code_page <= 0 || !IsValidCodePage(static_cast<UINT>(code_page))) return std::nullopt;
  return Convert(bytes, static_cast<UINT>(code_page), true).text;
}

std::optional<ConvertedText> EncodingToUtf8(std::string_view bytes, const std::string& name) {
  const std::optional<UINT> code_page = CodePageNamed(name);
  // UTF-8 and UTF-16 are no code pages that this conversion takes.
  if (!code_page || *code_page == CP_UTF8 || *code_page == 1200 || *code_page == 1201 ||
      !IsValidCodePage(*code_page)) {
    return std::nullopt;
  }
  if (*code_page == kUsAscii) {
    ConvertedText converted;
    const auto high = std::find_if(bytes.begin(), bytes.end(),
                                   [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    converted.text.assign(bytes.begin(), high);
    if (high != bytes.end()) converted.bad_byte = static_cast<std::size_t>(high - bytes.begin());
    return converted;
  }
  return Convert(bytes, *code_page, false);
}

}  // namespace platform
