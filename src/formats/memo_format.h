// SPDX-License-Identifier: GPL-3.0-or-later
// The layout of a memo file: the values of a table's memo, binary and OLE fields, stored in
// blocks beside the table (.dbt for dBase tables, .fpt for FoxPro tables).
//
// A 512-byte header at offset 0, then blocks of the block length numbered from the start of the
// file, so the header overlaps the first blocks (block 0 when blocks are 512 bytes, blocks 0 to 7
// when they are 64). A value starts at byte 0 of its first block and runs on through the
// following blocks, which carry no header of their own. Its first 8 bytes (the value head) say
// how it is stored:
//   dBase counted:    FF FF 08 00, 32-bit LE length + 8, data
//   dBase terminated: data, then 1A 1A (or 1A 00); any other first four bytes
//   FoxPro:           32-bit BE type word, 32-bit BE data length, data
#pragma once

#include <cstddef>
#include <cstdint>

namespace formats::memo_format {

constexpr std::size_t kHeaderSize = 512;

// dBase header (.dbt).
constexpr std::size_t kDbaseNextBlockOffset = 0;     // 32-bit LE next free block
constexpr std::size_t kDbaseVersionOffset = 16;      // 1 byte: 3 for dBase III; not checked
constexpr std::size_t kDbaseBlockLengthOffset = 20;  // 16-bit LE block length (levels 4, 7)
// dBase III files always use 512-byte blocks; later ones store the length, 0 standing for 512.
constexpr std::uint32_t kDbaseDefaultBlockLength = 512;
// Bit 3 of the table's version byte: the table has a dBase IV (or later) memo file.
constexpr std::uint8_t kDbaseIVMemoBit = 0x08;

// FoxPro header (.fpt).
constexpr std::size_t kFoxNextBlockOffset = 0;    // 32-bit BE next free block
constexpr std::size_t kFoxBlockLengthOffset = 6;  // 16-bit BE block length, 0 = 512
constexpr std::uint32_t kFoxDefaultBlockLength = 512;

// Value head: the first 8 bytes of a value's first block.
constexpr std::size_t kValueHeadSize = 8;
constexpr std::uint32_t kCountedMarker = 0x0008FFFF;  // dBase: FF FF 08 00 read LE
constexpr std::size_t kValueLengthOffset = 4;  // dBase: LE length + 8; FoxPro: BE data length
constexpr std::uint32_t kFoxTextType = 1;      // FoxPro type word of a text value; not checked
// The end marker of a terminated value: 1A, then 1A or 00.
constexpr std::uint8_t kEndMarker = 0x1A;

// Block offsets are 32-bit signed: block number x block length stays below this.
constexpr std::uint64_t kOffsetLimit = std::uint64_t{1} << 31;

}  // namespace formats::memo_format
