// SPDX-License-Identifier: GPL-3.0-or-later
#include "bankwriter/bank_writer.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <chrono>
#include <fstream>
#include <stdexcept>

#include "formats/coding.h"
#include "formats/memo_format.h"
#include "formats/question_bank.h"
#include "formats/table_format.h"
#include "formats/text.h"

namespace bankwriter {

namespace {

namespace tf = formats::table_format;
namespace mf = formats::memo_format;

// Zero bytes put after the field descriptors of a level 25 table when SetHeaderTail gave none.
// They count in the header length, so the first record starts behind them.
constexpr std::size_t kVisualFoxProBacklinkSize = 263;
// A header stores the year as years since 1900 in one byte.
constexpr int kFirstHeaderYear = 1900;
// 2155: the difference to 1900 is then 255, the largest value of one byte.
constexpr int kLastHeaderYear = kFirstHeaderYear + 255;

// Visual FoxPro 9: the version byte of tables with varchar, varbinary or blob fields, and the
// _NullFlags field (type 0, flags: a system field holding binary data).
constexpr std::uint8_t kVisualFoxPro9Version = 0x32;
constexpr std::uint8_t kNullFlagsFieldFlags = 0x05;

// Such a field owns a bit in _NullFlags that tells whether its last byte is a length or text. At
// other levels the same letters get no bit and no length byte.
bool IsVariableLength(int level, const FieldSpec& field) {
  const char type = formats::AsciiUpper(field.type);
  return level == 25 && (type == 'V' || type == 'Q');
}

// The nullable flag counts at level 25 only; elsewhere a null cell is written just like a blank
// one.
bool IsNullCapable(int level, const FieldSpec& field) {
  return level == 25 && (field.flags & TableWriter::kNullable) != 0;
}

// Decides how an empty cell is filled: zero bytes for types stored as binary numbers, spaces for
// those stored as text. The second group depends on the level; 'B', for example, is a memo field
// outside level 25 and holds its block number as digits there.
bool IsBinaryCell(int level, char type) {
  switch (formats::AsciiUpper(type)) {
    case 'I':
    case '+':
    case 'O':
    case '@':
    case '0':
      return true;
    case 'B':
    case 'T':
    case 'Y':
    case 'Q':
      return level == 25;
    default:
      return false;
  }
}

// Gives exactly width bytes, since a cell of another length would shift all later fields of the
// record. Longer text loses its end on either alignment; "12" at width 5 becomes three blanks and
// "12" when right-aligned.
std::string Padded(std::string text, int width, bool right_aligned) {
  const auto size = static_cast<std::size_t>(width);
  if (text.size() >= size) return text.substr(0, size);
  const std::string padding(size - text.size(), ' ');
  return right_aligned ? padding + text : text + padding;
}

}  // namespace

// The level picks the default memo layout, which SetMemoLayout can replace afterwards. An unknown
// level passes through the initializers and is then refused, so later switches on the level can
// treat their default case as level 25.
TableWriter::TableWriter(int level, std::vector<FieldSpec> fields)
    : level_(level),
      fields_(std::move(fields)),
      layout_(level == 25  ? MemoLayout::kFoxPro
              : level == 3 ? MemoLayout::kTerminated
                           : MemoLayout::kCounted) {
  if (level != 3 && level != 4 && level != 7 && level != 25) {
    throw std::invalid_argument("table level must be 3, 4, 7 or 25");
  }
  // The default for this level does not count as set by the caller, so block_length_set_ stays
  // false.
  if (level == 25) block_length_ = 64;
}

void TableWriter::SetMemoLayout(MemoLayout layout) {
  layout_ = layout;
}
// Recording that a length was set matters at level 3, where EmitMemo otherwise leaves the header
// word zero. A length of 0 is kept as 0 in the memo header while the values are laid out in
// 512-byte blocks.
void TableWriter::SetBlockLength(std::uint16_t block_length) {
  block_length_ = block_length;
  block_length_set_ = true;
}
// At level 4 an ID of 0 is not written as such: TableBytes puts 0x57 in its place.
void TableWriter::SetLanguageDriver(std::uint8_t id) {
  language_driver_ = id;
}
// Written only at level 7, cut to the room the header has for it.
void TableWriter::SetLanguageDriverName(std::string name) {
  language_driver_name_ = std::move(name);
}
// Replaces the default tail at any level; an empty tail given here also removes the backlink area
// of level 25.
void TableWriter::SetHeaderTail(Bytes tail) {
  header_tail_ = std::move(tail);
}
// Overrides the byte derived from level and fields. At level 3 it also steers the memo file,
// because LayoutBlockLength looks at the dBase IV memo bit in it to choose between fixed and
// configured blocks.
void TableWriter::SetVersionByte(std::uint8_t version) {
  version_byte_ = version;
}
void TableWriter::SetEndOfFileMarker(bool present) {
  end_of_file_marker_ = present;
}
void TableWriter::SetLastUpdate(HeaderDate date) {
  const std::chrono::year_month_day day{std::chrono::year{date.year},
                                        std::chrono::month{static_cast<unsigned>(date.month)},
                                        std::chrono::day{static_cast<unsigned>(date.day)}};
  // Besides impossible days such as 30 February, this refuses years whose distance from 1900 would
  // not fit the single byte TableBytes writes.
  if (!day.ok() || date.year < kFirstHeaderYear || date.year > kLastHeaderYear) {
    throw std::invalid_argument("a table header cannot hold the date " + std::to_string(date.year) +
                                "-" + std::to_string(date.month) + "-" + std::to_string(date.day));
  }
  last_update_ = date;
}

// Returns the record's number, counted from 1. A record may have fewer cells than there are
// fields; the missing ones at the end are written as blanks.
int TableWriter::AddRecord(std::vector<Cell> cells, bool deleted) {
  if (cells.size() > fields_.size()) throw std::invalid_argument("more cells than fields");
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // Only memo fields have cells meant for a block number. Without this check the value would go
    // to the memo file and its block number would land in an ordinary field as data.
    if (cells[i].kind == Cell::Kind::kMemo && !IsMemoField(fields_[i])) {
      throw std::invalid_argument("memo value for field " + fields_[i].name +
                                  ", which keeps no value in the memo file");
    }
  }
  records_.push_back({std::move(cells), deleted});
  return static_cast<int>(records_.size());
}

