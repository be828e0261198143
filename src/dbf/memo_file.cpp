#include "dbf/memo_file.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "dbf/blob_stream.h"
#include "dbf/coding.h"
#include "dbf/errors.h"

namespace dbf {

namespace {

constexpr std::size_t kMemoHeaderSize = 512;
// dBase header.
constexpr std::size_t kDbaseNextBlockOffset = 0;     // 32-bit LE next free block
constexpr std::size_t kDbaseBlockLengthOffset = 20;  // 16-bit LE block length (levels 4, 7)
// FoxPro header.
constexpr std::size_t kFoxNextBlockOffset = 0;    // 32-bit BE next free block
constexpr std::size_t kFoxBlockLengthOffset = 6;  // 16-bit BE block length, 0 = 512
// Value head: 8 bytes at the start of a value's first block.
constexpr std::size_t kValueHeadSize = 8;
constexpr std::uint32_t kCountedMarker = 0x0008FFFF;     // dBase: FF FF 08 00
constexpr std::size_t kValueLengthOffset = 4;            // dBase LE length + 8; FoxPro BE length
constexpr std::uint32_t kDbaseDefaultBlockLength = 512;  // dBase III, or a header word of 0
// Version byte bit 3: the table has a dBase IV (or later) memo file.
constexpr std::uint8_t kDbaseIVMemoBit = 0x08;
constexpr std::uint32_t kFoxDefaultBlockLength = 512;
// The end marker of a terminated value: 1A, then 1A or 00.
constexpr std::uint8_t kEndMarker = 0x1A;
// Block offsets are 32-bit signed in the formats.
constexpr std::uint64_t kOffsetLimit = std::uint64_t{1} << 31;
// The read-ahead window: this many bytes, rounded down to whole blocks.
constexpr std::size_t kReadAheadSize = 65536;

bool EndsValue(std::uint8_t byte) {
  return byte == kEndMarker || byte == 0;
}

}  // namespace

void TMemoFile::Open(const std::string& file_name, TFileAccess access) {
  SetPageNumbering(PageNumbering::kFromFileStart);
  OpenFile(file_name, access);
  SetHeaderSize(kMemoHeaderSize);
  ReadHeader();
  const std::size_t block_length = BlockLength();
  SetPageSize(block_length);
  window_capacity_ = block_length == 0
                         ? kReadAheadSize
                         : std::max(block_length, kReadAheadSize / block_length * block_length);
  window_.assign(window_capacity_ + 2, 0);
  window_valid_ = 0;
  known_file_size_ = FileSize();
  opened_ = true;
}

void TMemoFile::Close() {
  CloseFile();
  window_.clear();
  window_.shrink_to_fit();
  window_valid_ = 0;
  opened_ = false;
}

std::span<const std::uint8_t> TMemoFile::WindowAt(std::uint64_t offset, std::size_t wanted) {
  wanted = std::min(wanted, window_capacity_);
  const bool held = window_valid_ > 0 && offset >= window_start_ &&
                    offset - window_start_ + wanted <= window_valid_;
  if (!held) {
    window_start_ = offset;
    window_valid_ = ReadAt(offset, window_.data(), window_capacity_);
    std::fill(window_.begin() + static_cast<std::ptrdiff_t>(window_valid_), window_.end(), 0);
  }
  const std::size_t from = static_cast<std::size_t>(offset - window_start_);
  return std::span(window_.data() + from, window_valid_ - from);
}

void TMemoFile::ReadMemoValue(std::int32_t block, TDbfBlobStream& destination) {
  destination.Clear();
  if (!opened_ || block < 1) return;
  const std::uint32_t block_length = BlockLength();
  if (block_length == 0) return;
  const std::uint64_t start = static_cast<std::uint64_t>(block) * block_length;
  if (start >= kOffsetLimit) return;
  const auto head = WindowAt(start, kValueHeadSize);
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
  const std::uint64_t data_start = start + kValueHeadSize;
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
  const auto held = WindowAt(start, kValueHeadSize + length);
  const std::size_t in_window =
      std::min(length, held.size() > kValueHeadSize ? held.size() - kValueHeadSize : 0);
  std::memcpy(out.data(), held.data() + kValueHeadSize, in_window);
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
    const std::uint8_t* marker = std::find(block, block + block_length, kEndMarker);
    const auto position = static_cast<std::size_t>(marker - block);
    const bool ends_here = position + 1 < block_length && EndsValue(block[position + 1]);
    const std::size_t in_file = ends_here ? position : std::min(block_length, held.size());
    if (destination.Size() + in_file > kMaxMemoValueBytes) {
      RefuseLongValue(start, "longer than " + std::to_string(kMaxMemoValueBytes) + " bytes",
                      destination);
    }
    destination.Append(std::as_bytes(std::span(block, in_file)));
    if (ends_here) return;
    if (in_file < block_length) return;
    previous_ended_with_marker = block[block_length - 1] == kEndMarker;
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
  return table_level == 3 && (version & kDbaseIVMemoBit) == 0 ? TDbaseBlocks::kDbaseIII
                                                              : TDbaseBlocks::kFromHeader;
}

std::uint32_t TDbaseMemoFile::BlockLength() const {
  if (blocks_ == TDbaseBlocks::kDbaseIII) return kDbaseDefaultBlockLength;
  const std::uint32_t stored = DecodeFixed16LE(Header().data() + kDbaseBlockLengthOffset);
  return stored == 0 ? kDbaseDefaultBlockLength : stored;
}

std::optional<std::int64_t> TDbaseMemoFile::StoredLength(const std::uint8_t* value_head) const {
  if (DecodeFixed32LE(value_head) != kCountedMarker) return std::nullopt;
  return static_cast<std::int64_t>(DecodeFixed32LE(value_head + kValueLengthOffset)) -
         static_cast<std::int64_t>(kValueHeadSize);
}

std::uint32_t TDbaseMemoFile::NextFreeBlock() const {
  return DecodeFixed32LE(Header().data() + kDbaseNextBlockOffset);
}

void TDbaseMemoFile::SetNextFreeBlock(std::uint32_t block) {
  EncodeFixed32LE(MutableHeader().data() + kDbaseNextBlockOffset, block);
}

void TDbaseMemoFile::SetBlockLength(std::uint32_t length) {
  MutableHeader()[kDbaseBlockLengthOffset] = static_cast<std::uint8_t>(length);
  MutableHeader()[kDbaseBlockLengthOffset + 1] = static_cast<std::uint8_t>(length >> 8);
}

std::uint32_t TFoxProMemoFile::BlockLength() const {
  const std::uint32_t stored = DecodeFixed16BE(Header().data() + kFoxBlockLengthOffset);
  return stored == 0 ? kFoxDefaultBlockLength : stored;
}

std::optional<std::int64_t> TFoxProMemoFile::StoredLength(const std::uint8_t* value_head) const {
  return static_cast<std::int64_t>(DecodeFixed32BE(value_head + kValueLengthOffset));
}

std::uint32_t TFoxProMemoFile::NextFreeBlock() const {
  return DecodeFixed32BE(Header().data() + kFoxNextBlockOffset);
}

void TFoxProMemoFile::SetNextFreeBlock(std::uint32_t block) {
  std::uint8_t* p = MutableHeader().data() + kFoxNextBlockOffset;
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(block >> (8 * (3 - i)));
}

void TFoxProMemoFile::SetBlockLength(std::uint32_t length) {
  MutableHeader()[kFoxBlockLengthOffset] = static_cast<std::uint8_t>(length >> 8);
  MutableHeader()[kFoxBlockLengthOffset + 1] = static_cast<std::uint8_t>(length);
}

void TNullMemoFile::Open(const std::string&, TFileAccess) {}

}  // namespace dbf
