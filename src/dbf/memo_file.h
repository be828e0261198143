// SPDX-License-Identifier: GPL-3.0-or-later
// The memo file beside a table: the values of its memo, binary and OLE fields, stored in blocks.
// The layout of its header and values is formats/memo_format.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/paged_file.h"

namespace dbf {

class TDbfBlobStream;

// The longest memo value the program reads into memory: far above any question text or picture
// of a real bank, far below what a damaged or sparse memo file may claim.
inline constexpr std::size_t kMaxMemoValueBytes = std::size_t{64} * 1024 * 1024;

class TMemoFile : public TPagedFile {
 public:
  // Opens the file in the table's access mode and reads its header. Throws EFOpenError
  // "Unable to open file "<name>"".
  virtual void Open(const std::string& file_name, TAccessMode access, TFileAccess& files);
  void Close() { CloseFile(); }

  // The reader class's operations, in the order the formats define them.
  virtual std::uint32_t BlockLength() const = 0;
  // The stored length of the value whose first 8 bytes are given; nullopt when the value is
  // not counted (it runs to an end marker).
  virtual std::optional<std::int64_t> StoredLength(const std::uint8_t* value_head) const = 0;

  // Reads the value that starts at block n into destination: afterwards it holds exactly the
  // value's bytes with its position at the end. Values come through the read window (values
  // stored one after another cost one read per window); a value longer than the window is read
  // straight into destination. Bad or missing data gives an empty value and raises nothing: a
  // block number below 1 or whose offset does not fit in 31 bits, a first block beyond the end of
  // the file, a counted length below 1 or running past the end of the file. A terminated value
  // without an end marker runs to the end of the file. Nothing larger than the file is ever
  // allocated. A value longer than kMaxMemoValueBytes throws EMemoValueTooLarge naming the block
  // and the file, with destination left empty; its bytes are never held.
  void ReadMemoValue(std::int32_t block, TDbfBlobStream& destination);

 private:
  void ReadCounted(std::uint64_t start, std::int64_t stored_length, TDbfBlobStream& destination);
  void ReadTerminated(std::uint64_t start, TDbfBlobStream& destination);
  [[noreturn]] void RefuseLongValue(std::uint64_t start, std::string_view length_text,
                                    TDbfBlobStream& destination) const;

  std::uint64_t known_file_size_ = 0;
};

// How a dBase memo file's blocks are sized. dBase III files always use 512 bytes and leave the
// header word at 20-21 as 0 (or garbage); dBase IV and later store the length there, 0 meaning
// 512.
enum class TDbaseBlocks { kDbaseIII, kFromHeader };

// The block sizing of the memo file of a dBase table (levels 3, 4, 7). Only a dBase III table
// (level 3, no dBase IV memo bit 0x08 in the version byte) has fixed 512-byte blocks: a table
// whose version byte says dBase IV or later with memo (0x8B, 0x7B, 0xCB, 0xFB, or any level 4 or
// 7 table) takes the length from the header, whatever its language driver byte says.
TDbaseBlocks DbaseBlocksOf(std::uint8_t version, int table_level);

// dBase III, IV and level 7 memo files (.dbt).
class TDbaseMemoFile : public TMemoFile {
 public:
  explicit TDbaseMemoFile(TDbaseBlocks blocks) : blocks_(blocks) {}
  // dBase III: 512 whatever the header says; later: the header's word, 0 standing for 512.
  std::uint32_t BlockLength() const override;
  std::optional<std::int64_t> StoredLength(const std::uint8_t* value_head) const override;

 private:
  TDbaseBlocks blocks_;
};

// FoxPro memo files (.fpt), level 25.
class TFoxProMemoFile : public TMemoFile {
 public:
  // A stored block length of 0 stands for 512.
  std::uint32_t BlockLength() const override;
  std::optional<std::int64_t> StoredLength(const std::uint8_t* value_head) const override;
};

// Stands for a memo file that does not exist: opens nothing, every value is empty.
class TNullMemoFile : public TMemoFile {
 public:
  using TMemoFile::TMemoFile;
  void Open(const std::string& file_name, TAccessMode access, TFileAccess& files) override;
  std::uint32_t BlockLength() const override { return 0; }
  std::optional<std::int64_t> StoredLength(const std::uint8_t*) const override { return 0; }
};

}  // namespace dbf
