// SPDX-License-Identifier: GPL-3.0-or-later
// A small writer of dBase tables and memo files, for test fixtures and the bank tool.
// It writes levels 3, 4, 7 and 25 with dBase (counted or terminated values) or FoxPro memo
// files, deleted records, any extra fields, and lets a caller patch any byte afterwards.
// At level 25 it writes the Visual FoxPro 9 fields too: V (varchar), Q (varbinary), W (blob)
// and null-capable fields, with the _NullFlags field that they need.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/question_bank.h"

namespace bankwriter {

using Bytes = std::vector<std::uint8_t>;

// The last-update date of a table header: stored as years since 1900, month and day, so a
// header holds the years 1900 to 2155.
struct HeaderDate {
  int year = 2024;
  int month = 1;
  int day = 15;
  bool operator==(const HeaderDate&) const = default;
};

struct FieldSpec {
  std::string name;  // bytes stored as given (up to 10 at levels 3/4/25, 31 at level 7)
  char type = 'C';   // type letter as stored: C N F D L M B G I + O @ T Y 0 V Q W ...
  int width = 0;     // stored width; 0 = the usual width of the letter (M/B/G 10, L 1, ...)
  int decimals = 0;
  std::uint8_t flags = 0;  // level 25 descriptor byte 18 (2 = the field can hold a null)
};

enum class MemoLayout {
  kCounted,     // dBase: FF FF 08 00, length + 8, data
  kTerminated,  // dBase: data, 1A 1A
  kFoxPro,      // FoxPro .fpt: type word, big-endian length, data
};

// One cell as the caller gives it.
struct Cell {
  enum class Kind { kBlank, kText, kMemo, kRaw, kNull } kind = Kind::kBlank;
  // text (padded; a level 25 V or Q value shorter than its cell gets its length marked), memo
  // value (stored in the memo file), or raw cell bytes
  std::string bytes;
  static Cell Blank() { return {}; }
  // Level 25: a blank cell whose null bit is set (the field must be null-capable).
  static Cell Null() { return {Kind::kNull, {}}; }
  static Cell Text(std::string text) { return {Kind::kText, std::move(text)}; }
  static Cell Memo(std::string value) { return {Kind::kMemo, std::move(value)}; }
  static Cell Raw(std::string cell) { return {Kind::kRaw, std::move(cell)}; }
  static Cell Flag(bool value) { return {Kind::kRaw, value ? "T" : "F"}; }
};

class TableWriter {
 public:
  TableWriter(int level, std::vector<FieldSpec> fields);

  void SetMemoLayout(MemoLayout layout);
  void SetBlockLength(std::uint16_t block_length);  // default 512 (level 4/7 store it at 20-21)
  void SetLanguageDriver(std::uint8_t id);          // header byte 29
  void SetLanguageDriverName(std::string name);     // level 7, header offset 32
  // Bytes placed after the descriptor terminator and counted in the header length (a level 7
  // field properties block, a level 25 backlink area, ...). Level 25 defaults to 263 zeros.
  void SetHeaderTail(Bytes tail);
  // Replaces the version byte that the level and the memo fields would give.
  void SetVersionByte(std::uint8_t version);
  // Whether the end-of-file byte 0x1A follows the last record (default yes).
  void SetEndOfFileMarker(bool present);
  // The header's last-update date. The default, 2024-01-15, keeps fixtures the same on every
  // run; a bank built for a teacher carries DateOfNewBank. Throws std::invalid_argument for a
  // date a header cannot hold.
  void SetLastUpdate(HeaderDate date);

  // Level 25 descriptor byte 18: the field can hold a null.
  static constexpr std::uint8_t kNullable = 0x02;

  // Appends a record; cells are matched to fields by position. Returns its 1-based number.
  int AddRecord(std::vector<Cell> cells, bool deleted = false);

  Bytes TableBytes() const;
  Bytes MemoBytes() const;  // empty when no field needs a memo file
  bool HasMemo() const;

  // Writes the table to path and its memo file beside it (.dbt, or .fpt at level 25).
  void Write(const std::filesystem::path& table_path) const;

