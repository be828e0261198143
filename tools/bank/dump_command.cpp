#include "bank/dump_command.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "bank/base64.h"
#include "bank/code_page_text.h"
#include "bank/json.h"
#include "bank/sha256.h"
#include "dbf/blob_stream.h"
#include "dbf/cell_decoding.h"
#include "dbf/dbf_file.h"
#include "dbf/table_format.h"
#include "formats/coding.h"

namespace bank {
namespace {

namespace tf = dbf::table_format;

constexpr double kMillisecondsPerDay = 86400000.0;

std::string Hex(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02x", value);
  return text;
}

std::string JsonNumber(double value) {
  if (!std::isfinite(value)) return "null";
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : "null";
}

std::string JsonText(std::string_view bytes) {
  if (IsValidUtf8(bytes)) return JsonString(bytes);
  return "{\"base64\":" + JsonString(EncodeBase64(bytes)) + "}";
}

std::string JsonBinary(std::string_view bytes) {
  return "{\"length\":" + std::to_string(bytes.size()) + ",\"sha256\":\"" + Sha256Hex(bytes) +
         "\"}";
}

// The runtime's date-time value (days since 1899-12-30, the fraction the time of day) as
// "YYYY-MM-DD", followed by "Thh:mm:ss" and ".mmm" when with_time.
std::string DateTimeText(double days_since_1899, bool with_time) {
  if (!std::isfinite(days_since_1899) || std::fabs(days_since_1899) > 3.0e6) return "null";
  const double whole_days = std::floor(days_since_1899);
  auto milliseconds =
      static_cast<long long>(std::llround((days_since_1899 - whole_days) * kMillisecondsPerDay));
  auto days = static_cast<long long>(whole_days);
  if (milliseconds >= static_cast<long long>(kMillisecondsPerDay)) {
    ++days;
    milliseconds = 0;
  }
  // Civil date from days since 1970-01-01, after Howard Hinnant's civil_from_days.
  constexpr long long kOriginToUnixEpoch = 25569;
  const long long z = days - kOriginToUnixEpoch + 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long day_of_era = z - era * 146097;
  const long long year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const long long day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const long long shifted_month = (5 * day_of_year + 2) / 153;
  const long long day = day_of_year - (153 * shifted_month + 2) / 5 + 1;
  const long long month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
  const long long year = year_of_era + era * 400 + (month <= 2);
  char text[48];
  int length = std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", year, month, day);
  if (with_time) {
    const long long seconds = milliseconds / 1000;
    length += std::snprintf(text + length, sizeof text - length, "T%02lld:%02lld:%02lld",
                            seconds / 3600, seconds / 60 % 60, seconds % 60);
    if (milliseconds % 1000 != 0) {
      std::snprintf(text + length, sizeof text - length, ".%03lld", milliseconds % 1000);
    }
  }
  return JsonString(text);
}

class TableDumper {
 public:
  TableDumper(const std::filesystem::path& table, std::ostream& out)
      : name_(table.string()), out_(out) {
    file_.Open(name_, /*read_only=*/true, /*exclusive=*/false);
    fixed_header_.resize(tf::kFixedHeaderSize);
    file_.ReadAt(0, fixed_header_.data(), fixed_header_.size());  // as stored, zeros past the end
    std::set<std::string> used;  // upper case: names that differ only in case are the same
    const auto& fields = file_.Fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (static_cast<int>(i) == file_.NullFlagsField()) continue;
      const std::string name = DecodeCodePage(fields[i].stored_name, file_.FileCodePage());
      std::string unique = name;
      for (int suffix = 2; used.contains(UpperAscii(unique)); ++suffix) {
        unique = name + std::to_string(suffix);
      }
      used.insert(UpperAscii(unique));
      shown_.push_back({i, std::move(unique)});
    }
  }

  void Dump() {
    WriteHeader();
    std::vector<std::uint8_t> record(file_.RecordLength());
    const std::int32_t total = file_.RecordTotal();
    for (std::int32_t number = 1; number <= total; ++number) {
      std::fill(record.begin(), record.end(), 0);
      file_.ReadRecord(number, record);
      WriteRecord(number, record);
    }
  }

 private:
  void WriteHeader() {
    const std::uint8_t* header = fixed_header_.data();
    out_ << "{\"table\":" << JsonText(name_) << ",\"version\":\"" << Hex(header[tf::kVersionOffset])
         << "\",\"level\":" << file_.Level() << ",\"last_update\":\""
         << 1900 + header[tf::kDateOffset] << '-' << TwoDigits(header[tf::kDateOffset + 1]) << '-'
         << TwoDigits(header[tf::kDateOffset + 2]) << "\",\"header_record_count\":"
         << formats::DecodeFixed32LE(header + tf::kRecordCountOffset)
         << ",\"records\":" << file_.RecordTotal() << ",\"header_length\":" << file_.HeaderLength()
         << ",\"record_length\":" << file_.RecordLength() << ",\"language_driver_id\":\""
         << Hex(header[tf::kLanguageDriverIdOffset]) << '"';
    if (file_.Level() == 7) out_ << ",\"language_driver_name\":" << JsonText(DriverName());
    out_ << ",\"code_page\":" << file_.FileCodePage() << ",\"production_index\":"
         << (header[tf::kProductionIndexOffset] != 0 && file_.Level() != 25 ? "true" : "false")
         << ",\"memo_file\":";
    if (const dbf::TMemoFile* memo = file_.MemoFile()) {
      const bool exists = dynamic_cast<const dbf::TNullMemoFile*>(memo) == nullptr;
      out_ << "{\"name\":" << JsonText(file_.MemoFileName())
           << ",\"exists\":" << (exists ? "true" : "false")
           << ",\"block_length\":" << memo->BlockLength() << '}';
    } else {
      out_ << "null";
    }
    out_ << ",\"fields\":[";
    for (std::size_t k = 0; k < shown_.size(); ++k) {
      const dbf::TDbfFieldDef& field = file_.Fields()[shown_[k].index];
      if (k > 0) out_ << ',';
      out_ << "{\"name\":" << JsonString(shown_[k].key)
           << ",\"type\":" << JsonText(std::string(1, field.type_letter))
           << ",\"width\":" << field.stored_width << ",\"decimals\":" << field.decimals << '}';
    }
    out_ << "]}\n";
  }