// Two letters change meaning with the level: 'B' is a memo field everywhere but at level 25, where
// it is an 8-byte binary number, and 'W' is a memo field only at level 25.
bool TableWriter::IsMemoField(const FieldSpec& field) const {
  const char type = formats::AsciiUpper(field.type);
  return type == 'M' || type == 'G' || (type == 'B' && level_ != 25) ||
         (type == 'W' && level_ == 25);
}

// The fields as the table file has them: the caller's, plus a _NullFlags field at the end when
// some field needs a flag bit. TableBytes takes a longer list than fields_ as the sign that it
// must append the flags to each record.
std::vector<FieldSpec> TableWriter::StoredFields() const {
  std::vector<FieldSpec> fields = fields_;
  const int bits = NullFlagBits();
  // A caller who declares the field keeps control of it: nothing is added, and its bytes come from
  // the cells of the records.
  const bool declared = std::any_of(fields_.begin(), fields_.end(), [](const FieldSpec& field) {
    return formats::EqualsIgnoringAsciiCase(field.name, "_NULLFLAGS");
  });
  if (bits > 0 && !declared) {
    // The width is the bit count rounded up to whole bytes: 8 bits take 1 byte, 9 bits take (9 +
    // 7) / 8 = 2.
    fields.push_back({"_NullFlags", '0', (bits + 7) / 8, 0, kNullFlagsFieldFlags});
  }
  return fields;
}

// A field can need two bits, one for its length and one for null. The count follows the same two
// tests as NullFlagsCell, so the bits set there fit the width declared here.
int TableWriter::NullFlagBits() const {
  int bits = 0;
  for (const FieldSpec& field : fields_) {
    bits += IsVariableLength(level_, field) ? 1 : 0;
    bits += IsNullCapable(level_, field) ? 1 : 0;
  }
  return bits;
}

