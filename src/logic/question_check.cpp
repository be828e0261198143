// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/question_check.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <iterator>
#include <unordered_map>

#include "dbf/blob_stream.h"
#include "dbview/memo_text.h"
#include "dbview/picture_formats.h"
#include "dbview/picture_value.h"
#include "formats/question_bank.h"
#include "formats/text.h"

namespace app {
namespace {

namespace qb = formats::question_bank;
using qb::FieldKind;

// Finds out whether a question table's questions can be shown and reads a plan's questions into
// memory. The table check looks at the fields and the memo file; the record check runs a
// RecordReader over the record the table stands on. ReadPlanQuestions makes the table check first
// and goes on to the plan's records only when it found nothing, with the table's controls disabled
// and its position put back afterwards. Findings gather as QuestionProblem entries, with record 0
// for those about the whole table, and PlanProblemsMessage turns such a list into the text for the
// user.
bool Fits(FieldKind kind, dbf::TFieldType type) {
  switch (kind) {
    case FieldKind::kText:
      return type == dbf::ftMemo;
    case FieldKind::kFlag:
      return type == dbf::ftBoolean;
    case FieldKind::kPicture:
      return type == dbf::ftBlob || type == dbf::ftDBaseOle;
  }
  return false;
}

const char* KindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::kText:
      return "memo";
    case FieldKind::kFlag:
      return "logical";
    case FieldKind::kPicture:
      return "binary";
  }
  return "";
}

std::string Quoted(std::string_view text) {
  // Appended piece by piece: GCC 12 at -O3 takes "literal" + std::string for an overlapping copy.
  std::string quoted = "\"";
  quoted += text;
  quoted += '"';
  return quoted;
}

// Texts with nothing but characters of code 0 to 32 show (and are reported) as nothing.
bool IsBlank(std::string_view text) {
  // An empty text counts as blank too, because all_of holds for an empty range.
  return std::ranges::all_of(text, formats::IsControlOrBlank);
}

// The texts and flags of a record as read, by the place a PlanQuestion gives them: the question
// text at 0, stored answer n's text and flag at n.
struct ReadTexts {
  std::array<std::string, 5> texts;
  BoxMarks flags{};

  // Fields are told apart by address and not by name, so `layout` must be the very object that the
  // question_bank accessors return; a copy of it would match nothing and give null.
  std::string* TextOf(const qb::Field& layout) {
    if (&layout == &qb::QuestionText()) return &texts[0];
    for (int n = 1; n <= qb::kStoredAnswerCount; ++n) {
      if (&layout == &qb::AnswerText(n)) return &texts[static_cast<std::size_t>(n)];
    }
    return nullptr;
  }
  bool* FlagOf(const qb::Field& layout) {
    for (int n = 1; n <= qb::kStoredAnswerCount; ++n) {
      if (&layout == &qb::CorrectFlag(n)) return &flags[static_cast<std::size_t>(n)];
    }
    return nullptr;
  }
  PlanQuestion Question() const {
    // Answers count from 1, so place 0 of the answer list is filled with an empty text.
    return PlanQuestion(texts[0], {"", texts[1], texts[2], texts[3], texts[4]}, flags);
  }
};

// Reads one record's fields and gathers what is wrong with them. It never moves the table: the
// caller must already have gone to the record, and `record_` serves only to label the problems.
// Problems() can be called on an rvalue only, since it moves the list out and leaves the reader
// spent.
class RecordReader {
 public:
  // `kept`, when given, gets the texts and flags read.
  RecordReader(dbf::TDbf& table, std::int32_t record, PlanQuestion* kept = nullptr)
      : table_(table), record_(record), kept_(kept) {}

  std::vector<QuestionProblem> Problems() && {
    bool has_text = false;
    bool has_picture = false;
    for (const qb::Field& layout : qb::kFields) {
      const dbf::TField* field = table_.FindField(layout.read_name);
      // Missing fields and fields of the wrong type are passed over here; QuestionTableProblems
      // reports them once for the table instead of once for every record.
      if (field == nullptr || !Fits(layout.kind, field->DataType())) continue;
      // The try block is inside the loop, so a field that cannot be read adds its own problem and
      // the remaining fields are still read.
      try {
        switch (layout.kind) {
          case FieldKind::kText:
            // Only the question text gets a has_text pointer. ReadText takes a null pointer as the
            // sign of an answer text and skips the blank and length checks.
            ReadText(*field, &layout == &qb::QuestionText() ? &has_text : nullptr,
                     kept_ != nullptr ? read_.TextOf(layout) : nullptr);
            break;
          case FieldKind::kFlag:
            ReadFlag(*field, kept_ != nullptr ? read_.FlagOf(layout) : nullptr);
            break;
          case FieldKind::kPicture:
            ReadPictureTag(*field, &layout == &qb::QuestionPicture() ? &has_picture : nullptr);
            break;
        }
      } catch (const toolkit::Exception& error) {
        Add(*field, Quoted(field->FieldName()) + " cannot be read: " + error.what());
        if (&layout == &qb::QuestionText()) has_text = true;  // reported already
      }
    }
    // A question text of three blanks with an empty picture value ends here, while either a
    // visible text or a picture with any bytes is enough to pass.
    if (!has_text && !has_picture) {
      problems_.push_back({record_, "",
                           "the question has neither text nor picture: the candidate would see "
                           "an empty question"});
    }
    // Handed over even when problems were found: a text that was null or unreadable stays empty,
    // and such a flag stays false.
    if (kept_ != nullptr) *kept_ = read_.Question();
    return std::move(problems_);
  }

