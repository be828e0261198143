// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbf/field_def.h"

#include <algorithm>

#include "dbf/code_page.h"
#include "formats/coding.h"
#include "formats/table_format.h"
#include "formats/text.h"

namespace dbf {

namespace tf = formats::table_format;

namespace {

constexpr char kAlternateStringLetter = static_cast<char>(0x91);

// The level 25 memo and OLE cells are 4-byte binary or 10-character block numbers.
int FoxProMemoWidth(int stored_width) {
  return stored_width == 10 ? 10 : 4;
}

TTypeMapping NumberMapping(int stored_width, int stored_decimals) {
  TFieldType type = ftLargeint;
  if (stored_decimals > 0) {
    type = ftFloat;
  } else if (stored_width <= 4) {
    type = ftSmallint;
  } else if (stored_width <= 9) {
    type = ftInteger;
  }
  // The whole stored width is read: right-aligned values of a wide field end in its last bytes.
  const int width = std::max(stored_width, 1);
  int decimals = std::min(stored_decimals, width - 2);
  if (decimals < 0) decimals = 0;
  return {type, width, decimals};
}

// ASCII letters to upper case, character by character: the second byte of a double-byte
// character stays as it is.
std::string UpperCaseName(std::string text, int code_page) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char& c = text[i];
    if (IsLeadByte(code_page, static_cast<unsigned char>(c))) {
      ++i;
    } else {
      c = formats::AsciiUpper(c);
    }
  }
  return text;
}

// A type byte that no dBase program writes: a control character, a space, DEL or a byte above
// ASCII (0x91 aside, an alternative C).
bool IsMalformedTypeByte(std::uint8_t letter) {
  return letter <= 0x20 || letter >= 0x7F;
}

std::string NameUpToNul(const std::uint8_t* bytes, std::size_t size) {
  const auto* end = std::find(bytes, bytes + size, 0);
  return std::string(reinterpret_cast<const char*>(bytes), reinterpret_cast<const char*>(end));
}

[[noreturn]] void ThrowInvalidFile() {
  throw EDbfError("Invalid DBF file.");
}

TDbfFieldDef ReadDescriptor(const std::uint8_t* descriptor, int level, bool currency_as_bcd,
                            int code_page) {
  TDbfFieldDef def;
  int stored_decimals = 0;
  std::uint8_t letter = 0;
  if (level == 7) {
    def.name = NameUpToNul(descriptor, tf::kLevel7NameSize);
    letter = descriptor[tf::kLevel7TypeOffset];
    def.stored_width = descriptor[tf::kLevel7WidthOffset];
    stored_decimals = descriptor[tf::kLevel7DecimalsOffset];
    def.next_auto_increment =
        static_cast<std::int32_t>(formats::DecodeFixed32LE(descriptor + tf::kLevel7AutoIncOffset));
  } else {
    def.name = NameUpToNul(descriptor, tf::kNameSize);
    letter = descriptor[tf::kTypeOffset];
    def.stored_width = descriptor[tf::kWidthOffset];
    stored_decimals = descriptor[tf::kDecimalsOffset];
  }
  def.type_letter = formats::AsciiUpper(static_cast<char>(letter));
  if (def.type_letter == kAlternateStringLetter) def.type_letter = 'C';
  if (level == 25 && def.type_letter == 'C') {
    def.stored_width += 256 * stored_decimals;
    stored_decimals = 0;
  }
  if (def.name.empty() || IsMalformedTypeByte(static_cast<std::uint8_t>(def.type_letter))) {
    ThrowInvalidFile();
  }
  def.stored_name = def.name;
  def.name = UpperCaseName(std::move(def.name), code_page);
  // A letter of another program's type opens as its raw bytes.
  const auto mapping =
      MapTypeLetter(level, def.type_letter, def.stored_width, stored_decimals, currency_as_bcd)
          .value_or(TTypeMapping{ftUnknown, def.stored_width, 0});
  def.field_type = mapping.field_type;
  def.width = mapping.width;
  def.decimals = mapping.decimals;
  return def;
}

// Level 7: required, minimum, maximum and default properties of the fields. Everything is read
// from the header bytes; entries that point outside them are skipped.
void ReadFieldProperties(std::span<const std::uint8_t> header, std::size_t block_start,
                         std::vector<TDbfFieldDef>& fields) {
  if (header.size() <= block_start + tf::kPropertiesBlockMinimum) return;
  const std::uint8_t* block = header.data() + block_start;
  const std::size_t count = formats::DecodeFixed16LE(block + tf::kStandardCountOffset);
  const std::size_t array_start =
      block_start + formats::DecodeFixed16LE(block + tf::kStandardArrayOffset);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = array_start + i * tf::kStandardPropertySize;
    if (at + tf::kStandardPropertySize > header.size()) break;
    const std::uint8_t* property = header.data() + at;
    const std::size_t field_number = formats::DecodeFixed16LE(property + tf::kPropertyFieldOffset);
    if (field_number == 0 || field_number > fields.size()) continue;
    TDbfFieldDef& field = fields[field_number - 1];
    const std::uint8_t kind = property[tf::kPropertyKindOffset];
    if (kind == 1) {
      field.required = true;
      continue;
    }
    if (kind < 2 || kind > 4) continue;
    const std::size_t data_start =
        block_start + formats::DecodeFixed16LE(property + tf::kPropertyDataOffset);
    std::size_t data_length = formats::DecodeFixed16LE(property + tf::kPropertyDataLengthOffset);
    data_length = std::min<std::size_t>(data_length, static_cast<std::size_t>(field.width));
    if (data_start > header.size() || data_length > header.size() - data_start) continue;
    std::vector<std::uint8_t> data(
        header.begin() + static_cast<std::ptrdiff_t>(data_start),
        header.begin() + static_cast<std::ptrdiff_t>(data_start + data_length));
    data.resize(static_cast<std::size_t>(field.width), 0);
    (kind == 2   ? field.min_value
     : kind == 3 ? field.max_value
                 : field.default_value) = std::move(data);
  }
}

}  // namespace

