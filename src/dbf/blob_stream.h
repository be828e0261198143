// SPDX-License-Identifier: GPL-3.0-or-later
// TDbfBlobStream: the in-memory value buffer of one memo or binary field of the open table.
//
// The table owns one buffer per memo or binary field, created at the first request for that
// field and kept until the table closes. A request (TDbf::OpenValueStream) adds a holder and
// returns a TBlobHandle that releases it. The buffer is read from the memo file only when the
// record's block number differs from SourceBlock(), so repeated requests for the same record
// cost no file read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace dbf {

class TField;

class TDbfBlobStream {
 public:
  explicit TDbfBlobStream(const TField* field) : field_(field) {}
  TDbfBlobStream(const TDbfBlobStream&) = delete;
  TDbfBlobStream& operator=(const TDbfBlobStream&) = delete;

  // The field it belongs to; valid while the table is open.
  const TField* Field() const { return field_; }

  // Reading, as a stream over the held value.
  std::size_t Size() const { return size_; }
  std::size_t Position() const { return position_; }
  // Positions past the end are clamped to Size().
  void Seek(std::size_t position);
  // Copies up to count bytes from the position; returns how many (short at the end).
  std::size_t Read(void* destination, std::size_t count);
  // Copies exactly count bytes; throws EReadError "Stream read error" (reading nothing) when
  // fewer remain.
  void ReadBuffer(void* destination, std::size_t count);
  std::span<const std::byte> Bytes() const { return {storage_.get(), size_}; }

  // The memo block the bytes were read from; 0 when the buffer holds nothing.
  std::int32_t SourceBlock() const { return source_block_; }
  void SetSourceBlock(std::int32_t block) { source_block_ = block; }
  // Holders: the table's own hold plus one per open TBlobHandle.
  int UseCount() const { return use_count_; }

  // Filling by the memo reader. Clear() empties the buffer (position 0, length 0) and gives
  // back the memory of a large value.
  void Clear();
  // Sets the length at once; new bytes are zero. The position is clamped.
  void Resize(std::size_t size);
  // Sets the length at once, leaving the new bytes for the caller to overwrite.
  void ResizeForOverwrite(std::size_t size);
  // Appends bytes at the end and leaves the position at the end.
  void Append(std::span<const std::byte> bytes);
  // Drops the last count bytes (all when fewer are held).
  void Truncate(std::size_t count);
  std::span<std::byte> MutableBytes() { return {storage_.get(), size_}; }

  // Holds. AddHolder/ReleaseHolder are used by TBlobHandle; the table takes its own hold when
  // it creates the buffer and gives it up with ReleaseTableHold() on closing. A buffer whose
  // holders outlive the table owns itself until the last holder releases it.
  void AddHolder() { ++use_count_; }
  void ReleaseHolder();
  static void ReleaseTableHold(std::unique_ptr<TDbfBlobStream> stream);

 private:
  const TField* field_;
  void Reserve(std::size_t size);

  // The bytes: size_ of them in storage_ of capacity_, never zeroed needlessly.
  std::unique_ptr<std::byte[]> storage_;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
  std::size_t position_ = 0;
  std::int32_t source_block_ = 0;
  int use_count_ = 1;
  std::unique_ptr<TDbfBlobStream> self_after_close_;
};

}  // namespace dbf