  static std::string TwoDigits(int value) {
    // Appended piece by piece: GCC 12 at -O3 takes "literal" + std::string for an overlapping copy.
    std::string digits = value < 10 ? "0" : "";
    digits += std::to_string(value);
    return digits;
  }

  std::string DriverName() const {
    const std::vector<std::uint8_t>& header = file_.Header();
    std::string driver;
    for (std::size_t i = tf::kDriverNameOffset;
         i < tf::kDriverNameOffset + tf::kDriverNameSize && i < header.size() && header[i] != 0;
         ++i) {
      driver += static_cast<char>(header[i]);
    }
    return driver;
  }

  void WriteRecord(std::int32_t number, std::span<const std::uint8_t> record) {
    const bool deleted = !record.empty() && record[0] == tf::kDeletedFlag;
    out_ << "{\"record\":" << number << ",\"deleted\":" << (deleted ? "true" : "false")
         << ",\"values\":{";
    const std::span<const std::uint8_t> null_flags = file_.NullFlagsCell(record);
    for (std::size_t k = 0; k < shown_.size(); ++k) {
      const dbf::TDbfFieldDef& field = file_.Fields()[shown_[k].index];
      if (k > 0) out_ << ',';
      out_ << JsonString(shown_[k].key) << ':';
      if (dbf::NullFlagBit(null_flags, field.null_position)) {
        out_ << "null";
      } else {
        out_ << ValueOf(field, dbf::ValueBytesOf(record, field, null_flags));
      }
    }
    out_ << "}}\n";
  }

  bool IsMemoCell(const dbf::TDbfFieldDef& field) const {
    return field.type_letter == 'M' || field.type_letter == 'G' ||
           (field.type_letter == 'B' && file_.Level() != 25) ||
           (field.type_letter == 'W' && field.field_type == dbf::ftBlob);
  }

  static std::string UpperAscii(std::string text) {
    for (char& c : text) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
  }

  std::string ValueOf(const dbf::TDbfFieldDef& field, std::span<const std::uint8_t> cell) {
    if (IsMemoCell(field)) return MemoValueOf(field, cell);
    const std::string_view bytes(reinterpret_cast<const char*>(cell.data()), cell.size());
    if (field.field_type == dbf::ftUnknown) {
      return "{\"base64\":" + JsonString(EncodeBase64(bytes)) + "}";
    }
    if (field.type_letter == 'Q') return JsonBinary(bytes);
    if (field.type_letter == 'V') return JsonText(bytes);
    const dbf::CellValue value = dbf::DecodeScalarCell(cell, field, file_.Level());
    if (field.type_letter == 'C') {
      const auto* text = std::get_if<std::string>(&value);
      return JsonText(text != nullptr ? *text : std::string());
    }
    if (field.type_letter == '0') {
      return JsonBinary(std::string(reinterpret_cast<const char*>(cell.data()), cell.size()));
    }
    if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
    if (const auto* integer = std::get_if<std::int64_t>(&value)) return std::to_string(*integer);
    if (const auto* real = std::get_if<double>(&value)) return JsonNumber(*real);
    if (const auto* moment = std::get_if<dbf::CellDateTime>(&value)) {
      return DateTimeText(moment->days_since_1899, field.type_letter != 'D');
    }
    if (const auto* text = std::get_if<std::string>(&value)) return JsonText(*text);
    return "null";
  }

  std::string MemoValueOf(const dbf::TDbfFieldDef& field, std::span<const std::uint8_t> cell) {
    const std::optional<std::int32_t> block = dbf::DecodeMemoBlock(cell, field, file_.Level());
    if (!block) return "null";
    memo_value_.Clear();
    if (file_.MemoFile() != nullptr) file_.MemoFile()->ReadMemoValue(*block, memo_value_);
    const std::span<const std::byte> bytes = memo_value_.Bytes();
    const std::string_view value(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return field.type_letter == 'M' ? JsonText(value) : JsonBinary(value);
  }

  std::string name_;
  std::ostream& out_;
  dbf::TDbfFile file_;
  std::vector<std::uint8_t> fixed_header_;
  // The fields listed (all but _NullFlags): their index and their key.
  struct ShownField {
    std::size_t index;
    std::string key;
  };
  std::vector<ShownField> shown_;
  dbf::TDbfBlobStream memo_value_{nullptr};
};

}  // namespace

int RunDump(const std::filesystem::path& table, std::ostream& out, std::ostream& err) {
  try {
    TableDumper(table, out).Dump();
    return 0;
  } catch (const std::exception& error) {
    err << table.string() << ": error: " << error.what() << '\n';
    return 1;
  }
}

}  // namespace bank
