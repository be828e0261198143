// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbf/memo_file.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "dbf/blob_stream.h"
#include "dbf/errors.h"
#include "formats/coding.h"
#include "formats/memo_format.h"

namespace dbf {

namespace {

namespace mf = formats::memo_format;

bool EndsValue(std::uint8_t byte) {
  return byte == mf::kEndMarker || byte == 0;
}

}  // namespace

void TMemoFile::Open(const std::string& file_name, TAccessMode access, TFileAccess& files) {
  SetPageNumbering(PageNumbering::kFromFileStart);
  OpenFile(file_name, access, files);
  SetHeaderSize(mf::kHeaderSize);
  ReadHeader();
  const std::size_t block_length = BlockLength();
  SetPageSize(block_length);
  known_file_size_ = FileSize();
}

void TMemoFile::ReadMemoValue(std::int32_t block, TDbfBlobStream& destination) {
  destination.Clear();
  if (!IsOpen() || block < 1) return;
  const std::uint32_t block_length = BlockLength();
  if (block_length == 0) return;
  const std::uint64_t start = static_cast<std::uint64_t>(block) * block_length;
  if (start >= mf::kOffsetLimit) return;
  const auto head = WindowAt(start, mf::kValueHeadSize);
  if (head.empty()) return;
  // The head is complete: bytes past the end of the file read as zero.
  if (const auto stored_length = StoredLength(head.data())) {
    ReadCounted(start, *stored_length, destination);
  } else {
    ReadTerminated(start, destination);
  }
}

void TMemoFile::ReadCounted(std::uint64_t start, std::int64_t stored_length,
                            TDbfBlobStream& destination) {
  if (stored_length < 1) return;
  const std::uint64_t data_start = start + mf::kValueHeadSize;
  const std::uint64_t data_end = data_start + static_cast<std::uint64_t>(stored_length);
  if (data_end > known_file_size_) {
    known_file_size_ = FileSize();  // another program may have written meanwhile
    if (data_end > known_file_size_) return;
  }
  if (static_cast<std::uint64_t>(stored_length) > kMaxMemoValueBytes) {
    RefuseLongValue(start, std::to_string(stored_length) + " bytes long", destination);
  }
  const auto length = static_cast<std::size_t>(stored_length);
  destination.ResizeForOverwrite(length);
  std::span<std::byte> out = destination.MutableBytes();
  // The value's data is contiguous in the file. One that fits the window comes from it; a
  // longer one takes what the window holds and the rest in one read into the value buffer.
  const auto held = WindowAt(start, mf::kValueHeadSize + length);
  const std::size_t in_window =
      std::min(length, held.size() > mf::kValueHeadSize ? held.size() - mf::kValueHeadSize : 0);
  std::memcpy(out.data(), held.data() + mf::kValueHeadSize, in_window);
  if (in_window < length) {
    // Bytes that the file no longer holds (it shrank meanwhile) read as zero.
    const std::size_t got =
        ReadAt(data_start + in_window, out.data() + in_window, length - in_window);
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(in_window + got), out.end(), std::byte{0});
  }
  destination.Seek(length);
}

// Block by block: the first 0x1A of a block ends the value when a 0x1A or 0x00 follows it
// within the block; a 0x1A in the block's last byte ends it when the next block begins with
// 0x1A or 0x00. A lone 0x1A hides any later marker of its block. The first block is completed
// with zero bytes; no byte past the end of the file joins the value.
void TMemoFile::ReadTerminated(std::uint64_t start, TDbfBlobStream& destination) {
  const std::size_t block_length = BlockLength();
  bool previous_ended_with_marker = false;
  for (std::uint64_t offset = start;; offset += block_length) {
    const auto held = WindowAt(offset, block_length);
    if (held.empty()) return;                 // the file ends: nothing more could be read
    const std::uint8_t* block = held.data();  // block_length bytes, zero after the file's end
    if (offset != start && previous_ended_with_marker && EndsValue(block[0])) {
      destination.Truncate(1);
      return;
    }
    const void* marker = std::memchr(block, mf::kEndMarker, block_length);
    const std::size_t position =
        marker == nullptr
            ? block_length
            : static_cast<std::size_t>(static_cast<const std::uint8_t*>(marker) - block);
    const bool ends_here = position + 1 < block_length && EndsValue(block[position + 1]);
    const std::size_t in_file = ends_here ? position : std::min(block_length, held.size());
    if (destination.Size() + in_file > kMaxMemoValueBytes) {
      RefuseLongValue(start, "longer than " + std::to_string(kMaxMemoValueBytes) + " bytes",
                      destination);
    }
    destination.Append(std::as_bytes(std::span(block, in_file)));
    if (ends_here) return;
    if (in_file < block_length) return;
    previous_ended_with_marker = block[block_length - 1] == mf::kEndMarker;
  }
}

void TMemoFile::RefuseLongValue(std::uint64_t start, std::string_view length_text,
                                TDbfBlobStream& destination) const {
  destination.Clear();
  throw EMemoValueTooLarge("the memo value at block " + std::to_string(start / BlockLength()) +
                           " of \"" + FileName() + "\" is " + std::string(length_text) +
                           ", more than the " + std::to_string(kMaxMemoValueBytes >> 20) +
                           " MB the program reads");
}

TDbaseBlocks DbaseBlocksOf(std::uint8_t version, int table_level) {
  return table_level == 3 && (version & mf::kDbaseIVMemoBit) == 0 ? TDbaseBlocks::kDbaseIII
                                                                  : TDbaseBlocks::kFromHeader;
}

std::uint32_t TDbaseMemoFile::BlockLength() const {
  if (blocks_ == TDbaseBlocks::kDbaseIII) return mf::kDbaseDefaultBlockLength;
  const std::uint32_t stored =
      formats::DecodeFixed16LE(Header().data() + mf::kDbaseBlockLengthOffset);
  return stored == 0 ? mf::kDbaseDefaultBlockLength : stored;
}

std::optional<std::int64_t> TDbaseMemoFile::StoredLength(const std::uint8_t* value_head) const {
  if (formats::DecodeFixed32LE(value_head) != mf::kCountedMarker) return std::nullopt;
  return static_cast<std::int64_t>(formats::DecodeFixed32LE(value_head + mf::kValueLengthOffset)) -
         static_cast<std::int64_t>(mf::kValueHeadSize);
}

std::uint32_t TFoxProMemoFile::BlockLength() const {
  const std::uint32_t stored =
      formats::DecodeFixed16BE(Header().data() + mf::kFoxBlockLengthOffset);
  return stored == 0 ? mf::kFoxDefaultBlockLength : stored;
}

std::optional<std::int64_t> TFoxProMemoFile::StoredLength(const std::uint8_t* value_head) const {
  return static_cast<std::int64_t>(formats::DecodeFixed32BE(value_head + mf::kValueLengthOffset));
}

void TNullMemoFile::Open(const std::string&, TAccessMode, TFileAccess&) {}

}  // namespace dbf
