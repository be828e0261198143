// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbf/dbf_file.h"

#include <algorithm>
#include <limits>

#include "dbf/cell_decoding.h"
#include "dbf/code_page.h"
#include "dbf/errors.h"
#include "dbf/file_names.h"
#include "dbf/globals.h"
#include "formats/coding.h"
#include "formats/table_format.h"
#include "formats/text.h"
#include "platform/file.h"
#include "platform/local_time.h"

namespace dbf {

namespace tf = formats::table_format;

namespace {

// Record numbers are signed 32-bit and the cursor may stand one past the last record.
constexpr std::int32_t kMaxRecordTotal = std::numeric_limits<std::int32_t>::max() - 1;

// The name of a companion file: the extension in lower case or, on a case-sensitive file
// system, in capitals as DOS tools write it. Empty when neither exists.
std::string ExistingCompanion(const std::string& table_file, const std::string& extension) {
  // Only the case of the extension varies: on a case-sensitive file system a memo named with
  // ".Dbt" is not found.
  const std::string lower = ChangeFileExt(table_file, extension);
  if (platform::IsExistingFile(lower)) return lower;
  const std::string upper = ChangeFileExt(table_file, formats::AsciiUpper(extension));
  if (platform::IsExistingFile(upper)) return upper;
  return {};
}

}  // namespace

// The low three bits choose the level: 0x83 gives 3, so it is level 3 or 4 depending on the
// language driver byte, and 0xF5 gives 5, so level 25. 0x30 and 0x31 leave 0 and 1 there, which is
// why the default branch compares the whole byte.
std::optional<int> LevelOfVersion(std::uint8_t version, std::uint8_t language_driver_id) {
  switch (version & 7) {
    case 3:
      return language_driver_id == 0 ? 3 : 4;
    case 4:
      return 7;
    case 2:
    case 5:
      return 25;
    default:
      if (version == 0x30 || version == 0x31) return 25;
      return std::nullopt;
  }
}

TDbfFile::~TDbfFile() {
  Close();
}

void TDbfFile::Open(const std::string& file_name, bool read_only, bool exclusive,
                    TFileAccess& files) {
  Close();
  read_only_ = read_only;
  shared_ = read_only || !exclusive;
  if (!platform::IsExistingFile(file_name)) {
    throw toolkit::Exception("Open: file not found: \"" + file_name + "\".");
  }
  try {
    SetPageNumbering(PageNumbering::kAfterHeader);
    OpenFile(file_name, read_only ? TAccessMode::kReadOnly : TAccessMode::kReadWrite, files);
    ReadHeaderAndLevel();
    if (header_length_ == 0 || record_length_ == 0) {
      header_length_ = 0;
      record_length_ = 0;
      SetHeaderSize(0);
      SetPageSize(0);
      return;
    }
    CheckRecordCount();
    DetermineCodePages();
    fields_ = ReadFieldDescriptors(Header(), level_, kCurrencyAsBcd, file_code_page_);
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      if (fields_[i].name == "_NULLFLAGS") null_flags_field_ = static_cast<int>(i);
    }
    OpenMemoFile();
    OpenProductionIndex();
    // A read-only table is never written to, not even the header.
    if (header_changed_ && !read_only_) WriteBackHeader();
  } catch (...) {
    Close();
    throw;
  }
}

void TDbfFile::Close() {
  if (memo_file_) memo_file_->Close();
  memo_file_.reset();
  memo_file_name_.clear();
  index_file_.Close();
  CloseFile();
  fields_.clear();
  level_ = 0;
  header_length_ = 0;
  record_length_ = 0;
  file_code_page_ = 0;
  use_code_page_ = 0;
  null_flags_field_ = -1;
  header_changed_ = false;
  last_file_size_ = 0;
  last_record_total_ = 0;
}

// The first 32 bytes decide the level and give the header and record lengths; the header is
// then read again at its full length. Bytes past the end of the file read as zero.
void TDbfFile::ReadHeaderAndLevel() {
  SetHeaderSize(tf::kFixedHeaderSize);
  ReadHeader();
  const auto& fixed = Header();
  const auto level = LevelOfVersion(fixed[tf::kVersionOffset], fixed[tf::kLanguageDriverIdOffset]);
  if (!level) throw EDbfError("Invalid DBF file.");
  level_ = *level;
  record_length_ = formats::DecodeFixed16LE(fixed.data() + tf::kRecordLengthOffset);
  header_length_ = formats::DecodeFixed16LE(fixed.data() + tf::kHeaderLengthOffset);
  // The buffer never shrinks below 32 bytes, so the fixed offsets stay readable when the file
  // states a shorter header. Records still start at the stated length: with 10 stated, the buffer
  // holds 32 bytes and the pages start at 10.
  SetHeaderSize(std::max<std::size_t>(header_length_, tf::kFixedHeaderSize));
  ReadHeader();
  SetPagesStart(header_length_);
  SetPageSize(record_length_);
}

// The file size overrules the count stated in the header. The size and total stored here are the
// cache that RecordTotal compares against later.
void TDbfFile::CheckRecordCount() {
  last_file_size_ = FileSize();
  last_record_total_ = ComputeRecordTotal(last_file_size_);
  const std::uint32_t stated = formats::DecodeFixed32LE(Header().data() + tf::kRecordCountOffset);
  if (stated != static_cast<std::uint32_t>(last_record_total_)) {
    formats::EncodeFixed32LE(MutableHeader().data() + tf::kRecordCountOffset,
                             static_cast<std::uint32_t>(last_record_total_));
    header_changed_ = true;
  }
}

