// SPDX-License-Identifier: GPL-3.0-or-later
// The layout of a dBase table file, as the engine reads it and the bank writer writes it: the
// 32-byte header, the level 7 header extension, the field descriptors (48 bytes at level 7, 32
// bytes otherwise) and the level 7 field properties block. All multi-byte numbers are
// little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

namespace formats::table_format {

// File header, all levels.
constexpr std::size_t kFixedHeaderSize = 32;
constexpr std::size_t kVersionOffset = 0;            // 1 byte: level (low 3 bits), bit 7 memo
constexpr std::size_t kDateOffset = 1;               // 3 bytes: year - 1900, month, day
constexpr std::size_t kRecordCountOffset = 4;        // 32-bit record count
constexpr std::size_t kHeaderLengthOffset = 8;       // 16-bit bytes before the first record
constexpr std::size_t kRecordLengthOffset = 10;      // 16-bit bytes per record, flag included
constexpr std::size_t kProductionIndexOffset = 28;   // 1 byte: non-zero when a .mdx belongs
constexpr std::size_t kLanguageDriverIdOffset = 29;  // 1 byte: code page, level 3 vs 4
constexpr std::uint8_t kMemoFlag = 0x80;             // bit 7 of the version byte

// Level 7 header extension.
constexpr std::size_t kDriverNameOffset = 32;  // 32 bytes: language driver name, NUL padded
constexpr std::size_t kDriverNameSize = 32;

// Field descriptors.
constexpr std::size_t kDescriptorStart = 32;        // levels 3, 4, 25
constexpr std::size_t kDescriptorSize = 32;         // levels 3, 4, 25
constexpr std::size_t kLevel7DescriptorStart = 68;  // after the level 7 extension
constexpr std::size_t kLevel7DescriptorSize = 48;
constexpr std::uint8_t kDescriptorTerminator = 0x0D;

// Descriptor, levels 3, 4, 25 (offsets within the descriptor).
constexpr std::size_t kNameSize = 11;            // 11 bytes: name up to the first NUL
constexpr std::size_t kTypeOffset = 11;          // 1 byte: type letter
constexpr std::size_t kDisplacementOffset = 12;  // 32-bit LE, level 25: offset in the record
constexpr std::size_t kWidthOffset = 16;         // 1 byte: width (level 25 C: low byte)
constexpr std::size_t kDecimalsOffset = 17;      // 1 byte: decimals (level 25 C: width high byte)
constexpr std::size_t kFlagsOffset = 18;         // 1 byte, level 25: bit 1 null-capable
constexpr std::uint8_t kNullableFlag = 0x02;

// Descriptor, level 7.
constexpr std::size_t kLevel7NameSize = 32;        // 32 bytes: name up to the first NUL
constexpr std::size_t kLevel7TypeOffset = 32;      // 1 byte: type letter
constexpr std::size_t kLevel7WidthOffset = 33;     // 1 byte: width
constexpr std::size_t kLevel7DecimalsOffset = 34;  // 1 byte: decimals
constexpr std::size_t kLevel7AutoIncOffset = 42;   // 32-bit signed next auto-increment value

// Level 7 field properties block, at P (right after the descriptors) when the header length
// exceeds P + 16.
constexpr std::size_t kPropertiesBlockMinimum = 16;
constexpr std::size_t kStandardCountOffset = 0;  // 16-bit number of standard properties
constexpr std::size_t kStandardArrayOffset = 2;  // 16-bit start of their array, from P
constexpr std::size_t kStandardPropertySize = 15;
constexpr std::size_t kPropertyFieldOffset = 2;  // 16-bit field number, 1-based, 0 table
constexpr std::size_t kPropertyKindOffset = 4;   // 1 byte: 1 required, 2 min, 3 max, 4 default
constexpr std::size_t kPropertyDataOffset = 11;  // 16-bit start of the data, from P
constexpr std::size_t kPropertyDataLengthOffset = 13;  // 16-bit length of the data

// The most fields a table may have.
constexpr int kMaxFieldCount = 4095;

// Records: byte 0 is the deletion flag.
constexpr std::uint8_t kDeletedFlag = '*';
constexpr std::uint8_t kActiveFlag = ' ';
constexpr std::uint8_t kEndOfFile = 0x1A;

}  // namespace formats::table_format