// Bits are numbered through the fields in order, lowest bit of the first byte first, a field's
// length bit before its null bit. With a nullable 'V' field and then a nullable 'C' field, the
// bits are 0 and 1 for the first and 2 for the second; a null in the second alone gives the byte
// 0x04.
std::string TableWriter::NullFlagsCell(const Record& record) const {
  std::string flags(static_cast<std::size_t>((NullFlagBits() + 7) / 8), '\0');
  const auto set = [&flags](int bit) {
    flags[static_cast<std::size_t>(bit / 8)] |= static_cast<char>(1 << (bit % 8));
  };
  int bit = 0;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const FieldSpec& field = fields_[i];
    const Cell cell = i < record.cells.size() ? record.cells[i] : Cell::Blank();
    if (IsVariableLength(level_, field)) {
      // This must stay the same test as in CellBytes, which puts the length in the last byte in
      // just this case. A text that fills the cell has no length byte, and its bit stays clear.
      if (cell.kind == Cell::Kind::kText &&
          cell.bytes.size() < static_cast<std::size_t>(StoredWidth(field))) {
        set(bit);
      }
      // Counted whether or not the bit was set, so a field has the same bit in every record.
      ++bit;
    }
    if (IsNullCapable(level_, field)) {
      if (cell.kind == Cell::Kind::kNull) set(bit);
      ++bit;
    }
  }
  return flags;
}

std::uint8_t TableWriter::VersionByte() const {
  if (version_byte_) return *version_byte_;
  // Both tests hold only at level 25, so this matters only in the default case below.
  const bool visual_foxpro_9 =
      std::any_of(fields_.begin(), fields_.end(), [this](const FieldSpec& field) {
        return IsVariableLength(level_, field) ||
               (level_ == 25 && formats::AsciiUpper(field.type) == 'W');
      });
  switch (level_) {
    case 3:
      return HasMemo() ? 0x83 : 0x03;
    case 4:
      return HasMemo() ? 0x8B : 0x03;
    case 7:
      return HasMemo() ? 0x8C : 0x04;
    // Level 25, the one level left that the constructor accepts. It has no separate version byte
    // for tables with memo fields here.
    default:
      return visual_foxpro_9 ? kVisualFoxPro9Version : 0x30;
  }
}

bool TableWriter::HasMemo() const {
  return std::any_of(fields_.begin(), fields_.end(),
                     [this](const FieldSpec& field) { return IsMemoField(field); });
}

// The block size values are laid out in. A dBase III memo file (a level 3 table without the
// dBase IV memo bit) always has 512-byte blocks whatever the header word says; elsewhere a word
// of 0 stands for 512.
std::uint16_t TableWriter::LayoutBlockLength() const {
  if (level_ == 3 && layout_ != MemoLayout::kFoxPro && (VersionByte() & mf::kDbaseIVMemoBit) == 0) {
    return mf::kDbaseDefaultBlockLength;
  }
  return block_length_ == 0 ? mf::kDbaseDefaultBlockLength : block_length_;
}

// An explicit width wins; otherwise the type and level decide. Descriptors, record length, cells
// and the length flags all take the width from here, which keeps them in agreement. A memo cell is
// 4 bytes at level 25, for a binary block number, and 10 elsewhere, for one in digits.
int TableWriter::StoredWidth(const FieldSpec& field) const {
  if (field.width > 0) return field.width;
  switch (formats::AsciiUpper(field.type)) {
    case 'D':
    case 'O':
    case '@':
    case 'Y':
      return 8;
    case 'L':
    case '0':
      return 1;
    case 'M':
    case 'G':
    case 'W':
      return level_ == 25 ? 4 : 10;
    case 'B':
      return level_ == 25 ? 8 : 10;
    case 'I':
    case '+':
      return 4;
    case 'T':
      return level_ == 25 ? 8 : 14;
    default:
      return 10;
  }
}

