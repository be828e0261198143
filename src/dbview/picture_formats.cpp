// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbview/picture_formats.h"

#include <array>
#include <string>

namespace dbview {
namespace {

// Extensions must be lower case, since lookups compare them exactly. The first item of each list
// matters too: picture_value.cpp recognises icon formats by the canonical extensions "ico", "cur"
// and "icns".
constexpr std::array<TPictureFormat, 10> kRegisteredFormats{{
    {"TBitmap", "Bitmaps", "bmp", "bmp"},
    {"TPixmap", "Pixmap", "xpm", "xpm"},
    {"TPortableNetworkGraphic", "Portable Network Graphic", "png", "png"},
    // Qt's "ppm" reader takes every PNM kind (P1 to P6), whatever the tag said.
    {"TPortableAnyMapGraphic", "Portable PixMap", "pbm;pgm;ppm", "ppm"},
    {"TIcon", "Icon", "ico", "ico"},
    {"TIcnsIcon", "Mac OS X Icon", "icns", "icns"},
    {"TCursorImage", "Cursor", "cur", "cur"},
    {"TJpegImage", "Joint Picture Expert Group", "jpg;jpeg;jpe;jfif", "jpeg"},
    {"TTiffImage", "Tagged Image File Format", "tif;tiff", "tiff"},
    {"TGIFImage", "Graphics Interchange Format", "gif", "gif"},
}};

constexpr char kExtensionSeparator = ';';

// Changes only the bytes A to Z, whatever the locale; bytes of multi-byte characters pass through
// untouched.
std::string AsciiLowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace

std::string_view TPictureFormat::CanonicalExtension() const {
  // With a single item find gives npos, and substr then takes the whole list: "png" stays "png",
  // while "tif;tiff" gives "tif".
  return extensions.substr(0, extensions.find(kExtensionSeparator));
}

bool TPictureFormat::ListsExtension(std::string_view extension) const {
  std::string_view rest = extensions;
  while (true) {
    const std::size_t separator = rest.find(kExtensionSeparator);
    // Compares whole items, so "jpe" fails against "jpg" and "jpeg" and matches the third item,
    // while "jp" matches none. For the last item separator is npos and substr takes all that
    // remains.
    if (rest.substr(0, separator) == extension) return true;
    if (separator == std::string_view::npos) return false;
    rest.remove_prefix(separator + 1);
  }
}

std::span<const TPictureFormat> RegisteredPictureFormats() {
  return kRegisteredFormats;
}

const TPictureFormat* LookUpPictureFormat(std::string_view tag) {
  if (tag.empty()) return nullptr;
  std::string extension = AsciiLowerCase(tag);
  // Drops one dot only: ".PNG" becomes "png", but "..png" becomes ".png" and finds nothing.
  if (extension.front() == '.') extension.erase(0, 1);
  // An empty item never matches: "." alone finds nothing.
  if (extension.empty()) return nullptr;
  for (auto format = kRegisteredFormats.rbegin(); format != kRegisteredFormats.rend(); ++format) {
    if (format->ListsExtension(extension)) return &*format;
  }
  return nullptr;
}

}  // namespace dbview
