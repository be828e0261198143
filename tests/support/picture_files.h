// SPDX-License-Identifier: GPL-3.0-or-later
// Small picture files for the picture tests, built in code: with Qt's writers where Qt can write
// the format, by hand for GIF, multi-page TIFF, multi-size icons and cursors.
#pragma once

#include <QColor>
#include <QImage>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dbview_test {

// The bytes of a string as a byte span.
std::span<const std::byte> AsBytes(std::string_view bytes);

// An opaque picture of the given size: the left half red, the right half blue.
QImage TwoColourPicture(int width, int height);

// The picture written by Qt's writer for `qt_format` ("png", "bmp", "ppm", "jpeg", "icns"...).
std::string WrittenPicture(const QImage& picture, const char* qt_format);

// A GIF with one frame per entry of `frames` (each frame width x height, one colour), colours
// from a 4-entry palette: 0 red, 1 blue, 2 green, 3 white.
std::string GifFile(int width, int height, const std::vector<int>& frames);

// An 8-bit grey TIFF with one page per (width, height, grey) entry, uncompressed or, with
// `jpeg`, each page's strip a JPEG (compression 7).
struct TiffPage {
  int width;
  int height;
  int grey;
  bool jpeg = false;
};
std::string TiffFile(const std::vector<TiffPage>& pages);

// An icon file (type 1, ICO) or cursor file (type 2, CUR) holding the given pictures as sizes.
std::string IconFile(const std::vector<QImage>& sizes, int type = 1);

// A PNG whose header declares width x height pixels with a few bytes of data after it.
std::string PngDeclaring(int width, int height);

}  // namespace dbview_test