void TDbfFile::DetermineCodePages() {
  const auto& header = Header();
  if (level_ == 7) {
    // Only a header long enough for the level 7 extension holds a name.
    std::string name;
    if (header_length_ >= tf::kDriverNameOffset + tf::kDriverNameSize) {
      const auto* begin = header.data() + tf::kDriverNameOffset;
      name.assign(begin, std::find(begin, begin + tf::kDriverNameSize, 0));
    }
    file_code_page_ = CodePageOfLanguageDriverName(name);
  } else {
    file_code_page_ = CodePageOfLanguageDriverId(header[tf::kLanguageDriverIdOffset]);
  }
  use_code_page_ = file_code_page_ != 0 ? file_code_page_ : kDefaultCodePage;
}

void TDbfFile::OpenMemoFile() {
  const bool has_memo_fields = std::any_of(fields_.begin(), fields_.end(),
                                           [](const TDbfFieldDef& f) { return f.IsMemoLetter(); });
  if (level_ != 25) {
    auto& version = MutableHeader()[tf::kVersionOffset];
    version = has_memo_fields ? (version | tf::kMemoFlag) : (version & ~tf::kMemoFlag);
    header_changed_ = true;
  }
  if (!has_memo_fields) return;
  const std::string extension = level_ == 25 ? ".fpt" : ".dbt";
  memo_file_name_ = ChangeFileExt(FileName(), extension);
  const std::string existing = ExistingCompanion(FileName(), extension);
  if (existing.empty()) {
    memo_file_ = std::make_unique<TNullMemoFile>();
  } else if (level_ == 25) {
    memo_file_ = std::make_unique<TFoxProMemoFile>();
  } else {
    memo_file_ =
        std::make_unique<TDbaseMemoFile>(DbaseBlocksOf(Header()[tf::kVersionOffset], level_));
  }
  memo_file_->Open(existing, Access(), Files());
}

// The production index is opened when the header says there is one; its contents are not
// used. A missing index clears the flag in the header held in memory.
void TDbfFile::OpenProductionIndex() {
  if (level_ == 25 || Header()[tf::kProductionIndexOffset] == 0) return;
  const std::string existing = ExistingCompanion(FileName(), ".mdx");
  if (existing.empty()) {
    MutableHeader()[tf::kProductionIndexOffset] = 0;
    header_changed_ = true;
    return;
  }
  index_file_.Open(existing, Access(), Files());
}

// Writable modes only: today's date into the header, the header written back, and the
// end-of-file byte after the last record. A failed write is not reported: the table reads the
// same either way.
void TDbfFile::WriteBackHeader() {
  const platform::LocalTime today = platform::LocalTimeNow();
  auto& header = MutableHeader();
  header[tf::kDateOffset] = static_cast<std::uint8_t>(today.year - 1900);
  header[tf::kDateOffset + 1] = static_cast<std::uint8_t>(today.month);
  header[tf::kDateOffset + 2] = static_cast<std::uint8_t>(today.day);
  WriteAt(0, header.data(), tf::kFixedHeaderSize);
  const std::uint8_t end_of_file = tf::kEndOfFile;
  const std::uint64_t end =
      header_length_ + static_cast<std::uint64_t>(last_record_total_) * record_length_;
  WriteAt(end, &end_of_file, 1);
  header_changed_ = false;
}

std::span<const std::uint8_t> TDbfFile::NullFlagsCell(std::span<const std::uint8_t> record) const {
  if (null_flags_field_ < 0) return {};
  return CellOf(record, fields_[static_cast<std::size_t>(null_flags_field_)]);
}

// Whole records only: a 398-byte file with a 97-byte header and 30-byte records leaves 301 bytes,
// giving 10 records, and the odd end-of-file byte falls away. The early return prevents both a
// division by zero and an unsigned wrap when the file is no longer than its header.
std::int32_t TDbfFile::ComputeRecordTotal(std::uint64_t file_size) const {
  if (record_length_ == 0 || file_size <= header_length_) return 0;
  const std::uint64_t total = (file_size - header_length_) / record_length_;
  return static_cast<std::int32_t>(std::min<std::uint64_t>(total, kMaxRecordTotal));
}

std::int32_t TDbfFile::RecordTotal() {
  if (!IsOpen()) return 0;
  if (shared_) {
    const std::uint64_t size = FileSize();
    if (size != last_file_size_) {
      last_file_size_ = size;
      last_record_total_ = ComputeRecordTotal(size);
    }
  }
  return last_record_total_;
}

std::size_t TDbfFile::ReadRecord(std::int32_t n, std::span<std::uint8_t> buffer) {
  const std::size_t got = ReadPage(n, buffer.data());
  // Clears the tail so that a record cut short does not show bytes left in the buffer by an
  // earlier read.
  std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(got), buffer.end(), 0);
  return got;
}

// Through the window, dropped first so that every record is read from the file: a run of
// whole records per read. A record cut short by the file's end (it shrank meanwhile) counts
// by its flag when that was read.
std::vector<std::int32_t> TDbfFile::ActiveRecordNumbers() {
  std::vector<std::int32_t> active;
  const std::int32_t total = RecordTotal();
  DropWindow();
  for (std::int32_t number = 1; number <= total;) {
    const auto held = WindowAt(PageOffset(number), record_length_);
    const std::size_t records = (held.size() + record_length_ - 1) / record_length_;
    if (records == 0) break;
    for (std::size_t i = 0; i < records && number <= total; ++i, ++number) {
      if (held[i * record_length_] != tf::kDeletedFlag) active.push_back(number);
    }
  }
  return active;
}

}  // namespace dbf
