// SPDX-License-Identifier: GPL-3.0-or-later
// Preparing the questions next to the one shown: once a question is on screen, the window reads
// the picture values of the next question (and of the previous one, for Back) through a table
// handle of its own and hands them to the worker that decodes them at the size their boxes draw
// them. Showing a question then finds its pictures decoded; a box compares them with the value it
// reads itself, so a bank changed in between shows what it holds when shown.
#include <QMetaObject>
#include <array>

#include "app/form1.h"
#include "dbf/blob_stream.h"
#include "dbview/db_image.h"
#include "logic/question_fields.h"

namespace app {
namespace {

// The value of a picture field of the current record, copied out of the table's value buffer,
// which is emptied: the bytes are held once, by the worker, until decoded. A null or absent
// field, or one that is no memo or binary field, gives nothing to prepare.
QByteArray PictureBytes(dbf::TDbf& table, const std::string& field_name) {
  const dbf::TField* field = table.FindField(field_name);
  if (field == nullptr || !field->IsBlob() || table.IsNull(*field)) return {};
  const dbf::TBlobHandle value = table.OpenValueStream(*field);
  const std::span<const std::byte> bytes = value->Bytes();
  QByteArray copy(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<qsizetype>(bytes.size()));
  value->Clear();
  value->SetSourceBlock(0);
  return copy;
}

}  // namespace

// Called whenever a question has been shown; the preparation itself waits until the window has
// handled what is pending (the click, the repaint).
void TForm1::SchedulePreparation() {
  if (preparation_posted_) return;
  preparation_posted_ = true;
  QMetaObject::invokeMethod(this, &TForm1::PrepareNeighbours, Qt::QueuedConnection);
}

// The next question first, then the previous one; a question whose pictures are held already is
// left as it is. A table that cannot be read here is read when the question is shown, which
// reports what it meets.
void TForm1::PrepareNeighbours() {
  preparation_posted_ = false;
  const std::int32_t shown = prepared_pictures_.ShownQuestion();
  for (const std::int32_t q : {shown + 1, shown - 1}) {
    if (q < 1 || q > state_.QuestionCount || q > kMaxQuestions) continue;
    if (prepared_pictures_.Holds(q)) continue;
    try {
      prepared_pictures_.Prepare(q, ReadQuestionPictures(q));
    } catch (const toolkit::Exception&) {
      return;
    }
  }
}

// The picture values of plan question q, each for the box that will show it.
std::vector<dbview::PictureRequest> TForm1::ReadQuestionPictures(std::int32_t q) {
  if (!preparation_table_.Active()) OpenPreparationTable();
  const PlanEntry& entry = state_.TestPlan[q];
  preparation_table_.GoToRecord(entry.RecordNo);
  std::vector<std::pair<std::string, const dbview::TDBImage*>> boxes = {
      {DBImage1->DataField(), DBImage1}};
  const std::array<dbview::TDBImage*, 5> answer_boxes = AnswerPictureBoxes();
  for (int k = 1; k <= 4; ++k) {
    const int n = entry.AnswerOrder[k];
    if (IsStoredAnswer(n)) boxes.emplace_back(AnswerPictureField(n), answer_boxes[k]);
  }
  std::vector<dbview::PictureRequest> pictures;
  for (const auto& [field_name, box] : boxes) {
    QByteArray bytes = PictureBytes(preparation_table_, field_name);
    if (!bytes.isEmpty()) pictures.push_back({std::move(bytes), box->Shape()});
  }
  return pictures;
}

// A second read-only, shared handle of the question table, as Dbf1 is configured.
void TForm1::OpenPreparationTable() {
  preparation_table_.SetExclusive(false);
  preparation_table_.SetTableLevel(Dbf1.TableLevel());
  preparation_table_.SetFilePath(Dbf1.FilePathFull());
  preparation_table_.SetTableName(Dbf1.TableName());
  preparation_table_.SetReadOnly(true);
  preparation_table_.SetShowDeleted(Dbf1.ShowDeleted());
  preparation_table_.Open();
}

}  // namespace app
