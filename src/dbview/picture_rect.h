// SPDX-License-Identifier: GPL-3.0-or-later
// Where a picture box draws its picture: the integer arithmetic of the picture rectangle.
#pragma once

#include <QRect>
#include <QSize>

namespace dbview {

// The display settings of a picture box that decide where its picture goes.
struct PicturePlacement {
  bool center = false;        // move the rectangle to the middle of the box
  bool proportional = false;  // shrink a picture larger than the box, keeping its aspect ratio
  bool stretch = false;       // fill the box (keeping the aspect ratio when also proportional)

  bool operator==(const PicturePlacement&) const = default;
};

// The rectangle of a box of size `box` in which a picture of size `picture` is drawn; an empty
// `picture` (0 x 0) stands for a box without a picture. All divisions drop the fraction.
QRect PictureRect(QSize picture, QSize box, PicturePlacement placement);

}  // namespace dbview