// Gives the first block of each memo value, in record order and then cell order, with the next
// free block as an extra last entry. EmitMemo and TableBytes both walk the values in this order
// with a running index, so a change of order here must be made there too.
std::vector<std::uint32_t> TableWriter::MemoBlocks() const {
  const std::uint32_t block_length = LayoutBlockLength();
  // The first block behind the header, rounded up: a header of 512 bytes takes blocks 0 to 7 when
  // blocks have 64 bytes, so values start at block 8.
  std::uint32_t next_block = (mf::kHeaderSize + block_length - 1) / block_length;
  std::vector<std::uint32_t> blocks;
  for (const Record& record : records_) {
    for (std::size_t i = 0; i < record.cells.size(); ++i) {
      if (record.cells[i].kind != Cell::Kind::kMemo) continue;
      // The value head, or the end marker of a terminated value, fits in the same 8 bytes.
      const std::size_t stored = record.cells[i].bytes.size() + mf::kValueHeadSize;
      blocks.push_back(next_block);
      // Values take whole blocks: 92 bytes and an 8-byte head make 100, which need (100 + 63) / 64
      // = 2 blocks of 64. An empty value still takes one block because of its head, so no two
      // values share a number.
      next_block += static_cast<std::uint32_t>((stored + block_length - 1) / block_length);
    }
  }
  blocks.push_back(next_block);  // the next free block
  return blocks;
}

void TableWriter::EmitMemo(std::vector<std::uint8_t>& out) const {
  const std::uint32_t block_length = LayoutBlockLength();
  const std::vector<std::uint32_t> blocks = MemoBlocks();
  out.assign(mf::kHeaderSize, 0);
  out.reserve(std::size_t{blocks.back()} * block_length);  // the next free block ends the file
  if (layout_ == MemoLayout::kFoxPro) {
    // FoxPro memo headers hold their numbers with the high byte first, dBase ones with the low
    // byte first.
    formats::EncodeFixed32BE(&out[mf::kFoxNextBlockOffset], blocks.back());
    // The configured word is written, not the length used for the layout, so a 0 stays visible as
    // 0 in the file.
    formats::EncodeFixed16BE(&out[mf::kFoxBlockLengthOffset], block_length_);
  } else {
    formats::EncodeFixed32LE(&out[mf::kDbaseNextBlockOffset], blocks.back());
    if (level_ == 3) out[mf::kDbaseVersionOffset] = 3;
    // At level 3 the word is written only on request, since values there normally lie in fixed
    // 512-byte blocks.
    if (level_ != 3 || block_length_set_) {
      formats::EncodeFixed16LE(&out[mf::kDbaseBlockLengthOffset], block_length_);
    }
  }
  std::size_t value_index = 0;
  for (const Record& record : records_) {
    for (const Cell& cell : record.cells) {
      if (cell.kind != Cell::Kind::kMemo) continue;
      const std::size_t start = std::size_t{blocks[value_index++]} * block_length;
      // Fills the gap between the end of the previous value, or of the header, and this value's
      // block with zeros. It never cuts data, because MemoBlocks reserved at least the bytes
      // written for each value.
      out.resize(start, 0);
      std::uint8_t head[mf::kValueHeadSize];
      const auto length = static_cast<std::uint32_t>(cell.bytes.size());
      switch (layout_) {
        case MemoLayout::kCounted:
          formats::EncodeFixed32LE(head, mf::kCountedMarker);
          // The length of a counted value includes its head: 5 bytes of text are stored as 13.
          formats::EncodeFixed32LE(head + mf::kValueLengthOffset,
                                   static_cast<std::uint32_t>(length + mf::kValueHeadSize));
          out.insert(out.end(), std::begin(head), std::end(head));
          out.insert(out.end(), cell.bytes.begin(), cell.bytes.end());
          break;
        case MemoLayout::kTerminated:
          out.insert(out.end(), cell.bytes.begin(), cell.bytes.end());
          // This layout stores no length; the markers alone show where the value ends.
          out.push_back(mf::kEndMarker);
          out.push_back(mf::kEndMarker);
          break;
        case MemoLayout::kFoxPro:
          formats::EncodeFixed32BE(head, mf::kFoxTextType);
          // Unlike in the counted layout, the length here leaves out the head: 5 bytes are stored
          // as 5.
          formats::EncodeFixed32BE(head + mf::kValueLengthOffset, length);
          out.insert(out.end(), std::begin(head), std::end(head));
          out.insert(out.end(), cell.bytes.begin(), cell.bytes.end());
          break;
      }
    }
  }
  // The last value's block is filled up to its end, as dBase writes whole blocks.
  out.resize((out.size() + block_length - 1) / block_length * block_length, 0);
}

