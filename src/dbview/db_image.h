// TDBImage: a read-only picture box that shows the picture held in a binary field of the current
// record of a table, and reloads it by itself whenever the table moves to another record.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <cstddef>
#include <string>

#include "dbf/dbf.h"
#include "dbview/picture_rect.h"

namespace dbview {

// A picture value longer than this is not kept in the table's value buffer once decoded; the
// next reload of the same record reads it from the memo file again.
inline constexpr std::size_t kKeptPictureValueBytes = std::size_t{1} << 20;

class TDBImage : public QWidget, public dbf::TDataLink {
  Q_OBJECT

 public:
  explicit TDBImage(QWidget* parent = nullptr);
  ~TDBImage() override;

  // The table whose current record the box follows; nullptr unbinds. The box subscribes to the
  // table's notifications. REQUIRES: the table outlives the box, or the box is given another
  // data source (nullptr) before the table is destroyed.
  void SetDataSource(dbf::TDbf* table);
  dbf::TDbf* DataSource() const { return table_; }

  // Re-binds the box. The same name spelled the same way does nothing. Any other name clears the
  // picture, looks the field up in the open table without regard to ASCII letter case (throwing
  // the table's field-not-found error, with the box left empty) and reloads the picture.
  void SetDataField(const std::string& field_name);
  const std::string& DataField() const { return data_field_; }
  // The field the name resolved to in the open table; nullptr when none.
  const dbf::TField* Field() const { return field_; }

  void SetCenter(bool center);
  bool Center() const { return placement_.center; }
  void SetProportional(bool proportional);
  bool Proportional() const { return placement_.proportional; }
  void SetStretch(bool stretch);
  bool Stretch() const { return placement_.stretch; }

  bool HasPicture() const { return !picture_.isNull(); }
  // The decoded picture as held (transparency already drawn over the window's background): a
  // picture larger than the box is held at the size it is drawn at.
  const QImage& Picture() const { return picture_; }
  // The picture's own size, as stored.
  QSize PictureSize() const { return picture_size_; }
  // Why the bound field's picture cannot be shown (the value too short for its tag, data the
  // decoder rejects, a value too large to read); empty otherwise. The box shows it as its text.
  const std::string& ErrorText() const { return error_text_; }
  // The rectangle of the box into which the picture is drawn.
  QRect PictureRect() const;

  // Clears the box and loads the picture of the bound field of the current record. A picture
  // that cannot be read or decoded leaves the box empty with the error as its text (ErrorText),
  // and raises nothing: the table's other boxes and the question's texts go on.
  void ReloadPicture();
  // How many times ReloadPicture ran (tests watch it).
  int ReloadCount() const { return reload_count_; }

  // dbf::TDataLink
  void ActiveChanged(bool active) override;
  void RecordChanged() override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void ClearPicture();
  void ResolveField();
  const QImage& ScaledPicture(QSize size);

  dbf::TDbf* table_ = nullptr;
  std::string data_field_;
  const dbf::TField* field_ = nullptr;
  PicturePlacement placement_;
  QImage picture_;
  QSize picture_size_{0, 0};  // 0 x 0 without a picture
  std::string error_text_;
  QImage scaled_picture_;  // picture_ at the size it was last drawn, when that differs
  int reload_count_ = 0;
};

}  // namespace dbview
