// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbview/picture_rect.h"

#include <cstdint>

namespace dbview {
namespace {

// a * b div c without overflow for any picture and box sizes. REQUIRES: c > 0.
int ScaleDown(int a, int b, int c) {
  return static_cast<int>(static_cast<std::int64_t>(a) * b / c);
}

}  // namespace

QRect PictureRect(QSize picture, QSize box, PicturePlacement placement) {
  const int pw = picture.width();
  const int ph = picture.height();
  const int bw = box.width();
  const int bh = box.height();
  int w = pw;
  int h = ph;
  if (placement.stretch || (placement.proportional && (bw < pw || bh < ph))) {
    if (placement.proportional && pw > 0 && ph > 0) {
      // Tries full width first: 400 x 200 in a 100 x 40 box gives h = 50, too tall, so h = 40 and
      // w = 80.
      h = ScaleDown(ph, bw, pw);
      if (h > bh) {
        h = bh;
        w = ScaleDown(pw, bh, ph);
      } else {
        w = bw;
      }
    } else {
      w = bw;
      h = bh;
    }
  }
  QRect rect(0, 0, w, h);
  if (placement.center) rect.translate((bw - w) / 2, (bh - h) / 2);
  return rect;
}

}  // namespace dbview
