// SPDX-License-Identifier: GPL-3.0-or-later
// The value of a picture field and its decoding.
//
// Layout of a picture value (little-endian, nothing else before, between or after):
//   tag length      4 bytes   L, signed 32-bit
//   extension tag   L bytes   only when L > 0: a file extension naming the format ("jpg", ".PNG")
//   picture data    the rest  the complete contents of a picture file in that format
//
// The format comes from the tag alone; the picture data is never examined to recognise one.
#pragma once

#include <QImage>
#include <QSize>
#include <cstddef>
#include <functional>
#include <span>
#include <string_view>

#include "dbf/errors.h"
#include "dbview/picture_formats.h"

namespace dbview {

// A picture decoder refused the picture data (broken file, or a picture too large to hold).
class EInvalidGraphic : public toolkit::Exception {
 public:
  using toolkit::Exception::Exception;
};

// Size of the tag length that starts every non-empty picture value.
inline constexpr std::size_t kTagLengthSize = 4;  // signed 32-bit little-endian

// The colour that shows through the transparent parts of a picture: the window's background.
inline constexpr QRgb kPictureBackground = 0xFFCA8C4F;

// A decoded picture never needs more memory than this; larger ones are refused before decoding.
// A picture box decodes one picture at a time and keeps it only at the size it draws it, so a
// question with five pictures needs at most twice this while one decodes (a picture with alpha is
// converted once for scaling) and the box sizes afterwards. 64 MB is 16.7 million pixels: a
// 16-megapixel photograph still shows.
inline constexpr int kPictureMemoryLimitMegabytes = 64;
inline constexpr qint64 kMaxPicturePixels =
    qint64{kPictureMemoryLimitMegabytes} * 1024 * 1024 / 4;  // 32-bit pixels

// How many images of an icon file (ICO, CUR, ICNS) are looked at to find the largest size.
inline constexpr int kMaxIconImages = 64;

// The two parts of a picture value after its tag length.
struct PictureValueParts {
  std::string_view extension_tag;      // empty when the tag length is 0 or negative
  std::span<const std::byte> picture;  // everything after the tag
};

// A picture value as a picture box shows it.
struct DecodedPicture {
  const TPictureFormat* format = nullptr;  // nullptr: the value is empty or names no format
  QImage image;  // null when format is nullptr; otherwise opaque, alpha drawn over the background
  QSize size;    // the picture's own size, whatever size `image` was decoded at
};

// The size at which a picture of the given size is drawn (PictureRect's size). A picture larger
// than that is decoded straight to it, so that its full size is held only while it decodes.
using DrawnSizeOf = std::function<QSize(QSize picture_size)>;

// Splits a non-empty value into tag and picture data. Throws dbf::EReadError "Stream read error"
// when the value ends before the tag length or before the tag it announces.
PictureValueParts SplitPictureValue(std::span<const std::byte> value);

// Decodes picture data in the given format: the first image of the file, or for icon files the
// largest size; transparency is drawn over kPictureBackground. Throws EInvalidGraphic with the
// decoder's message when the data is not a valid picture of that format or is too large.
QImage DecodePicture(const TPictureFormat& format, std::span<const std::byte> picture);

// The whole reading of a picture value: an empty value or a tag naming no registered format
// gives no format and no image (no error); otherwise the errors of SplitPictureValue and
// DecodePicture. With drawn_size, the image is held at no more than the size it is drawn at.
DecodedPicture DecodePictureValue(std::span<const std::byte> value,
                                  const DrawnSizeOf& drawn_size = {});

}  // namespace dbview