// Gives one cell of exactly the stored width. The block number is used for memo cells only;
// TableBytes passes 0 for the others.
std::string TableWriter::CellBytes(const FieldSpec& field, const Cell& cell,
                                   std::uint32_t block) const {
  const int width = StoredWidth(field);
  const char type = formats::AsciiUpper(field.type);
  switch (cell.kind) {
    case Cell::Kind::kBlank:
    case Cell::Kind::kNull:
      // A null looks the same as a blank here; NullFlagsCell tells them apart. A 4-byte memo cell
      // holds a binary number, so its empty form is block 0, while a wider one is left as spaces.
      if (IsBinaryCell(level_, type) ||
          (level_ == 25 && (type == 'M' || type == 'G' || type == 'W') && width == 4)) {
        return std::string(static_cast<std::size_t>(width), '\0');
      }
      return std::string(static_cast<std::size_t>(width), ' ');
    case Cell::Kind::kText:
      if (IsVariableLength(level_, field) && cell.bytes.size() < static_cast<std::size_t>(width)) {
        // Shorter than the cell: padded, the length in the last byte (marked in _NullFlags).
        std::string bytes = cell.bytes;
        // At width 10, "abc" in a 'V' field becomes "abc", six blanks and a byte of 3. The size is
        // read from the cell, not from the padded copy, which already has 9 bytes.
        bytes.resize(static_cast<std::size_t>(width) - 1, type == 'V' ? ' ' : '\0');
        bytes.push_back(static_cast<char>(cell.bytes.size()));
        return bytes;
      }
      // Numbers kept as text stand at the right of their cell, other text at the left.
      return Padded(cell.bytes, width, type == 'N' || type == 'F');
    case Cell::Kind::kRaw:
      // Raw bytes get no length byte, even in a variable-length field, and NullFlagsCell sets no
      // length bit for them.
      return Padded(cell.bytes, width, false);
    case Cell::Kind::kMemo:
      if (width == 4) {
        std::string bytes(4, '\0');
        formats::EncodeFixed32LE(reinterpret_cast<std::uint8_t*>(bytes.data()), block);
        return bytes;
      }
      {
        // dBase III pads block numbers with zeros, later levels with spaces.
        std::string digits = std::to_string(block);
        // Block 12 at width 10 is "0000000012" at level 3 and eight blanks followed by "12" at the
        // others.
        if (level_ == 3 && digits.size() < static_cast<std::size_t>(width)) {
          digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
        }
        return Padded(digits, width, true);
      }
  }
  return {};
}

