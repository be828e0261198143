// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/picture_files.h"

#include <QBuffer>
#include <QImageWriter>
#include <array>
#include <cstdint>
#include <stdexcept>

namespace dbview_test {
namespace {

// Builds small picture files in memory as byte strings, the headers put together by number writers
// that append to the string they are given. TiffFile and IconFile let Qt encode an image through
// WrittenPicture and wrap the result in directories of their own; GIF and PNG are written without
// Qt. Offsets in the headers are computed beforehand from the sizes of the parts, so parts must be
// appended in just the order that arithmetic assumes.
void PutFixed16(std::string& out, std::uint32_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

// The low half goes first, so 0x01020304 is appended as 04 03 02 01.
void PutFixed32(std::string& out, std::uint32_t value) {
  PutFixed16(out, value & 0xFFFF);
  PutFixed16(out, value >> 16);
}

// The high byte goes first, as PNG stores its numbers: 0x01020304 is appended as 01 02 03 04.
void PutBigEndian32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

// Needs four bytes at `offset`. The cast to an unsigned byte keeps a char of 0x80 or more from
// spreading its sign over the higher bytes.
std::uint32_t ReadFixed32(std::string_view bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(bytes[offset + i]);
  return value;
}

std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (char c : bytes) {
    crc ^= static_cast<std::uint8_t>(c);
    // `0 - (crc & 1)` is all ones when the low bit is set and zero otherwise, so the polynomial is
    // mixed in only for a set bit, without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

// GIF LZW codes with a 2-bit minimum code size: every two pixels are preceded by a Clear code,
// so the code width stays at 3 bits and no string table is ever needed.
std::string GifImageData(int pixel_count, int colour) {
  constexpr int kClear = 4;
  constexpr int kEnd = 5;
  std::vector<int> codes;
  for (int i = 0; i < pixel_count; ++i) {
    // Three pixels of colour 1 give the codes 4 1 1 4 1 5: 18 bits, packed below into the bytes 4C
    // 98 02.
    if (i % 2 == 0) codes.push_back(kClear);
    codes.push_back(colour);
  }
  codes.push_back(kEnd);
  std::string packed;
  std::uint32_t bits = 0;
  int bit_count = 0;
  for (int code : codes) {
    // Codes fill each byte from its low bit up. At most 7 bits wait from before, so `bits` holds
    // no more than 10 here.
    bits |= static_cast<std::uint32_t>(code) << bit_count;
    bit_count += 3;
    while (bit_count >= 8) {
      packed.push_back(static_cast<char>(bits & 0xFF));
      bits >>= 8;
      bit_count -= 8;
    }
  }
  if (bit_count > 0) packed.push_back(static_cast<char>(bits & 0xFF));
  std::string out(1, '\x02');  // minimum code size
  // The length of a block is a single byte, so longer data is split: 300 bytes become blocks of
  // 255 and 45.
  for (std::size_t at = 0; at < packed.size(); at += 255) {
    const std::string block = packed.substr(at, 255);
    out.push_back(static_cast<char>(block.size()));
    out += block;
  }
  // A block of length zero ends the image data.
  out.push_back('\0');
  return out;
}

}  // namespace

// Copies nothing: the span is valid only as long as the bytes behind `bytes`.
std::span<const std::byte> AsBytes(std::string_view bytes) {
  return {reinterpret_cast<const std::byte*>(bytes.data()), bytes.size()};
}

QImage TwoColourPicture(int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // With an odd width the middle column is blue: a width of 5 gives 2 red columns and 3 blue
      // ones.
      picture.setPixel(x, y, x < width / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    }
  }
  return picture;
}

// Throws when Qt has no writer for the format or the writer fails, so a test never goes on with an
// empty or partial file.
std::string WrittenPicture(const QImage& picture, const char* qt_format) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, qt_format);
  if (!writer.write(picture)) {
    throw std::runtime_error("cannot write " + std::string(qt_format) + ": " +
                             writer.errorString().toStdString());
  }
  return buffer.data().toStdString();
}

std::string GifFile(int width, int height, const std::vector<int>& frames) {
  std::string out = "GIF89a";
  PutFixed16(out, width);
  PutFixed16(out, height);
  // The top bit says that a table follows; the low three bits hold 1, which stands for 2^(1+1) = 4
  // entries.
  out += '\x91';  // global colour table of 4 entries
  out += '\0';    // background colour
  out += '\0';    // aspect ratio
  // The length is given because the literal holds zero bytes, at the first of which the string
  // would otherwise end.
  out += std::string("\xFF\x00\x00\x00\x00\xFF\x00\xFF\x00\xFF\xFF\xFF", 12);
  for (int colour : frames) {
    out += ',';
    PutFixed16(out, 0);
    PutFixed16(out, 0);
    PutFixed16(out, width);
    PutFixed16(out, height);
    // No flags: the frame has no colour table of its own and uses the global one.
    out += '\0';
    out += GifImageData(width * height, colour);
  }
  out += ';';
  return out;
}

