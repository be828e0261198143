#include "dbf/memo_file.h"

#include <algorithm>
#include <cstring>

#include "dbf/blob_stream.h"
#include "dbf/coding.h"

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
constexpr std::uint32_t kCountedMarker = 0x0008FFFF;  // dBase: FF FF 08 00
constexpr std::size_t kValueLengthOffset = 4;         // dBase LE length + 8; FoxPro BE length
constexpr std::uint32_t kDbaseLevel3BlockLength = 512;
constexpr std::uint32_t kFoxDefaultBlockLength = 512;
// The end marker of a terminated value: 1A, then 1A or 00.
constexpr std::uint8_t kEndMarker = 0x1A;
// Block offsets are 32-bit signed in the formats.
constexpr std::uint64_t kOffsetLimit = std::uint64_t{1} << 31;
// A short value is read with one read of this many bytes (rounded up to whole blocks).
constexpr std::size_t kFirstReadSize = 4096;

bool EndsValue(std::uint8_t byte) {
  return byte == kEndMarker || byte == 0;
}

}  // namespace

void TMemoFile::Open(const std::string& file_name, TFileAccess access) {
  SetPageNumbering(PageNumbering::kFromFileStart);
  OpenFile(file_name, access);
  SetHeaderSize(kMemoHeaderSize);
  ReadHeader();
  const std::uint32_t block_length = BlockLength();
  SetPageSize(block_length);
  const std::size_t blocks =
      std::max<std::size_t>(1, (kFirstReadSize + std::max<std::uint32_t>(block_length, 1) - 1) /
                                   std::max<std::uint32_t>(block_length, 1));
  chunk_capacity_ = std::max<std::size_t>(blocks * block_length, kValueHeadSize);
  chunk_.assign(chunk_capacity_ + 2, 0);
  known_file_size_ = FileSize();
  opened_ = true;
}

void TMemoFile::Close() {
  CloseFile();
  chunk_.clear();
  chunk_.shrink_to_fit();
  opened_ = false;
}

// Reads up to a chunk at offset; the bytes after those read are zero.
std::size_t TMemoFile::FillChunk(std::uint64_t offset) {
  const std::size_t got = ReadAt(offset, chunk_.data(), chunk_capacity_);
  std::fill(chunk_.begin() + static_cast<std::ptrdiff_t>(got), chunk_.end(), 0);
  return got;
}

void TMemoFile::ReadMemoValue(std::int32_t block, TDbfBlobStream& destination) {
  destination.Clear();
  if (!opened_ || block < 1) return;
  const std::uint32_t block_length = BlockLength();
  if (block_length == 0) return;
  const std::uint64_t start = static_cast<std::uint64_t>(block) * block_length;
  if (start >= kOffsetLimit) return;
  const std::size_t got = FillChunk(start);
  if (got == 0) return;
  if (const auto stored_length = StoredLength(chunk_.data())) {
    ReadCounted(start, *stored_length, got, destination);
  } else {
    ReadTerminated(start, got, destination);
  }
}

void TMemoFile::ReadCounted(std::uint64_t start, std::int64_t stored_length, std::size_t bytes_read,
                            TDbfBlobStream& destination) {
  if (stored_length < 1) return;
  const std::uint64_t data_start = start + kValueHeadSize;
  const std::uint64_t data_end = data_start + static_cast<std::uint64_t>(stored_length);
  if (data_end > known_file_size_) {
    known_file_size_ = FileSize();  // another program may have written meanwhile
    if (data_end > known_file_size_) return;
  }
  const auto length = static_cast<std::size_t>(stored_length);
  destination.Resize(length);
  std::span<std::byte> out = destination.MutableBytes();
  // The value's data is contiguous in the file: what the first read brought, then the rest in
  // one read straight into the value buffer.
  const std::size_t in_chunk =
      std::min(length, bytes_read > kValueHeadSize ? bytes_read - kValueHeadSize : 0);
  std::memcpy(out.data(), chunk_.data() + kValueHeadSize, in_chunk);
  if (in_chunk < length) ReadAt(data_start + in_chunk, out.data() + in_chunk, length - in_chunk);
  destination.Seek(length);
}

// Block by block: the first 0x1A of a block ends the value when a 0x1A or 0x00 follows it
// within the block; a 0x1A in the block's last byte ends it when the next block begins with
// 0x1A or 0x00. A lone 0x1A hides any later marker of its block.
void TMemoFile::ReadTerminated(std::uint64_t start, std::size_t bytes_read,
                               TDbfBlobStream& destination) {
  const std::size_t block_length = BlockLength();
  std::uint64_t chunk_offset = start;
  std::size_t chunk_valid = bytes_read;
  std::size_t in_chunk = 0;  // offset of the current block within the chunk
  bool previous_ended_with_marker = false;
  bool first_block = true;
  for (;;) {
    if (in_chunk + block_length > chunk_capacity_) {
      chunk_offset += in_chunk;
      in_chunk = 0;
      chunk_valid = FillChunk(chunk_offset);
    }
    if (in_chunk >= chunk_valid) return;  // the file ends: nothing more could be read
    const std::uint8_t* block = chunk_.data() + in_chunk;
    if (!first_block && previous_ended_with_marker && EndsValue(block[0])) {
      destination.Truncate(1);
      return;
    }
    first_block = false;
    const std::uint8_t* marker = std::find(block, block + block_length, kEndMarker);
    const auto position = static_cast<std::size_t>(marker - block);
    if (position + 1 < block_length && EndsValue(block[position + 1])) {
      destination.Append(std::as_bytes(std::span(block, position)));
      return;
    }
    // The whole block belongs to the value, as far as the file holds it.
    const std::size_t held = std::min(block_length, chunk_valid - in_chunk);
    destination.Append(std::as_bytes(std::span(block, held)));
    if (held < block_length) return;
    previous_ended_with_marker = block[block_length - 1] == kEndMarker;
    in_chunk += block_length;
  }
}

std::uint32_t TDbaseMemoFile::BlockLength() const {
  if (TableLevel() == 3) return kDbaseLevel3BlockLength;
  return DecodeFixed16LE(Header().data() + kDbaseBlockLengthOffset);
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