// Builds the file in order: fixed header, field descriptors, terminator, tail, records and the
// optional end marker. Sizes are worked out first, because the header states the header and record
// lengths.
Bytes TableWriter::TableBytes() const {
  const std::vector<FieldSpec> fields = StoredFields();
  const bool level7 = level_ == 7;
  const std::size_t descriptor_start = level7 ? tf::kLevel7DescriptorStart : tf::kDescriptorStart;
  const std::size_t descriptor_size = level7 ? tf::kLevel7DescriptorSize : tf::kDescriptorSize;
  const Bytes tail =
      header_tail_.value_or(level_ == 25 ? Bytes(kVisualFoxProBacklinkSize, 0) : Bytes{});
  // The extra byte is the terminator after the last descriptor.
  const std::size_t header_length =
      descriptor_start + descriptor_size * fields.size() + 1 + tail.size();
  // Starts at 1 for the deletion flag in front of each record.
  std::size_t record_length = 1;
  for (const FieldSpec& field : fields) record_length += StoredWidth(field);
  // Both lengths are stored in 16-bit words; a larger one would be cut without notice and readers
  // would look for records in the wrong place.
  if (header_length > 0xFFFF || record_length > 0xFFFF) {
    throw std::invalid_argument("header or record longer than 65535 bytes");
  }

  Bytes out(header_length, 0);
  out[tf::kVersionOffset] = VersionByte();
  out[tf::kDateOffset] = static_cast<std::uint8_t>(last_update_.year - kFirstHeaderYear);
  out[tf::kDateOffset + 1] = static_cast<std::uint8_t>(last_update_.month);
  out[tf::kDateOffset + 2] = static_cast<std::uint8_t>(last_update_.day);
  formats::EncodeFixed32LE(&out[tf::kRecordCountOffset],
                           static_cast<std::uint32_t>(records_.size()));
  formats::EncodeFixed16LE(&out[tf::kHeaderLengthOffset],
                           static_cast<std::uint16_t>(header_length));
  formats::EncodeFixed16LE(&out[tf::kRecordLengthOffset],
                           static_cast<std::uint16_t>(record_length));
  // Level 4 is told from level 3 by a non-zero language driver ID.
  out[tf::kLanguageDriverIdOffset] =
      (level_ == 4 && language_driver_ == 0) ? 0x57 : language_driver_;
  if (level7) {
    const std::string name = language_driver_name_.substr(0, tf::kDriverNameSize);
    std::copy(name.begin(), name.end(), out.begin() + tf::kDriverNameOffset);
  }

  // The first field lies behind the deletion flag, so widths of 4 and 10 give the offsets 1 and 5.
  std::uint32_t displacement = 1;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FieldSpec& field = fields[i];
    std::uint8_t* descriptor = &out[descriptor_start + i * descriptor_size];
    // One byte less than the space for the name, so that at least one zero follows it.
    const std::string name =
        field.name.substr(0, (level7 ? tf::kLevel7NameSize : tf::kNameSize) - 1);
    std::copy(name.begin(), name.end(), descriptor);
    const int width = StoredWidth(field);
    if (level7) {
      descriptor[tf::kLevel7TypeOffset] = static_cast<std::uint8_t>(field.type);
      descriptor[tf::kLevel7WidthOffset] = static_cast<std::uint8_t>(width);
      descriptor[tf::kLevel7DecimalsOffset] = static_cast<std::uint8_t>(field.decimals);
    } else {
      descriptor[tf::kTypeOffset] = static_cast<std::uint8_t>(field.type);
      descriptor[tf::kWidthOffset] = static_cast<std::uint8_t>(width);
      // At level 25 a character field may be wider than 255: the decimals byte then holds the high
      // part of the width. 300 is 0x012C, stored as 0x2C in the width byte and 1 in the decimals
      // byte.
      const bool wide_text = level_ == 25 && formats::AsciiUpper(field.type) == 'C';
      descriptor[tf::kDecimalsOffset] =
          static_cast<std::uint8_t>(wide_text ? width >> 8 : field.decimals);
      if (level_ == 25) {
        formats::EncodeFixed32LE(descriptor + tf::kDisplacementOffset,
                                 displacement);  // the field's offset in the record
        descriptor[tf::kFlagsOffset] = field.flags;
      }
    }
    displacement += static_cast<std::uint32_t>(width);
  }
  out[descriptor_start + descriptor_size * fields.size()] = tf::kDescriptorTerminator;
  // The tail is the last part of the header length, so it ends where the first record begins.
  std::copy(tail.begin(), tail.end(), out.end() - static_cast<std::ptrdiff_t>(tail.size()));

  // Worked out anew from the same records as in EmitMemo, so the numbers in the cells match the
  // places in the memo file.
  const std::vector<std::uint32_t> blocks = MemoBlocks();
  std::size_t value_index = 0;
  for (const Record& record : records_) {
    out.push_back(record.deleted ? tf::kDeletedFlag : tf::kActiveFlag);
    // Goes over the caller's fields only; an added _NullFlags field has no cell and is written
    // after them.
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      const Cell cell = i < record.cells.size() ? record.cells[i] : Cell::Blank();
      // The index moves on for memo values alone, since MemoBlocks has no entry for other cells.
      // Taking one for a blank would give every later cell the wrong block.
      const std::uint32_t block = cell.kind == Cell::Kind::kMemo ? blocks[value_index++] : 0;
      const std::string bytes = CellBytes(fields_[i], cell, block);
      out.insert(out.end(), bytes.begin(), bytes.end());
    }
    if (fields.size() > fields_.size()) {
      const std::string flags = NullFlagsCell(record);
      out.insert(out.end(), flags.begin(), flags.end());
    }
  }
  if (end_of_file_marker_) out.push_back(tf::kEndOfFile);
  return out;
}

