// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbview/picture_value.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>

namespace dbview {
namespace {

std::int32_t DecodeFixed32(std::span<const std::byte> bytes) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) {
    value = (value << 8) | std::to_integer<std::uint32_t>(bytes[static_cast<std::size_t>(i)]);
  }
  return static_cast<std::int32_t>(value);
}

[[noreturn]] void ThrowStreamReadError() {
  throw dbf::EReadError("Stream read error");
}

[[noreturn]] void ThrowInvalidGraphic(const TPictureFormat& format, const std::string& reason) {
  throw EInvalidGraphic("Cannot decode the " + std::string(format.description) +
                        " picture: " + reason);
}

void SetPictureMemoryLimit() {
  static std::once_flag once;
  std::call_once(once, [] { QImageReader::setAllocationLimit(kPictureMemoryLimitMegabytes); });
}

// Icon files hold one picture in several sizes; the others show their first image.
bool HoldsIconSizes(const TPictureFormat& format) {
  const std::string_view extension = format.CanonicalExtension();
  return extension == "ico" || extension == "cur" || extension == "icns";
}

// Refuses a picture whose header declares more pixels than may be held, before any decoding.
void CheckDeclaredSize(const TPictureFormat& format, QImageReader& reader) {
  const QSize declared = reader.size();
  if (!declared.isValid()) return;
  const qint64 pixels = qint64{declared.width()} * declared.height();
  if (pixels > kMaxPicturePixels) {
    ThrowInvalidGraphic(format, std::to_string(declared.width()) + " x " +
                                    std::to_string(declared.height()) +
                                    " pixels is larger than the limit of " +
                                    std::to_string(kMaxPicturePixels) + " pixels");
  }
}

// ICNS: "icns", 32-bit big-endian file length, then elements of a 4-byte type and a 32-bit
// big-endian length that counts the element's own 8-byte header. A "TOC " element lists
// (type, length) pairs of the elements that follow.
constexpr std::size_t kIcnsHeaderSize = 8;  // 4-byte type + 32-bit big-endian length

std::uint32_t DecodeFixed32BE(std::span<const std::byte> bytes) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = (value << 8) | std::to_integer<std::uint32_t>(bytes[i]);
  return value;
}

bool IsIcnsLength(std::uint32_t length, std::size_t room) {
  return length >= kIcnsHeaderSize && length <= room;
}

// Qt's icon reader trusts the stored lengths and reserves what they claim; a length shorter
// than its own header or longer than the file makes it reserve gigabytes. Such a file is
// damaged and refused before it reaches the reader. The reader also goes on past the stored
// file length while bytes remain, so what follows the icon (never part of it) is cut off:
// returns the icon's own bytes.
std::span<const std::byte> CheckIcnsStructure(const TPictureFormat& format,
                                              std::span<const std::byte> picture) {
  const auto damaged = [&format] { ThrowInvalidGraphic(format, "damaged icon structure"); };
  if (picture.size() < kIcnsHeaderSize) damaged();
  const std::uint32_t file_length = DecodeFixed32BE(picture.subspan(4));
  if (!IsIcnsLength(file_length, picture.size())) damaged();
  std::span<const std::byte> elements =
      picture.subspan(kIcnsHeaderSize, file_length - kIcnsHeaderSize);
  while (!elements.empty()) {
    if (elements.size() < kIcnsHeaderSize) damaged();
    const std::uint32_t length = DecodeFixed32BE(elements.subspan(4));
    if (!IsIcnsLength(length, elements.size())) damaged();
    const bool is_toc = std::memcmp(elements.data(), "TOC ", 4) == 0;
    if (is_toc) {
      std::span<const std::byte> entries =
          elements.subspan(kIcnsHeaderSize, length - kIcnsHeaderSize);
      for (; entries.size() >= kIcnsHeaderSize; entries = entries.subspan(kIcnsHeaderSize)) {
        if (!IsIcnsLength(DecodeFixed32BE(entries.subspan(4)), file_length)) damaged();
      }
    }
    elements = elements.subspan(length);
  }
  return picture.first(file_length);
}

// One image of a file holding several (icon sizes).
bool ReadCurrentImage(const TPictureFormat& format, QImageReader& reader, QImage& image) {
  CheckDeclaredSize(format, reader);
  return reader.read(&image);
}

