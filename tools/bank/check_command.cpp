#include "bank/check_command.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "dbf/blob_stream.h"
#include "dbf/dbf.h"
#include "dbview/picture_value.h"

namespace bank {
namespace {

constexpr std::array<std::string_view, 5> kTextFields = {"Question", "Answer1", "Answer2",
                                                         "Answer3", "Answer4"};
constexpr std::array<std::string_view, 4> kFlagFields = {"A1Correct", "A2Correct", "A3Correct",
                                                         "A4Correct"};
constexpr std::array<std::string_view, 5> kPictureFields = {"Image", "Image1", "Image2", "Image3",
                                                            "Image4"};

bool IsPictureType(dbf::TFieldType type) {
  return type == dbf::ftBlob || type == dbf::ftDBaseOle;
}

class BankChecker {
 public:
  explicit BankChecker(const std::filesystem::path& table) {
    const std::filesystem::path full = std::filesystem::absolute(table);
    table_.SetReadOnly(true);
    table_.SetExclusive(false);
    table_.SetFilePath(full.parent_path().string());
    table_.SetTableName(full.filename().string());
    table_.Open();
  }

  BankCheck Check() {
    check_.level = table_.TableLevel();
    check_.records = table_.RecordTotal();
    CheckFields();
    CheckMemoFile();
    const std::vector<std::int32_t> active = table_.ActiveRecordNumbers();
    for (std::int32_t record = 1; record <= check_.records; ++record) {
      if (!std::binary_search(active.begin(), active.end(), record)) {
        LooksWrong(record,
                   "deleted record: the program still counts it, and a test that draws it shows "
                   "another question in its place");
        continue;
      }
      table_.GoToRecord(record);
      CheckRecord(record);
    }
    return std::move(check_);
  }

 private:
  void Fails(std::int32_t record, std::string message) {
    check_.problems.push_back({record, true, std::move(message)});
  }
  void LooksWrong(std::int32_t record, std::string message) {
    check_.problems.push_back({record, false, std::move(message)});
  }

  // The field of the question layout, or nullptr (reported once) when the table has none fit.
  const dbf::TField* LayoutField(std::string_view name, bool (*fits)(dbf::TFieldType),
                                 std::string_view kind) {
    const dbf::TField* field = table_.FindField(name);
    const std::string quoted = "\"" + std::string(name) + "\"";
    if (field == nullptr) {
      Fails(0, "the table has no field " + quoted + ": the program cannot show its questions");
      return nullptr;
    }
    if (!fits(field->DataType())) {
      Fails(0, "field " + quoted + " is not a " + std::string(kind) +
                   " field: the program cannot show its questions");
      return nullptr;
    }
    return field;
  }

  void CheckFields() {
    for (std::string_view name : kTextFields) {
      text_fields_.push_back(LayoutField(
          name, [](dbf::TFieldType type) { return type == dbf::ftMemo; }, "memo"));
    }
    for (std::string_view name : kFlagFields) {
      flag_fields_.push_back(LayoutField(
          name, [](dbf::TFieldType type) { return type == dbf::ftBoolean; }, "logical"));
    }
    for (std::string_view name : kPictureFields) {
      picture_fields_.push_back(LayoutField(name, IsPictureType, "binary"));
    }
  }

  void CheckMemoFile() {
    bool has_blob = false;
    for (const auto& field : table_.Fields()) has_blob |= field->IsBlob();
    if (has_blob && !std::filesystem::exists(table_.MemoFileName())) {
      Fails(0, "the memo file " + table_.MemoFileName() +
                   " is missing: every question, answer and picture reads empty");
    }
  }

  void CheckRecord(std::int32_t record) {
    for (const dbf::TField* field : text_fields_) {
      if (field == nullptr) continue;
      try {
        dbf::ValueText(table_.FieldValue(*field));
      } catch (const dbf::Exception& error) {
        Fails(record, NullMessage(*field, error));
      }
    }
    bool flags_known = true;
    bool any_correct = false;
    for (const dbf::TField* field : flag_fields_) {
      if (field == nullptr) {
        flags_known = false;
        continue;
      }
      try {
        any_correct |= dbf::ValueFlag(table_.FieldValue(*field));
      } catch (const dbf::Exception& error) {
        flags_known = false;
        Fails(record, NullMessage(*field, error));
      }
    }
    if (flags_known && !any_correct) {
      LooksWrong(record, "no answer is marked correct: a candidate scores only by ticking none");
    }
    for (const dbf::TField* field : picture_fields_) {
      if (field != nullptr) CheckPicture(record, *field);
    }
  }

  static std::string NullMessage(const dbf::TField& field, const dbf::Exception& error) {
    return "\"" + field.FieldName() + "\" is null: showing the question stops with \"" +
           error.what() + "\"";
  }

  void CheckPicture(std::int32_t record, const dbf::TField& field) {
    if (table_.IsNull(field)) return;
    const dbf::TBlobHandle value = table_.OpenValueStream(field);
    const std::span<const std::byte> bytes = value->Bytes();
    const std::string quoted = "\"" + field.FieldName() + "\"";
    try {
      const dbview::DecodedPicture picture = dbview::DecodePictureValue(bytes);
      if (picture.format != nullptr || bytes.empty()) return;
      const std::string_view tag = dbview::SplitPictureValue(bytes).extension_tag;
      LooksWrong(record, tag.empty()
                             ? quoted +
                                   " has no format tag (a bare picture file?): its box "
                                   "stays empty"
                             : quoted + " is tagged \"" + std::string(tag) +
                                   "\", which names no picture format of the program: its box "
                                   "stays empty");
    } catch (const dbf::Exception& error) {
      Fails(record, quoted + " cannot be shown: " + error.what());
    }
  }

  dbf::TDbf table_{"Dbf1"};
  BankCheck check_;
  std::vector<const dbf::TField*> text_fields_;
  std::vector<const dbf::TField*> flag_fields_;
  std::vector<const dbf::TField*> picture_fields_;
};

}  // namespace

int BankCheck::Failures() const {
  return static_cast<int>(
      std::count_if(problems.begin(), problems.end(), [](const auto& p) { return p.fails; }));
}

BankCheck CheckBank(const std::filesystem::path& table) {
  return BankChecker(table).Check();
}

int RunCheck(const std::filesystem::path& table, std::ostream& out, std::ostream& err) {
  const std::string name = table.string();
  BankCheck check;
  try {
    check = CheckBank(table);
  } catch (const std::exception& error) {
    err << name << ": error: " << error.what() << '\n';
    return 1;
  }
  for (const BankProblem& problem : check.problems) {
    out << name;
    if (problem.record > 0) out << " record " << problem.record;
    out << ": " << (problem.fails ? "fails" : "looks wrong") << ": " << problem.message << '\n';
  }
  const int failures = check.Failures();
  const int oddities = static_cast<int>(check.problems.size()) - failures;
  out << name << ": level " << check.level << ", " << check.records
      << (check.records == 1 ? " record" : " records") << ": " << failures << " would fail, "
      << oddities << (oddities == 1 ? " looks" : " look") << " wrong\n";
  return failures > 0 ? 1 : 0;
}

}  // namespace bank
