// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/dump_command.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "bank/base64.h"
#include "bank/code_page_text.h"
#include "bank/encoding.h"
#include "bank/json.h"
#include "bank/sha256.h"
#include "dbf/blob_stream.h"
#include "dbf/dbf.h"
#include "platform/paths.h"

namespace bank {
namespace {

// The output goes to the stream in pieces of about this many bytes, whole lines only.
constexpr std::size_t kFlushSize = std::size_t{1} << 20;

// The dump's lines, written through one large buffer. A line that an error cuts short is never
// written.
class JsonLines {
 public:
  // A quarter more than the flush size: EndLine empties the buffer once 1 MiB is complete, so a
  // line that asks for up to 256 KiB fits without the buffer growing.
  explicit JsonLines(std::ostream& out) : out_(out) { Reserve(kFlushSize + kFlushSize / 4); }
  JsonLines(const JsonLines&) = delete;
  JsonLines& operator=(const JsonLines&) = delete;

  // Room may move the buffer, so its pointer is taken first and used at once. `text` must not
  // point into this buffer.
  void Append(std::string_view text) {
    std::memcpy(Room(text.size()), text.data(), text.size());
    size_ += text.size();
  }
  void Append(char c) {
    *Room(1) = c;
    ++size_;
  }
  // 24 characters hold any 64-bit integer; the longest, -9223372036854775808, has 20. The new size
  // is the distance from the buffer's start to where to_chars stopped.
  template <typename Integer>
  void AppendInteger(Integer value) {
    constexpr std::size_t kDigits = 24;
    char* at = Room(kDigits);
    size_ = static_cast<std::size_t>(std::to_chars(at, at + kDigits, value).ptr - buffer_.get());
  }
  void AppendFlag(bool flag) { Append(flag ? "true" : "false"); }
  // A JSON string. REQUIRES: text is UTF-8.
  void AppendString(std::string_view text) {
    // Room is taken for the longest form the escaped text can have, and size_ then set to what was
    // really written; the surplus is reused by the next call.
    char* at = Room(MaxJsonStringSize(text.size()));
    size_ = static_cast<std::size_t>(WriteJsonString(at, text) - buffer_.get());
  }
  // Text as a string when it is UTF-8, else its bytes as {"base64":...}.
  void AppendText(std::string_view bytes) {
    char* at = Room(MaxJsonStringSize(bytes.size()));
    // A null result means that the bytes are not UTF-8. size_ has not moved by then, so anything
    // already put into the room is overwritten by the base64 form.
    if (char* end = WriteJsonText(at, bytes)) {
      size_ = static_cast<std::size_t>(end - buffer_.get());
      return;
    }
    Append("{\"base64\":");
    AppendString(EncodeBase64(bytes));
    Append('}');
  }

  // The only place where complete_ advances. A flush from here finds size_ equal to complete_, so
  // it drops nothing.
  void EndLine() {
    Append('\n');
    complete_ = size_;
    if (complete_ >= kFlushSize) Flush();
  }
  // Hands the complete lines to the stream and drops the rest.
  void Flush() {
    out_.write(buffer_.get(), static_cast<std::streamsize>(complete_));
    size_ = 0;
    complete_ = 0;
  }

 private:
  // Where `count` more bytes may be written.
  char* Room(std::size_t count) {
    // At least doubling keeps the copying low over many small appends, and a single large request
    // gets what it needs. With a capacity of 1,310,720, 1,000,000 bytes used and 2,000,000 wanted,
    // the new capacity is 3,000,000, not the doubled 2,621,440.
    if (capacity_ - size_ < count) Reserve(std::max(size_ + count, 2 * capacity_));
    return buffer_.get() + size_;
  }
  // The new memory is left uninitialized, as bytes are read only below size_. Everything up to
  // size_ is copied, the unfinished line included. On the first call, from the constructor, there
  // is no old buffer to copy.
  void Reserve(std::size_t capacity) {
    auto larger = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ > 0) std::memcpy(larger.get(), buffer_.get(), size_);
    buffer_ = std::move(larger);
    capacity_ = capacity;
  }

