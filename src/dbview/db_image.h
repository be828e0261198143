// SPDX-License-Identifier: GPL-3.0-or-later
// TDBImage: a read-only picture box that shows the picture held in a binary field of the current
// record of a table, and reloads it by itself whenever the table moves to another record.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <cstddef>
#include <string>

#include "dbview/field_data_link.h"
#include "dbview/picture_rect.h"
#include "dbview/prepared_pictures.h"

namespace dbview {

// A picture value longer than this is not kept in the table's value buffer once decoded; the
// next reload of the same record reads it from the memo file again.
inline constexpr std::size_t kKeptPictureValueBytes = std::size_t{1} << 20;

class TDBImage : public QWidget, public TFieldDataLink {
  Q_OBJECT

 public:
  // The binding (SetDataSource, SetDataField) is TFieldDataLink's: the box reloads its picture
  // whenever the binding or the current record changes.
  explicit TDBImage(QWidget* parent = nullptr);

  void SetCenter(bool center);
  bool Center() const { return placement_.center; }
  void SetProportional(bool proportional);
  bool Proportional() const { return placement_.proportional; }
  void SetStretch(bool stretch);
  bool Stretch() const { return placement_.stretch; }

  // Where the box takes its pictures from: the prepared pictures of the window (nullptr: decoded
  // by the box itself). Either way the box shows the same picture or error for the same value.
  // REQUIRES: `prepared` outlives the box's reloads.
  void SetPreparedPictures(PreparedPictures* prepared) { prepared_ = prepared; }
  // The box's size and display settings, which decide the size a picture is drawn at.
  PictureShape Shape() const { return {size(), placement_}; }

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

 protected:
  void paintEvent(QPaintEvent* event) override;

  // TFieldDataLink
  void ShowNoField() override;
  void ShowCurrentField() override;

 private:
  void ClearPicture();
  const QImage& ScaledPicture(QSize size);

  PicturePlacement placement_;
  PreparedPictures* prepared_ = nullptr;
  QImage picture_;
  QSize picture_size_{0, 0};  // 0 x 0 without a picture
  std::string error_text_;
  QImage scaled_picture_;  // picture_ at the size it was last drawn, when that differs
  int reload_count_ = 0;
};

}  // namespace dbview