std::optional<TTypeMapping> MapTypeLetter(int level, char letter, int stored_width,
                                          int stored_decimals, bool currency_as_bcd) {
  const bool fox = level == 25;
  switch (letter) {
    case 'C':
      return TTypeMapping{ftString, stored_width, 0};
    case 'N':
    case 'F':
      return NumberMapping(stored_width, stored_decimals);
    case 'D':
      return TTypeMapping{ftDate, 8, 0};
    case 'L':
      return TTypeMapping{ftBoolean, 1, 0};
    case 'M':
      return TTypeMapping{ftMemo, fox ? FoxProMemoWidth(stored_width) : 10, 0};
    case 'B':
      if (fox) return TTypeMapping{ftFloat, stored_width, 0};
      return TTypeMapping{ftBlob, 10, 0};
    case 'G':
      return TTypeMapping{ftDBaseOle, fox ? FoxProMemoWidth(stored_width) : 10, 0};
    case 'I':
      return TTypeMapping{ftInteger, 4, 0};
    case '+':
      if (level != 7) return std::nullopt;
      return TTypeMapping{ftAutoInc, 4, 0};
    case 'O':
      return TTypeMapping{ftFloat, 8, 0};
    case '@':
      return TTypeMapping{ftDateTime, 8, 0};
    case 'T':
      return TTypeMapping{ftDateTime, fox ? 8 : 14, 0};
    case 'Y':
      return TTypeMapping{currency_as_bcd ? ftBCD : ftCurrency, 8, 4};
    case '0':
      return TTypeMapping{ftBytes, stored_width, 0};
    // Visual FoxPro 9: varchar, varbinary (their length may be marked in _NULLFLAGS) and the
    // blob, kept in the memo file.
    case 'V':
      if (!fox) return std::nullopt;
      return TTypeMapping{ftString, stored_width, 0};
    case 'Q':
      if (!fox) return std::nullopt;
      return TTypeMapping{ftBytes, stored_width, 0};
    case 'W':
      if (!fox) return std::nullopt;
      return TTypeMapping{ftBlob, FoxProMemoWidth(stored_width), 0};
    default:
      return std::nullopt;
  }
}

// The descriptor loop: as many descriptors as the header length leaves room for, ending early
// at the 0x0D terminator. A descriptor area that begins with the terminator (or has no room for
// one descriptor) holds no fields.
std::vector<TDbfFieldDef> ReadFieldDescriptors(std::span<const std::uint8_t> header, int level,
                                               bool currency_as_bcd, int code_page) {
  const std::size_t start = level == 7 ? tf::kLevel7DescriptorStart : tf::kDescriptorStart;
  const std::size_t size = level == 7 ? tf::kLevel7DescriptorSize : tf::kDescriptorSize;
  const std::size_t limit = header.size() > start ? (header.size() - start) / size : 0;

  std::vector<TDbfFieldDef> fields;
  std::size_t position = start;
  for (std::size_t i = 0; i < limit; ++i) {
    position = start + i * size;
    if (header[position] == tf::kDescriptorTerminator) {
      ++position;  // the properties block follows the terminator
      break;
    }
    fields.push_back(ReadDescriptor(header.data() + position, level, currency_as_bcd, code_page));
    position += size;
  }
  if (fields.size() > static_cast<std::size_t>(tf::kMaxFieldCount)) {
    throw EDbfError("Invalid field count: " + std::to_string(fields.size()) +
                    " (must be between 1 and 4095).");
  }

  // Level 25 _NULLFLAGS bits, numbered in field order: a V or Q field takes one for its
  // length, then a null-capable field one for its null.
  int offset = 1;
  int flag_bits = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    TDbfFieldDef& field = fields[i];
    field.offset = offset;
    offset += field.stored_width;
    if (level != 25 || field.name == "_NULLFLAGS") continue;
    if (field.type_letter == 'V' || field.type_letter == 'Q') field.length_position = flag_bits++;
    const std::uint8_t* descriptor = header.data() + start + i * size;
    if ((descriptor[tf::kFlagsOffset] & tf::kNullableFlag) != 0) {
      field.null_position = flag_bits++;
    }
  }
  if (level == 7) ReadFieldProperties(header, position, fields);
  return fields;
}

}  // namespace dbf