std::string TiffFile(const std::vector<TiffPage>& pages) {
  enum : std::uint16_t { kShort = 3, kLong = 4 };
  std::string out = "II";
  PutFixed16(out, 42);
  // The first directory starts at byte 8, right behind this header.
  PutFixed32(out, 8);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const TiffPage& page = pages[i];
    std::string strip(static_cast<std::size_t>(page.width * page.height),
                      static_cast<char>(page.grey));
    if (page.jpeg) {
      QImage grey(page.width, page.height, QImage::Format_Grayscale8);
      grey.fill(qRgb(page.grey, page.grey, page.grey));
      strip = WrittenPicture(grey, "jpeg");
    }
    const std::uint32_t strip_size = static_cast<std::uint32_t>(strip.size());
    // The strip follows its directory: 2 bytes of entry count, 9 entries of 12 bytes and 4 bytes
    // for the next directory's offset, 114 in all. On the first page that gives 8 + 114 = 122, and
    // an uncompressed strip of 10 x 10 puts the next page at 222. A new entry changes the 9 here
    // too.
    const std::uint32_t strip_offset = static_cast<std::uint32_t>(out.size()) + 2 + 9 * 12 + 4;
    const std::uint32_t next_page = strip_offset + strip_size;
    // TIFF wants the entries in ascending order of their tags.
    const std::array<std::array<std::uint32_t, 3>, 9> entries{{
        {256, kLong, static_cast<std::uint32_t>(page.width)},   // ImageWidth
        {257, kLong, static_cast<std::uint32_t>(page.height)},  // ImageLength
        {258, kShort, 8},                                       // BitsPerSample
        {259, kShort, page.jpeg ? 7u : 1u},                     // Compression: none or JPEG
        {262, kShort, 1},                                       // Photometric: black is zero
        {273, kLong, strip_offset},                             // StripOffsets
        {277, kShort, 1},                                       // SamplesPerPixel
        {278, kLong, static_cast<std::uint32_t>(page.height)},  // RowsPerStrip
        {279, kLong, strip_size},                               // StripByteCounts
    }};
    PutFixed16(out, entries.size());
    for (const auto& [tag, type, value] : entries) {
      PutFixed16(out, tag);
      PutFixed16(out, type);
      PutFixed32(out, 1);
      // The value field is four bytes wide; a short takes the first two and zeros fill the rest.
      if (type == kShort) {
        PutFixed16(out, value);
        PutFixed16(out, 0);
      } else {
        PutFixed32(out, value);
      }
    }
    // Offset 0 ends the chain of pages.
    PutFixed32(out, i + 1 < pages.size() ? next_page : 0);
    out += strip;
  }
  return out;
}

std::string IconFile(const std::vector<QImage>& sizes, int type) {
  constexpr std::size_t kDirectorySize = 6;
  constexpr std::size_t kEntrySize = 16;
  std::string entries;
  std::string images;
  // The first image comes after the directory and all entries: with two sizes at 6 + 2 * 16 = 38.
  std::uint32_t offset = static_cast<std::uint32_t>(kDirectorySize + kEntrySize * sizes.size());
  for (const QImage& size : sizes) {
    // Qt writes an icon of one size; take its entry and image and renumber the offset.
    const std::string single = WrittenPicture(size, "ico");
    std::string entry = single.substr(kDirectorySize, kEntrySize);
    const std::uint32_t length = ReadFixed32(single, kDirectorySize + 8);
    const std::uint32_t at = ReadFixed32(single, kDirectorySize + 12);
    // Keeps the first 12 bytes of Qt's entry, the image length among them, and drops the old
    // offset, which held only for the file of one size.
    entry.resize(12);
    PutFixed32(entry, offset);
    entries += entry;
    images += single.substr(at, length);
    offset += length;
  }
  std::string out;
  PutFixed16(out, 0);
  PutFixed16(out, type);
  PutFixed16(out, sizes.size());
  return out + entries + images;
}

// The data does not depend on the size, so the file has 959 bytes however large a picture it
// declares.
std::string PngDeclaring(int width, int height) {
  std::string header;
  PutBigEndian32(header, width);
  PutBigEndian32(header, height);
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
  std::string out("\x89PNG\r\n\x1a\n", 8);
  const auto put_chunk = [&out](std::string_view type, const std::string& data) {
    PutBigEndian32(out, data.size());
    // The checksum covers the type and the data but not the length in front of them.
    const std::string chunk = std::string(type) + data;
    out += chunk;
    PutBigEndian32(out, Crc32(chunk));
  };
  put_chunk("IHDR", header);
  put_chunk("IDAT", "\x78\x9c" + std::string(900, '\0'));
  put_chunk("IEND", "");
  return out;
}

}  // namespace dbview_test