 private:
  struct Record {
    std::vector<Cell> cells;
    bool deleted;
  };
  int level_;
  std::vector<FieldSpec> fields_;
  MemoLayout layout_;
  std::uint16_t block_length_ = 512;
  std::uint8_t language_driver_ = 0;
  std::string language_driver_name_;
  std::vector<Record> records_;
  bool block_length_set_ = false;
  std::optional<Bytes> header_tail_;
  std::optional<std::uint8_t> version_byte_;
  bool end_of_file_marker_ = true;
  HeaderDate last_update_;

  bool IsMemoField(const FieldSpec& field) const;
  std::uint8_t VersionByte() const;
  std::uint16_t LayoutBlockLength() const;
  // The fields as stored: the caller's, then at level 25 a _NullFlags field when a V, Q or
  // null-capable field needs its bits (a V or Q field one for its length, then a null-capable
  // field one for its null, in field order).
  std::vector<FieldSpec> StoredFields() const;
  int NullFlagBits() const;
  std::string NullFlagsCell(const Record& record) const;
  int StoredWidth(const FieldSpec& field) const;
  // The first block of every memo value, in record order then field order (0 for no value).
  std::vector<std::uint32_t> MemoBlocks() const;
  void EmitMemo(std::vector<std::uint8_t>& out) const;
  std::string CellBytes(const FieldSpec& field, const Cell& cell, std::uint32_t block) const;
};

// The memo file that belongs to a table file: its extension replaced by .dbt (.fpt at level
// 25), or appended when it has none.
std::filesystem::path MemoPath(const std::filesystem::path& table_path, int level);

// Writes bytes to a file, replacing it (for fixtures patched after TableBytes/MemoBytes).
void WriteBytes(const std::filesystem::path& path, const Bytes& bytes);

// A question of the bank in the field layout the program reads (formats/question_bank.h).
struct Question {
  static constexpr std::size_t kAnswers = formats::question_bank::kStoredAnswerCount;
  static constexpr std::size_t kPictures = formats::question_bank::kPictureCount;
  std::optional<std::string> text;                           // "Question"; nullopt = blank cell
  std::array<std::optional<std::string>, kAnswers> answers;  // "Answer1".."Answer4"
  std::array<std::optional<bool>, kAnswers> correct;         // "A1Correct".."A4Correct"
  std::array<std::optional<std::string>, kPictures> images;  // "Image".."Image4": whole value
  // "ImageAlt".."Image4Alt": the pictures' descriptions. The bank has these fields only when
  // some question of it has one.
  std::array<std::optional<std::string>, kPictures> descriptions;
  bool deleted = false;
};

// The fourteen fields of a question record, in the program's order (level 7 letters M, L, B),
// then with_descriptions the five memo fields of the pictures' descriptions.
std::vector<FieldSpec> QuestionFields(bool with_descriptions = false);

// A picture value: 4-byte little-endian tag length, the tag, then the picture file's bytes.
std::string PictureValue(std::string_view tag, std::string_view picture_file);

// The date a newly built bank carries: the day (UTC) of `source_date_epoch`, the value of the
// SOURCE_DATE_EPOCH variable (seconds since 1970-01-01 00:00 UTC) that reproducible builds set,
// so that a package built twice from the same sources holds the same bank; `today` when it is
// null. Throws std::invalid_argument when it is set to anything but such a number of seconds
// whose day a header can hold.
HeaderDate DateOfNewBank(const char* source_date_epoch, HeaderDate today);

// A dBase 7 timestamp cell (@): milliseconds as a big-endian double whose whole days count from
// day 1, 0001-01-01 (proleptic Gregorian).
std::string TimestampCell(int year, int month, int day, int hour, int minute, int second,
                          int millisecond = 0);

// A timestamp cell as Visual FoxPro writes T and Harbour writes @ outside dBase 7: the Julian
// day number, then the milliseconds since midnight, both 32-bit little-endian.
std::string JulianTimestampCell(int year, int month, int day, int hour, int minute, int second,
                                int millisecond = 0);

// A level 7 question bank with a dBase memo file in the counted layout. The values are moved
// into the writer.
TableWriter QuestionBank(std::vector<Question> questions);

}  // namespace bankwriter