 private:
  void Add(const dbf::TField& field, std::string message) {
    problems_.push_back({record_, field.FieldName(), std::move(message)});
  }

  void AddNull(const dbf::TField& field, const toolkit::Exception& error) {
    Add(field, Quoted(field.FieldName()) + " is null: showing the question stops with " +
                   Quoted(error.what()));
  }

  void ReadText(const dbf::TField& field, bool* is_question_text, std::string* kept) {
    if (table_.IsNull(field)) {
      // The converted text is dropped. The call is made for the exception it may throw, whose
      // words the report quotes.
      try {
        dbf::ValueText(table_.FieldValue(field));
      } catch (const dbf::EVariantTypeCastError& error) {
        AddNull(field, error);
      }
      if (is_question_text != nullptr) *is_question_text = true;  // reported already
      return;
    }
    // Read as showing it reads it (a value the engine refuses throws here), looked at where the
    // engine holds it rather than copied, but for the copy a test keeps.
    const dbf::TBlobHandle value = table_.OpenValueStream(field);
    // `bytes` and `text` are views of what `value` holds, so neither may outlive it; the kept text
    // is therefore assigned as a copy.
    const std::span<const std::byte> bytes = value->Bytes();
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (kept != nullptr) kept->assign(text);
    if (is_question_text == nullptr) return;
    *is_question_text = !IsBlank(text);
    // Measured in bytes, not characters; a text of exactly kMaxMemoTextBytes passes.
    if (text.size() > dbview::kMaxMemoTextBytes) {
      Add(field, Quoted(field.FieldName()) + " is " + std::to_string(text.size()) +
                     " bytes long, more than the " + std::to_string(dbview::kMaxMemoTextBytes) +
                     " bytes the question box shows");
    }
  }

  // A value that cannot be converted is reported as null and leaves `kept` untouched. Other engine
  // errors pass through to the catch in Problems().
  void ReadFlag(const dbf::TField& field, bool* kept) {
    try {
      const bool flag = dbf::ValueFlag(table_.FieldValue(field));
      if (kept != nullptr) *kept = flag;
    } catch (const dbf::EVariantTypeCastError& error) {
      AddNull(field, error);
    }
  }

  // A picture is there when its value holds any bytes; whether they decode is the picture box's
  // business (a broken picture shows its error in the box).
  void ReadPictureTag(const dbf::TField& field, bool* is_question_picture) {
    // Unlike a null text or flag, a null picture is no problem in itself; it just does not count
    // as a picture.
    if (table_.IsNull(field)) return;
    const dbf::TBlobHandle value = table_.OpenValueStream(field);
    const std::span<const std::byte> bytes = value->Bytes();
    if (bytes.empty()) return;
    // Set before the tag is looked at, so a picture with an unknown tag gets the report about its
    // tag and not also the one about an empty question.
    if (is_question_picture != nullptr) *is_question_picture = true;
    const std::string name = Quoted(field.FieldName());
    try {
      const std::string_view tag = dbview::SplitPictureValue(bytes).extension_tag;
      if (dbview::LookUpPictureFormat(tag) != nullptr) return;
      Add(field, tag.empty() ? name +
                                   " has no format tag (a bare picture file?): its box "
                                   "stays empty"
                             : name + " is tagged " + Quoted(tag) +
                                   ", which names no picture format of the program: its box "
                                   "stays empty");
    } catch (const dbf::EReadError& error) {
      Add(field, name + " cannot be shown: " + error.what());
    }
  }

  dbf::TDbf& table_;
  std::int32_t record_;
  PlanQuestion* kept_;
  ReadTexts read_;  // what kept_ gets
  std::vector<QuestionProblem> problems_;
};