// A table with memo fields but no values still gets a memo file, made of the header filled up to
// whole blocks.
Bytes TableWriter::MemoBytes() const {
  if (!HasMemo()) return {};
  Bytes out;
  EmitMemo(out);
  return out;
}

// The table goes first, and an error in writing it throws before the memo file is touched.
void TableWriter::Write(const std::filesystem::path& table_path) const {
  WriteBytes(table_path, TableBytes());
  if (HasMemo()) WriteBytes(MemoPath(table_path, level_), MemoBytes());
}

// Only the extension changes, so the memo file lies beside its table under the same base name.
std::filesystem::path MemoPath(const std::filesystem::path& table_path, int level) {
  std::filesystem::path memo = table_path;
  memo.replace_extension(level == 25 ? ".fpt" : ".dbt");
  return memo;
}

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // This also reports a file that could not be opened, as the stream is then already in a failed
  // state.
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

// The order of these fields is the order in which QuestionBank adds its cells; the two must change
// together. The picture descriptions come last, so leaving them out moves no other field.
std::vector<FieldSpec> QuestionFields(bool with_descriptions) {
  std::vector<FieldSpec> fields;
  for (const formats::question_bank::Field& field : formats::question_bank::kFields) {
    fields.push_back({std::string(field.name), formats::question_bank::TypeLetter(field.kind)});
  }
  if (!with_descriptions) return fields;
  for (const auto& field : formats::question_bank::kPictureDescriptionFields) {
    fields.push_back({std::string(field.name), formats::question_bank::TypeLetter(field.kind)});
  }
  return fields;
}

// The tag's length in 4 bytes, low byte first, then the tag and the file's bytes. The length shows
// where the tag ends: a tag of 3 bytes starts the value with 3, 0, 0, 0.
std::string PictureValue(std::string_view tag, std::string_view picture_file) {
  std::string value(4, '\0');
  formats::EncodeFixed32LE(reinterpret_cast<std::uint8_t*>(value.data()),
                           static_cast<std::uint32_t>(tag.size()));
  value.append(tag);
  value.append(picture_file);
  return value;
}

// Today is used only when the variable is not set at all; a set but empty one is an error. The
// date is taken in UTC, so 86400 gives 2 January 1970 on any machine.
HeaderDate DateOfNewBank(const char* source_date_epoch, HeaderDate today) {
  if (source_date_epoch == nullptr) return today;
  const std::string_view text = source_date_epoch;
  std::int64_t seconds = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  // Seconds up to the end of 2155, the last year a header holds.
  constexpr std::int64_t kLastSecond = 5'869'583'999;
  // The comparison with the end of the text refuses input such as "12x", of which from_chars reads
  // just the leading digits.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || seconds < 0 ||
      seconds > kLastSecond) {
    throw std::invalid_argument("SOURCE_DATE_EPOCH is \"" + std::string(text) +
                                "\", not a number of seconds since 1970-01-01 up to 2155");
  }
  // Drops the time of day, leaving whole days for the calendar conversion.
  const std::chrono::sys_days day = std::chrono::floor<std::chrono::days>(
      std::chrono::sys_seconds{std::chrono::seconds{seconds}});
  const std::chrono::year_month_day date{day};
  return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
          static_cast<int>(static_cast<unsigned>(date.day()))};
}

