// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/check_command.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "bank/encoding.h"
#include "dbf/blob_stream.h"
#include "dbf/dbf.h"
#include "dbview/picture_value.h"
#include "formats/memo_format.h"
#include "formats/question_bank.h"
#include "formats/utf8.h"
#include "logic/question_check.h"
#include "logic/question_fields.h"

namespace bank {
namespace {

namespace qb = formats::question_bank;

// What a test would meet is read by the program's own question check (the same one Start runs
// on the questions of a plan); this adds what only a teacher can judge and decodes every picture.
class BankChecker {
 public:
  explicit BankChecker(const std::filesystem::path& table) {
    const std::filesystem::path full = std::filesystem::absolute(table);
    table_.SetReadOnly(true);
    table_.SetExclusive(false);
    table_.SetSequentialScan(true);  // every record once, in file order
    table_.SetFilePath(full.parent_path().string());
    table_.SetTableName(full.filename().string());
    table_.Open();
  }

  BankCheck Check() {
    check_.level = table_.TableLevel();
    check_.records = table_.RecordTotal();
    for (app::QuestionProblem& problem : app::QuestionTableProblems(table_)) {
      Fails(0, std::move(problem.message));
    }
    for (const qb::Field& layout : qb::kFields) {
      const dbf::TField* field = table_.FindField(layout.name);
      switch (layout.kind) {
        case qb::FieldKind::kText:
          if (field != nullptr && field->DataType() == dbf::ftMemo) text_fields_.push_back(field);
          break;
        case qb::FieldKind::kFlag:
          flag_fields_.push_back(field);
          break;
        case qb::FieldKind::kPicture:
          if (field != nullptr &&
              (field->DataType() == dbf::ftBlob || field->DataType() == dbf::ftDBaseOle)) {
            picture_fields_.push_back(field);
          }
          break;
      }
    }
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
      NoteMemoValues();
    }
    CheckMemoValuesRead();
    return std::move(check_);
  }

 private:
  void Fails(std::int32_t record, std::string message) {
    check_.problems.push_back({record, true, std::move(message)});
  }
  void LooksWrong(std::int32_t record, std::string message) {
    check_.problems.push_back({record, false, std::move(message)});
  }

  void CheckRecord(std::int32_t record) {
    std::vector<std::string> failed_fields;
    for (app::QuestionProblem& problem : app::QuestionRecordProblems(table_, record)) {
      failed_fields.push_back(problem.field);
      Fails(record, std::move(problem.message));
    }
    const auto failed = [&failed_fields](const dbf::TField& field) {
      return std::ranges::find(failed_fields, field.FieldName()) != failed_fields.end();
    };
    for (const dbf::TField* field : text_fields_) {
      if (!failed(*field)) CheckText(record, *field);
    }
    CheckSomeAnswerCorrect(record, failed);
    for (int picture = 0; picture < qb::kPictureCount; ++picture) {
      const dbf::TField* field = PictureField(picture);
      if (field != nullptr && !failed(*field) && CheckPictureDecodes(record, *field))
        CheckPictureDescribed(record, picture, *field);
    }
  }

  // The picture field of picture p (0 the question's) among those the check reads.
  const dbf::TField* PictureField(int picture) const {
    const qb::Field& layout = picture == 0 ? qb::QuestionPicture() : qb::AnswerPicture(picture);
    const dbf::TField* field = table_.FindField(layout.name);
    return std::ranges::find(picture_fields_, field) != picture_fields_.end() ? field : nullptr;
  }

  // A picture without a description leaves a candidate who uses a screen reader guessing.
  void CheckPictureDescribed(std::int32_t record, int picture, const dbf::TField& field) {
    if (!app::ReadPictureDescription(table_, picture).empty()) return;
    const std::string_view description_name = qb::PictureDescription(picture).name;
    const dbf::TField* description = table_.FindField(description_name);
    LooksWrong(record,
               "\"" + field.FieldName() + "\" has no description in \"" +
                   (description ? description->FieldName() : std::string(description_name)) +
                   "\": a candidate who uses a screen reader is not told what it shows");
  }

  template <typename Failed>
  void CheckSomeAnswerCorrect(std::int32_t record, const Failed& failed) {
    bool any_correct = false;
    for (const dbf::TField* field : flag_fields_) {
      if (field == nullptr || field->DataType() != dbf::ftBoolean || failed(*field)) return;
      any_correct |= dbf::ValueFlag(table_.FieldValue(*field));
    }
    if (!any_correct) {
      LooksWrong(record, "no answer is marked correct: a candidate scores only by ticking none");
    }
  }

  // Texts reach the screen and the reports as UTF-8: text saved in another code page shows
  // garbled.
  void CheckText(std::int32_t record, const dbf::TField& field) {
    if (table_.IsNull(field)) return;
    const dbf::TBlobHandle value = table_.OpenValueStream(field);  // the bytes, not a copy
    const std::optional<std::size_t> bad = formats::FirstNonUtf8Byte(AsChars(value->Bytes()));
    if (!bad) return;
    LooksWrong(record, "\"" + field.FieldName() + "\" is not UTF-8 text (byte " +
                           std::to_string(*bad + 1) +
                           " is not): the candidate sees garbled characters");
  }

  // Whether the memo and binary cells that hold a block number give any bytes at all.
  void NoteMemoValues() {
    for (const auto& field : table_.Fields()) {
      if (memo_data_seen_) return;
      if (!field->IsBlob() || table_.IsNull(*field)) continue;
      ++memo_cells_;
      try {
        memo_data_seen_ = table_.OpenValueStream(*field)->Size() > 0;
      } catch (const toolkit::Exception&) {
        memo_data_seen_ = true;  // a value too large to read: the file holds data
      }
    }
  }

  // Every memo value empty while the memo file holds more than its header: the file was read
  // in another layout than its writer's (block length, value layout), and the candidate would
  // see empty questions and answers.
  void CheckMemoValuesRead() {
    if (memo_cells_ == 0 || memo_data_seen_) return;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(table_.MemoFileName(), error);
    if (error || size <= formats::memo_format::kHeaderSize) return;
    LooksWrong(0, "every memo value reads empty although the memo file " + table_.MemoFileName() +
                      " holds " + std::to_string(size) +
                      " bytes: the candidate would see empty questions and answers");
  }

  // The question check reads the tags; decoding shows whether the picture itself is sound.
  // True when the field holds a picture that shows.
  bool CheckPictureDecodes(std::int32_t record, const dbf::TField& field) {
    if (table_.IsNull(field)) return false;
    try {
      const dbf::TBlobHandle value = table_.OpenValueStream(field);
      return !dbview::DecodePictureValue(value->Bytes()).image.isNull();
    } catch (const toolkit::Exception& error) {
      Fails(record, "\"" + field.FieldName() + "\" cannot be shown: " + error.what());
      return false;
    }
  }

  dbf::TDbf table_{"Dbf1"};
  BankCheck check_;
  std::vector<const dbf::TField*> text_fields_;
  std::vector<const dbf::TField*> flag_fields_;
  std::vector<const dbf::TField*> picture_fields_;
  std::int64_t memo_cells_ = 0;
  bool memo_data_seen_ = false;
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
