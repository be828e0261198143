// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbview/db_image.h"

#include <QPaintEvent>
#include <QPainter>

#include "dbf/blob_stream.h"
#include "dbview/picture_value.h"

namespace dbview {
namespace {

// Once a large picture value is decoded, its buffer in the table is emptied and the next request
// reads the memo file again: five large uncompressed pictures would otherwise stay in memory
// twice, as bytes and as pixels, for as long as their question is shown.
class ForgetLargeValue {
 public:
  explicit ForgetLargeValue(dbf::TDbfBlobStream& value) : value_(value) {}
  ~ForgetLargeValue() {
    if (value_.Size() <= kKeptPictureValueBytes) return;
    value_.Clear();
    value_.SetSourceBlock(0);
  }
  ForgetLargeValue(const ForgetLargeValue&) = delete;
  ForgetLargeValue& operator=(const ForgetLargeValue&) = delete;

 private:
  dbf::TDbfBlobStream& value_;
};

}  // namespace

TDBImage::TDBImage(QWidget* parent) : QWidget(parent) {
  // No border and no background of its own: without a picture the window shows through.
  setAutoFillBackground(false);
  setFocusPolicy(Qt::NoFocus);
}

void TDBImage::SetCenter(bool center) {
  placement_.center = center;
  update();
}

void TDBImage::SetProportional(bool proportional) {
  placement_.proportional = proportional;
  update();
}

void TDBImage::SetStretch(bool stretch) {
  placement_.stretch = stretch;
  update();
}

QRect TDBImage::PictureRect() const {
  return dbview::PictureRect(picture_size_, size(), placement_);
}

void TDBImage::ReloadPicture() {
  ++reload_count_;
  ClearPicture();
  const dbf::TField* field = Field();
  if (field == nullptr || !field->IsBlob()) return;
  dbf::TDbf& table = *DataSource();
  if (table.IsNull(*field)) return;
  try {
    const dbf::TBlobHandle value = table.OpenValueStream(*field);
    const ForgetLargeValue forget(*value);
    PictureOutcome outcome = prepared_ != nullptr ? prepared_->Outcome(value->Bytes(), Shape())
                                                  : DecodeForBox(value->Bytes(), Shape());
    error_text_ = std::move(outcome.error_text);
    if (error_text_.empty()) {
      if (outcome.picture.format == nullptr) return;
      picture_ = std::move(outcome.picture.image);
      picture_size_ = outcome.picture.size;
    }
  } catch (const toolkit::Exception& error) {
    error_text_ = error.what();
  }
  update();
}

void TDBImage::ShowNoField() {
  ClearPicture();
}

void TDBImage::ShowCurrentField() {
  ReloadPicture();
}

void TDBImage::paintEvent(QPaintEvent* /*event*/) {
  if (picture_.isNull()) {
    if (error_text_.empty()) return;
    QPainter painter(this);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     QString::fromStdString(error_text_));
    return;
  }
  const QRect target = PictureRect();
  if (target.isEmpty()) return;
  QPainter painter(this);
  painter.drawImage(target.topLeft(), ScaledPicture(target.size()));
}

void TDBImage::ClearPicture() {
  if (picture_.isNull() && error_text_.empty()) return;
  picture_ = QImage();
  picture_size_ = QSize(0, 0);
  scaled_picture_ = QImage();
  error_text_.clear();
  update();
}

// The held picture is at most the drawn size of the box it was decoded for; a box resized since
// scales it again.
const QImage& TDBImage::ScaledPicture(QSize size) {
  if (size == picture_.size()) return picture_;
  if (scaled_picture_.size() != size) {
    scaled_picture_ = picture_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  return scaled_picture_;
}

}  // namespace dbview