// The time as a count of milliseconds in a double, high byte first. For 0001-01-02 00:00:01 that
// is 2 days of 86400000 plus 1000, or 172801000.
std::string TimestampCell(int year, int month, int day, int hour, int minute, int second,
                          int millisecond) {
  using namespace std::chrono;
  const sys_days date{std::chrono::year{year} / month / day};
  // Day 1 is 0001-01-01.
  const sys_days day_zero = sys_days{std::chrono::year{1} / 1 / 1} - days{1};
  // Worked out in double from the start, because the count for present-day dates is far beyond 32
  // bits.
  const double milliseconds = static_cast<double>((date - day_zero).count()) * 86400000.0 +
                              ((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond;
  const auto word = std::bit_cast<std::uint64_t>(milliseconds);
  std::string cell(8, '\0');
  formats::EncodeFixed64BE(reinterpret_cast<std::uint8_t*>(cell.data()), word);
  return cell;
}

// Two 32-bit numbers, low byte first: the Julian day and the milliseconds since midnight.
// 1970-01-02 01:00 gives 2440589 and 3600000.
std::string JulianTimestampCell(int year, int month, int day, int hour, int minute, int second,
                                int millisecond) {
  using namespace std::chrono;
  // Julian day 2440588 is 1970-01-01.
  constexpr std::int64_t kJulianDayOfUnixEpoch = 2440588;
  const sys_days date{std::chrono::year{year} / month / day};
  const auto julian_day = date.time_since_epoch().count() + kJulianDayOfUnixEpoch;
  // A full day has 86400000 milliseconds, which fits an int.
  const int milliseconds = ((hour * 60 + minute) * 60 + second) * 1000 + millisecond;
  std::string cell(8, '\0');
  auto* bytes = reinterpret_cast<std::uint8_t*>(cell.data());
  formats::EncodeFixed32LE(bytes, static_cast<std::uint32_t>(julian_day));
  formats::EncodeFixed32LE(bytes + 4, static_cast<std::uint32_t>(milliseconds));
  return cell;
}

// Takes the questions by value because their texts and pictures are moved into the cells rather
// than copied.
TableWriter QuestionBank(std::vector<Question> questions) {
  // One description in any question adds the description fields to the whole table, as all records
  // share one set of fields.
  const bool with_descriptions = std::ranges::any_of(questions, [](const Question& question) {
    return std::ranges::any_of(question.descriptions, [](const auto& d) { return d.has_value(); });
  });
  TableWriter writer(formats::question_bank::kTableLevel, QuestionFields(with_descriptions));
  writer.SetMemoLayout(MemoLayout::kCounted);
  // A missing value becomes a blank cell without a block; an empty string that is present still
  // becomes a memo value.
  const auto memo = [](std::optional<std::string>& value) {
    return value ? Cell::Memo(std::move(*value)) : Cell::Blank();
  };
  for (Question& question : questions) {
    std::vector<Cell> cells;
    cells.push_back(memo(question.text));
    for (std::size_t i = 0; i < question.answers.size(); ++i) {
      cells.push_back(memo(question.answers[i]));
      // An unset mark stays blank, which keeps it apart from an answer marked as wrong.
      cells.push_back(question.correct[i] ? Cell::Flag(*question.correct[i]) : Cell::Blank());
    }
    for (auto& image : question.images) cells.push_back(memo(image));
    if (with_descriptions) {
      for (auto& description : question.descriptions) cells.push_back(memo(description));
    }
    // Deleted questions are written too, with the deletion flag set, so they keep their place in
    // the record numbering.
    writer.AddRecord(std::move(cells), question.deleted);
  }
  return writer;
}

}  // namespace bankwriter
