// SPDX-License-Identifier: GPL-3.0-or-later
// TDbfFile: the open table file. It validates the header, reads the field descriptors, counts
// the records from the file size, reads records by number and owns the memo file and the
// production index file that belong to the table.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "dbf/field_def.h"
#include "dbf/memo_file.h"
#include "dbf/paged_file.h"

namespace dbf {

// The table level that a version byte gives (byte 29 tells level 3 from level 4); nullopt for
// a version byte that names no level.
std::optional<int> LevelOfVersion(std::uint8_t version, std::uint8_t language_driver_id);

class TDbfFile : public TPagedFile {
 public:
  TDbfFile() = default;
  ~TDbfFile() override;

  // Opens the table file and its companions and validates the header: every step of opening
  // up to the header write-back. Throws toolkit::Exception "Open: file not found: "<name>"." when
  // the file is missing, EFOpenError when it cannot be opened, EDbfError for a malformed
  // header. A failure leaves everything closed. Every file reads through files, which must
  // outlive the open table.
  void Open(const std::string& file_name, bool read_only, bool exclusive,
            TFileAccess& files = SystemFileAccess());
  void Close();

  int Level() const { return level_; }
  bool ReadOnly() const { return read_only_; }
  // Shared modes do not trust cached sizes: other programs may write meanwhile.
  bool SharedMode() const { return shared_; }
  std::uint32_t HeaderLength() const { return header_length_; }
  std::uint32_t RecordLength() const { return record_length_; }
  int FileCodePage() const { return file_code_page_; }
  int UseCodePage() const { return use_code_page_; }
  const std::vector<TDbfFieldDef>& Fields() const { return fields_; }
  // Index into Fields(), or -1.
  int NullFlagsField() const { return null_flags_field_; }
  // The record's _NULLFLAGS cell; empty when the table has none.
  std::span<const std::uint8_t> NullFlagsCell(std::span<const std::uint8_t> record) const;

  // The memo file: nullptr when no field has the letter M, B or G.
  TMemoFile* MemoFile() const { return memo_file_.get(); }
  // The memo file name the rules build (extension in lower case).
  const std::string& MemoFileName() const { return memo_file_name_; }

  // The number of records the file size holds, deleted ones included; in a shared mode it
  // follows the file's current size.
  std::int32_t RecordTotal();
  // Reads record n (from 1) into buffer, which holds RecordLength() bytes: one read, or with
  // read-ahead on (TPagedFile::SetReadAhead) one read per window of records. Bytes the file no
  // longer holds read as zero. Returns the number of bytes read.
  std::size_t ReadRecord(std::int32_t n, std::span<std::uint8_t> buffer);
  // The numbers of the records whose deletion flag is not "*", in one pass over the file.
  std::vector<std::int32_t> ActiveRecordNumbers();

 private:
  void ReadHeaderAndLevel();
  void CheckRecordCount();
  void DetermineCodePages();
  void OpenMemoFile();
  void OpenProductionIndex();
  void WriteBackHeader();
  std::int32_t ComputeRecordTotal(std::uint64_t file_size) const;

  int level_ = 0;
  bool read_only_ = true;
  bool shared_ = true;
  std::uint32_t header_length_ = 0;
  std::uint32_t record_length_ = 0;
  int file_code_page_ = 0;
  int use_code_page_ = 0;
  std::vector<TDbfFieldDef> fields_;
  int null_flags_field_ = -1;
  std::unique_ptr<TMemoFile> memo_file_;
  std::string memo_file_name_;
  TFileHandle index_file_;
  bool header_changed_ = false;
  std::uint64_t last_file_size_ = 0;
  std::int32_t last_record_total_ = 0;
};

}  // namespace dbf