  std::ostream& out_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  // The bytes in use, including the line being written; complete_ <= size_ <= capacity_ holds
  // between calls.
  std::size_t size_ = 0;
  // The end of the last finished line; Flush writes up to here.
  std::size_t complete_ = 0;
};

// At least two digits: 3 gives "0x03". REQUIRES: value is at most 0xfffff, the most that fits the
// eight characters with the closing zero.
std::string Hex(unsigned value) {
  char text[8];
  const int length = std::snprintf(text, sizeof text, "0x%02x", value);
  return std::string(text, static_cast<std::size_t>(length));
}

std::string TwoDigits(int value) {
  char text[16];
  const int length = std::snprintf(text, sizeof text, "%02d", value);
  return std::string(text, static_cast<std::size_t>(length));
}

// Without a precision, to_chars writes the shortest text that reads back as the same double, so
// 0.1 stays "0.1". JSON has no form for infinity or NaN, so these become null.
std::string JsonNumber(double value) {
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  if (!std::isfinite(value) || error != std::errc()) return "null";
  return std::string(text, end);
}

// The length and digest let two dumps be compared for equal content without the bytes themselves
// in the output.
std::string JsonBinary(std::string_view bytes) {
  return "{\"length\":" + std::to_string(bytes.size()) + ",\"sha256\":\"" + Sha256Hex(bytes) +
         "\"}";
}

// The runtime's date-time value (days since 1899-12-30, the fraction the time of day) as
// "YYYY-MM-DD", followed by "Thh:mm:ss" and ".mmm" when with_time.
std::string DateTimeText(double days_since_1899, bool with_time) {
  using namespace std::chrono;
  constexpr double kMillisecondsPerDay = 86400000.0;
  // Beyond about 8,200 years either side of the start day the value is not taken for a date. The
  // test comes before the conversion to an integer, which is undefined for NaN or a value out of
  // range. This null is returned without quotes.
  if (!std::isfinite(days_since_1899) || std::fabs(days_since_1899) > 3.0e6) return "null";
  // Rounding down, not towards zero, keeps the remaining fraction from 0 up to 1 for negative
  // values too. 2.75 splits into 2 days and 0.75, which gives "1900-01-01T18:00:00".
  const double whole_days = std::floor(days_since_1899);
  sys_days day = sys_days{1899y / December / 30} + days{static_cast<long long>(whole_days)};
  milliseconds time_of_day{std::llround((days_since_1899 - whole_days) * kMillisecondsPerDay)};
  // Rounding to milliseconds can reach a full day: 0.999999999 of a day is 86,399,999.9 ms and
  // becomes 86,400,000. That is carried to midnight of the next day, as the clock would otherwise
  // show hour 24.
  if (time_of_day >= days{1}) {
    day += days{1};
    time_of_day = milliseconds{0};
  }
  const year_month_day date{day};
  char text[48];
  int length =
      std::snprintf(text, sizeof text, "\"%04d-%02u-%02u", static_cast<int>(date.year()),
                    static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  if (with_time) {
    const hh_mm_ss clock{time_of_day};
    length += std::snprintf(text + length, sizeof text - length, "T%02d:%02d:%02d",
                            static_cast<int>(clock.hours().count()),
                            static_cast<int>(clock.minutes().count()),
                            static_cast<int>(clock.seconds().count()));
    // The fraction is left out when it is zero, so readers must accept times with and without it.
    if (clock.subseconds() != milliseconds{0}) {
      length += std::snprintf(text + length, sizeof text - length, ".%03d",
                              static_cast<int>(clock.subseconds().count()));
    }
  }
  return std::string(text, static_cast<std::size_t>(length)) + '"';
}

// Writes one table as JSON lines: the first describes the table and its fields, then one line
// follows per record. The constructor opens the table and settles which fields are shown; Dump
// does the writing and is meant to be called once.
class TableDumper {
 public:
  TableDumper(const std::filesystem::path& table, std::ostream& out)
      : name_(platform::Utf8Path(table)), lines_(out) {
    // The engine takes a relative folder as relative to the program's folder. A drive-letter or
    // UNC path stays as given: std::filesystem would make "\\server\share\" relative to the
    // current drive.
    const std::filesystem::path full =
        platform::IsAbsolutePath(name_) ? table : std::filesystem::absolute(table);
    table_.SetReadOnly(true);
    table_.SetExclusive(false);
    // Deleted records must be reachable, because Dump visits the numbers from 1 to the total
    // without gaps and WriteRecord states for each whether it is deleted.
    table_.SetShowDeleted(true);
    table_.SetSequentialScan(true);
    table_.SetFilePath(platform::Utf8Path(full.parent_path()));
    table_.SetTableName(platform::Utf8Path(full.filename()));
    table_.Open();
    header_ = table_.HeaderFacts();
    for (const auto& field : table_.Fields()) {
      const dbf::TFieldFacts facts = table_.FieldFacts(*field);
      // The field of null flags is bookkeeping: its effect shows as null in the values of the
      // other fields, so it is left out of both the field list and the records.
      if (facts.null_flags) continue;
      // The stored name is bytes in the table's own code page and must become UTF-8 before
      // AppendString may write it.
      std::string key = DecodeCodePage(facts.stored_name, header_.code_page) + facts.name_suffix;
      // Quoted once here because every record repeats it. It has to be made before `key` is moved
      // away in the next statement.
      std::string quoted_key = JsonString(key);
      shown_.push_back({field.get(), facts.type_letter, std::move(key), std::move(quoted_key),
                        facts.stored_width, facts.decimals});
    }
  }

  // The lines complete before an error are written all the same.
  void Dump() {
    try {
      WriteHeader();
      // Fixed once, so that records added while the dump runs do not prolong it.
      const std::int32_t total = table_.RecordTotal();
      for (std::int32_t number = 1; number <= total; ++number) {
        table_.GoToRecord(number);
        // The table is opened shared, so it can shrink during the dump. Landing on another record
        // than the one asked for shows this; without the test that record would be written under a
        // wrong number.
        if (table_.CurrentRecordNumber() != number) {
          throw toolkit::Exception("the table ends at record " + std::to_string(number) +
                                   " although it held " + std::to_string(total) +
                                   " when the dump began");
        }
        WriteRecord(number);
      }
    } catch (...) {
      lines_.Flush();
      throw;
    }
    lines_.Flush();
  }

 private:
  struct ShownField {
    const dbf::TField* field;
    char type_letter;
    std::string key;
    std::string quoted_key;  // as a JSON string
    int stored_width;
    int decimals;
  };

  void WriteHeader() {
    JsonLines& out = lines_;
    out.Append("{\"table\":");
    out.AppendText(name_);
    out.Append(",\"version\":\"" + Hex(header_.version) + "\",\"level\":");
    out.AppendInteger(header_.level);
    out.Append(",\"last_update\":\"");
    // The header counts years from 1900: 124 is written as 2024.
    out.AppendInteger(1900 + header_.update_year);
    out.Append('-' + TwoDigits(header_.update_month) + '-' + TwoDigits(header_.update_day));
    out.Append("\",\"header_record_count\":");
    out.AppendInteger(header_.stated_record_count);
    // The record count stated in the header and the total that the engine reports are written side
    // by side, as the two can differ.
    out.Append(",\"records\":");
    out.AppendInteger(table_.RecordTotal());
    out.Append(",\"header_length\":");
    out.AppendInteger(header_.header_length);
    out.Append(",\"record_length\":");
    out.AppendInteger(header_.record_length);
    out.Append(",\"language_driver_id\":\"" + Hex(header_.language_driver_id) + '"');
    // The key is present only for level 7 tables; readers must not expect it in others.
    if (header_.level == 7) {
      out.Append(",\"language_driver_name\":");
      out.AppendText(header_.language_driver_name);
    }
    out.Append(",\"code_page\":");
    out.AppendInteger(header_.code_page);
    out.Append(",\"production_index\":");
    out.AppendFlag(header_.production_index);
    out.Append(",\"memo_file\":");
    // Only the file name is taken from the memo facts, and the folder from the table as the user
    // named it: for "data/q.dbf" and a memo file q.dbt the name shown lies in "data", not in the
    // absolute folder used for opening. A table without a memo file gets null.
    if (const auto& memo = header_.memo_file) {
      // Beside the table as it was named.
      const std::filesystem::path memo_name =
          platform::NativePath(name_).replace_filename(platform::NativePath(memo->name).filename());
      out.Append("{\"name\":");
      out.AppendText(platform::Utf8Path(memo_name));
      out.Append(",\"exists\":");
      out.AppendFlag(memo->exists);
      out.Append(",\"block_length\":");
      out.AppendInteger(memo->block_length);
      out.Append('}');
    } else {
      out.Append("null");
    }
    out.Append(",\"fields\":[");
    // The fields stand in the order of shown_, the same order in which WriteRecord writes the
    // values.
    for (std::size_t k = 0; k < shown_.size(); ++k) {
      const ShownField& shown = shown_[k];
      if (k > 0) out.Append(',');
      out.Append("{\"name\":");
      out.AppendString(shown.key);
      out.Append(",\"type\":");
      // The letter comes from the table, so it may be a byte that is not UTF-8 by itself;
      // AppendText then writes it as base64.
      out.AppendText(std::string(1, shown.type_letter));
      out.Append(",\"width\":");
      out.AppendInteger(shown.stored_width);
      out.Append(",\"decimals\":");
      out.AppendInteger(shown.decimals);
      out.Append('}');
    }
    out.Append("]}");
    out.EndLine();
  }

  void WriteRecord(std::int32_t number) {
    JsonLines& out = lines_;
    out.Append("{\"record\":");
    out.AppendInteger(number);
    out.Append(",\"deleted\":");
    out.AppendFlag(table_.CurrentRecordDeleted());
    out.Append(",\"values\":{");
    for (std::size_t k = 0; k < shown_.size(); ++k) {
      if (k > 0) out.Append(',');
      out.Append(shown_[k].quoted_key);
      out.Append(':');
      AppendValue(shown_[k]);
    }
    out.Append("}}");
    out.EndLine();
  }

  // The order of the tests matters: memo fields first, as their content is read through a stream
  // and not from the cell, then null, then fields of unknown type, and only then the type letter.
  void AppendValue(const ShownField& shown) {
    const dbf::TField& field = *shown.field;
    if (field.IsBlob()) {
      AppendMemoValue(shown);
      return;
    }
    const std::optional<std::span<const std::uint8_t>> cell = table_.RawCell(field);
    if (!cell) {
      lines_.Append("null");  // the null flag is set
      return;
    }
    const std::string_view bytes = AsChars(*cell);
    // A type the engine does not know cannot be converted, so its raw bytes are kept in full as
    // base64, whatever its letter.
    if (field.DataType() == dbf::ftUnknown) {
      lines_.Append("{\"base64\":");
      lines_.AppendString(EncodeBase64(bytes));
      lines_.Append('}');
      return;
    }
    switch (shown.type_letter) {
      case 'Q':
      case '0':
        lines_.Append(JsonBinary(bytes));
        return;
      case 'V':
        // These bytes are written as they are stored, without going through FieldValue.
        lines_.AppendText(bytes);
        return;
      default:
        AppendScalar(shown, table_.FieldValue(field));
    }
  }

  // The type of the value decides the JSON form, with the type letter settling two cases: 'C' and
  // 'D'. A value that matches no branch becomes null.
  void AppendScalar(const ShownField& shown, const dbf::CellValue& value) {
    const auto* text = std::get_if<std::string>(&value);
    if (shown.type_letter == 'C') {
      // A 'C' field without text is written as "", never as null; a set null flag was already
      // handled in AppendValue.
      lines_.AppendText(text != nullptr ? std::string_view(*text) : std::string_view());
    } else if (const auto* flag = std::get_if<bool>(&value)) {
      lines_.AppendFlag(*flag);
    } else if (const auto* integer = std::get_if<std::int64_t>(&value)) {
      lines_.AppendInteger(*integer);
    } else if (const auto* real = std::get_if<double>(&value)) {
      lines_.Append(JsonNumber(*real));
    } else if (const auto* moment = std::get_if<dbf::CellDateTime>(&value)) {
      // A 'D' field is a date alone; other date-time values also get the time of day.
      lines_.Append(DateTimeText(moment->days_since_1899, shown.type_letter != 'D'));
    } else if (text != nullptr) {
      lines_.AppendText(*text);
    } else {
      lines_.Append("null");
    }
  }

  // Memo text as text; the values of binary and OLE fields by their length and digest.
  void AppendMemoValue(const ShownField& shown) {
    // Tested before the stream is opened, so that a null memo differs in the output from an empty
    // one, which gives "" for type 'M'.
    if (table_.IsNull(*shown.field)) {
      lines_.Append("null");
      return;
    }
    // The handle must stay in scope until the value has been appended, because `bytes` is only a
    // view of what it holds.
    const dbf::TBlobHandle value = table_.OpenValueStream(*shown.field);
    const std::string_view bytes = AsChars(value->Bytes());
    if (shown.type_letter == 'M') {
      lines_.AppendText(bytes);
    } else {
      lines_.Append(JsonBinary(bytes));
    }
  }

  std::string name_;
  JsonLines lines_;
  // Declared before shown_, whose entries point to fields that this table owns; the table must not
  // be closed or reopened while they are in use.
  dbf::TDbf table_{"Dbf1"};
  // Read once after opening, so it does not follow later changes to the file, whereas RecordTotal
  // is asked anew.
  dbf::THeaderFacts header_;
  std::vector<ShownField> shown_;  // every field but _NullFlags
};

}  // namespace

// Opening happens inside the try block too, so a table that cannot be opened is reported in the
// same way as an error during the dump: one line on `err` and a result of 1. `out` may by then
// hold the lines completed before the error.
int RunDump(const std::filesystem::path& table, std::ostream& out, std::ostream& err) {
  try {
    TableDumper(table, out).Dump();
    return 0;
  } catch (const std::exception& error) {
    err << platform::Utf8Path(table) << ": error: " << error.what() << '\n';
    return 1;
  }
}

}  // namespace bank