// Reads every record of the plan once, in plan order; a record at a second row is kept as read at
// its first. Stops where the texts kept pass kMaxPlanTextBytes, keeping none.
void ReadPlanRecords(dbf::TDbf& table, std::span<const PlanEntry> plan_rows, PlanReading& reading) {
  // For plan rows with records 7, 3, 7 the third row finds 7 mapped to row 0 and copies
  // questions[0], so record 7 is read once and its problems are listed once.
  std::unordered_map<std::int32_t, std::size_t> first_rows;  // record -> the row that read it
  std::size_t text_bytes = 0;
  // Sized before the loop so that `question` and the copies from earlier rows refer to elements
  // that do not move.
  reading.questions.resize(plan_rows.size());
  for (std::size_t row = 0; row < plan_rows.size(); ++row) {
    const std::int32_t record = plan_rows[row].RecordNo;
    PlanQuestion& question = reading.questions[row];
    const auto [first_row, first] = first_rows.try_emplace(record, row);
    if (first) {
      table.GoToRecord(record);
      std::ranges::move(QuestionRecordProblems(table, record, question),
                        std::back_inserter(reading.problems));
    } else {
      question = reading.questions[first_row->second];
    }
    // Repeated records are counted again, because each row holds its own copy of the texts.
    text_bytes += question.TextBytes();
    if (text_bytes > kMaxPlanTextBytes) {
      reading.problems.push_back(
          {record, "",
           "the texts of the plan's questions up to this one come to more than " +
               std::to_string(kMaxPlanTextBytes / (1024 * 1024)) +
               " MB, more than a test keeps in memory"});
      // An empty list keeps a half-read plan from being used; the problems found so far stay in
      // the reading.
      reading.questions.clear();
      return;
    }
  }
}

// Back on the record the table was on; a read error there is the next positioning's to report.
void GoBackTo(dbf::TDbf& table, std::int32_t record) {
  // ReadPlanQuestions also calls this while handling an exception. A read error let out here would
  // replace the one being passed on and skip EnableControls.
  try {
    table.GoToRecord(record);
  } catch (const toolkit::Exception&) {
  }
}

}  // namespace

std::vector<QuestionProblem> QuestionTableProblems(dbf::TDbf& table) {
  std::vector<QuestionProblem> problems;
  for (const qb::Field& layout : qb::kFields) {
    const dbf::TField* field = table.FindField(layout.read_name);
    if (field == nullptr) {
      problems.push_back({0, std::string(layout.read_name),
                          "the table has no field " + Quoted(layout.read_name) +
                              ": the program cannot show its questions"});
    } else if (!Fits(layout.kind, field->DataType())) {
      problems.push_back({0, field->FieldName(),
                          "field " + Quoted(layout.read_name) + " is not a " +
                              KindName(layout.kind) +
                              " field: the program cannot show its questions"});
    }
  }
  const bool has_memo_fields =
      std::ranges::any_of(table.Fields(), [](const auto& field) { return field->IsBlob(); });
  // Looked for only when the table has a memo or other blob field, since without one there is no
  // memo file to miss.
  if (has_memo_fields && !std::filesystem::exists(table.MemoFileName())) {
    problems.push_back({0, "",
                        "the memo file " + table.MemoFileName() +
                            " is missing: every question, answer and picture reads empty"});
  }
  return problems;
}

// The table must already stand on `record`; the number is used only in the problems returned.
std::vector<QuestionProblem> QuestionRecordProblems(dbf::TDbf& table, std::int32_t record) {
  return RecordReader(table, record).Problems();
}

std::vector<QuestionProblem> QuestionRecordProblems(dbf::TDbf& table, std::int32_t record,
                                                    PlanQuestion& kept) {
  return RecordReader(table, record, &kept).Problems();
}

PlanReading ReadPlanQuestions(dbf::TDbf& table, std::span<const PlanEntry> plan_rows) {
  PlanReading reading;
  reading.problems = QuestionTableProblems(table);
  // With fields missing or of the wrong type, reading the records would give no usable questions,
  // so `questions` stays empty.
  if (!reading.problems.empty()) return reading;
  // The data-bound boxes stay where they are: they would load every question on the way.
  const std::int32_t shown_record = table.CurrentRecordNumber();
  table.DisableControls();
  try {
    // DisableControls must be matched by EnableControls on both ways out. Each way first goes back
    // to the old record, so that the controls wake up on the record they were showing.
    ReadPlanRecords(table, plan_rows, reading);
  } catch (...) {
    GoBackTo(table, shown_record);
    table.EnableControls();
    throw;
  }
  GoBackTo(table, shown_record);
  table.EnableControls();
  return reading;
}

std::string PlanProblemsMessage(std::span<const QuestionProblem> problems) {
  std::string message =
      "The test cannot start: these questions of the plan cannot be shown as they are stored in "
      "the question table.";
  // span::first must not be asked for more elements than there are, hence the smaller of the two
  // counts. With three problems beyond kListedProblems, the text goes on with "... and 3 more."
  const std::size_t listed = std::min(problems.size(), kListedProblems);
  for (const QuestionProblem& problem : problems.first(listed)) {
    message += "\n";
    // Problems of the whole table carry record 0 and get no record prefix.
    if (problem.record > 0) message += "record " + std::to_string(problem.record) + ": ";
    message += problem.message;
  }
  if (problems.size() > listed) {
    message += "\n... and " + std::to_string(problems.size() - listed) + " more.";
  }
  message += "\n(zorvikan-bank check lists every problem of the question table.)";
  return message;
}

}  // namespace app