QImage ReadLargestIconSize(const TPictureFormat& format, QImageReader& reader) {
  const int count = std::min(reader.imageCount(), kMaxIconImages);
  QImage largest;
  QString first_error;
  // Decoding stops once the sizes decoded so far hold as many pixels as one picture may have, so
  // that a file repeating a large size costs no more than one large picture.
  qint64 decoded_pixels = 0;
  for (int index = 0; index < count && decoded_pixels < kMaxPicturePixels; ++index) {
    QImage image;
    if (!reader.jumpToImage(index) || !ReadCurrentImage(format, reader, image)) {
      if (first_error.isEmpty()) first_error = reader.errorString();
      continue;
    }
    decoded_pixels += qint64{image.width()} * image.height();
    if (qint64{image.width()} * image.height() > qint64{largest.width()} * largest.height()) {
      largest = image;
    }
  }
  if (largest.isNull()) ThrowInvalidGraphic(format, first_error.toStdString());
  return largest;
}

QImage OverBackground(const QImage& image) {
  if (!image.hasAlphaChannel()) return image;
  QImage opaque(image.size(), QImage::Format_RGB32);
  opaque.fill(kPictureBackground);
  QPainter painter(&opaque);
  painter.drawImage(0, 0, image);
  return opaque;
}

}  // namespace

PictureValueParts SplitPictureValue(std::span<const std::byte> value) {
  if (value.size() < kTagLengthSize) ThrowStreamReadError();
  const std::int32_t tag_length = DecodeFixed32(value.first(kTagLengthSize));
  std::span<const std::byte> rest = value.subspan(kTagLengthSize);
  PictureValueParts parts;
  if (tag_length > 0) {
    const auto length = static_cast<std::size_t>(tag_length);
    if (rest.size() < length) ThrowStreamReadError();
    parts.extension_tag = std::string_view(reinterpret_cast<const char*>(rest.data()), length);
    rest = rest.subspan(length);
  }
  parts.picture = rest;
  return parts;
}

namespace {

// Scaling to `drawn` gives fewer pixels than `held`.
bool Shrinks(QSize drawn, QSize held) {
  return !drawn.isEmpty() &&
         qint64{drawn.width()} * drawn.height() < qint64{held.width()} * held.height();
}

DecodedPicture DecodeAtDrawnSize(const TPictureFormat& format, std::span<const std::byte> picture,
                                 const DrawnSizeOf& drawn_size) {
  SetPictureMemoryLimit();
  if (format.CanonicalExtension() == "icns") picture = CheckIcnsStructure(format, picture);
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(picture.data()),
                                             static_cast<qsizetype>(picture.size()));
  QBuffer device(&bytes);
  device.open(QIODevice::ReadOnly);
  // The tag alone chooses the decoder: no guessing from the contents, no fallback to another.
  QImageReader reader(&device, format.reader_format);
  reader.setDecideFormatFromContent(false);
  reader.setAutoDetectImageFormat(false);

  QImage image;
  QSize own_size;
  if (HoldsIconSizes(format) && reader.imageCount() > 1) {
    image = ReadLargestIconSize(format, reader);
    own_size = image.size();
  } else {
    CheckDeclaredSize(format, reader);
    own_size = reader.size();
    // Qt's JPEG and PNG readers decode straight to the smaller size; the others decode the
    // whole picture and the reader scales it before handing it over.
    if (drawn_size && own_size.isValid() && Shrinks(drawn_size(own_size), own_size)) {
      reader.setScaledSize(drawn_size(own_size));
    }
    if (!reader.read(&image)) ThrowInvalidGraphic(format, reader.errorString().toStdString());
    if (!own_size.isValid()) own_size = image.size();
  }
  if (drawn_size && Shrinks(drawn_size(own_size), image.size())) {
    image = image.scaled(drawn_size(own_size), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  return {&format, OverBackground(image), own_size};
}

}  // namespace

QImage DecodePicture(const TPictureFormat& format, std::span<const std::byte> picture) {
  return DecodeAtDrawnSize(format, picture, {}).image;
}

DecodedPicture DecodePictureValue(std::span<const std::byte> value, const DrawnSizeOf& drawn_size) {
  if (value.empty()) return {};
  const PictureValueParts parts = SplitPictureValue(value);
  const TPictureFormat* format = LookUpPictureFormat(parts.extension_tag);
  if (format == nullptr) return {};
  return DecodeAtDrawnSize(*format, parts.picture, drawn_size);
}

}  // namespace dbview
