// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbview/picture_value.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <string>

#include "bankwriter/bank_writer.h"
#include "support/picture_files.h"

namespace dbview {
namespace {

using bankwriter::PictureValue;
using dbview_test::AsBytes;
using dbview_test::TwoColourPicture;
using dbview_test::WrittenPicture;

// Checks how a stored picture value, a 4-byte little-endian tag length followed by the tag and the
// picture file, becomes an image. Most tests build a small file, wrap it with PictureValue and
// pass it through Decode, then look at the format and pixels or at the exception. Four outcomes
// are told apart: a decoded picture, a null format without error when no format is named,
// EReadError when the value ends before its tag does, and EInvalidGraphic when the picture file is
// refused. The later tests patch size and length fields by hand, so that a small file claims far
// more than it holds.
constexpr QRgb kRed = 0xFFFF0000;
// Both constants carry an alpha of FF because QImage::pixel reports an image without an alpha
// channel as opaque.
constexpr QRgb kBlue = 0xFF0000FF;

DecodedPicture Decode(const std::string& value) {
  return DecodePictureValue(AsBytes(value));
}

struct FormatCase {
  const char* tag;
  const char* graphic_class;
  std::string file;
  QSize size;
  bool exact_colours;  // lossless and in colour: the left half red, the right half blue
};

// Covers each registered extension once, and ppm twice. Exact colours are not asked where the file
// cannot carry them: JPEG is lossy, PBM has only black and white, PGM only grey, and the TIFF and
// GIF built here have a single colour throughout.
std::vector<FormatCase> FormatCases() {
  const QImage picture = TwoColourPicture(8, 6);
  const std::string jpeg = WrittenPicture(picture, "jpeg");
  const std::string tiff = dbview_test::TiffFile({{8, 6, 0x40}});
  return {
      {"bmp", "TBitmap", WrittenPicture(picture, "bmp"), {8, 6}, true},
      {"xpm", "TPixmap", WrittenPicture(picture, "xpm"), {8, 6}, true},
      {"png", "TPortableNetworkGraphic", WrittenPicture(picture, "png"), {8, 6}, true},
      {"pbm", "TPortableAnyMapGraphic", WrittenPicture(picture, "pbm"), {8, 6}, false},
      {"pgm", "TPortableAnyMapGraphic", WrittenPicture(picture, "pgm"), {8, 6}, false},
      {"ppm", "TPortableAnyMapGraphic", WrittenPicture(picture, "ppm"), {8, 6}, true},
      // Any PNM kind decodes whatever its tag says.
      {"ppm", "TPortableAnyMapGraphic", WrittenPicture(picture, "pgm"), {8, 6}, false},
      {"ico", "TIcon", WrittenPicture(picture, "ico"), {8, 6}, true},
      // Qt writes an Apple icon in the nearest standard size, 16 x 16.
      {"icns", "TIcnsIcon", WrittenPicture(TwoColourPicture(16, 16), "icns"), {16, 16}, true},
      {"cur", "TCursorImage", dbview_test::IconFile({picture}, 2), {8, 6}, true},
      {"jpg", "TJpegImage", jpeg, {8, 6}, false},
      {"jpeg", "TJpegImage", jpeg, {8, 6}, false},
      {"jpe", "TJpegImage", jpeg, {8, 6}, false},
      {"jfif", "TJpegImage", jpeg, {8, 6}, false},
      {"tif", "TTiffImage", tiff, {8, 6}, false},
      {"tiff", "TTiffImage", tiff, {8, 6}, false},
      {"gif", "TGIFImage", dbview_test::GifFile(8, 6, {0}), {8, 6}, false},
  };
}

std::string UpperCase(std::string text) {
  // The cast to unsigned char matters: std::toupper is undefined for a negative char other than
  // EOF.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

TEST(DecodePictureValueTest, EveryRegisteredFormatDecodesWhateverTheTagsCaseOrLeadingDot) {
  for (const FormatCase& c : FormatCases()) {
    // For "png" the tags are "png", "PNG", ".png" and ".PNG".
    for (const std::string& tag :
         {std::string(c.tag), UpperCase(c.tag), "." + std::string(c.tag), "." + UpperCase(c.tag)}) {
      SCOPED_TRACE(tag);
      const DecodedPicture decoded = Decode(PictureValue(tag, c.file));
      ASSERT_NE(decoded.format, nullptr);
      EXPECT_EQ(decoded.format->graphic_class, c.graphic_class);
      EXPECT_EQ(decoded.image.size(), c.size);
      EXPECT_FALSE(decoded.image.hasAlphaChannel());
      if (c.exact_colours) {
        EXPECT_EQ(decoded.image.pixel(0, 0), kRed);
        // The opposite corner lies in the right half, at (7, 5) for an 8 x 6 picture, so a
        // mirrored or cropped image fails too.
        EXPECT_EQ(decoded.image.pixel(c.size.width() - 1, c.size.height() - 1), kBlue);
      }
    }
  }
}

// A TIFF whose strips are JPEG, as scanners write them: libtiff's JPEG codec is built in on
// Windows as on Linux.
TEST(DecodePictureValueTest, AJpegCompressedTiffDecodes) {
  const DecodedPicture tiff =
      Decode(PictureValue("tif", dbview_test::TiffFile({{16, 8, 0x80, true}})));
  ASSERT_EQ(tiff.image.size(), QSize(16, 8));
  // The tolerance of 2 allows for JPEG's rounding of the grey level.
  EXPECT_NEAR(qGray(tiff.image.pixel(9, 5)), 0x80, 2);
}

TEST(DecodePictureValueTest, GifAndTiffShowTheirColours) {
  // The list holds one colour index per frame: 0 is red and 1 is blue.
  const DecodedPicture gif = Decode(PictureValue("gif", dbview_test::GifFile(3, 2, {1})));
  EXPECT_EQ(gif.image.pixel(2, 1), kBlue);
  const DecodedPicture tiff = Decode(PictureValue("tif", dbview_test::TiffFile({{3, 2, 0x40}})));
  EXPECT_EQ(tiff.image.pixel(2, 1), qRgb(0x40, 0x40, 0x40));
}

TEST(DecodePictureValueTest, TheTagAloneChoosesTheDecoder) {
  // A PNG file tagged as JPEG goes to the JPEG decoder, which rejects it.
  const std::string png = WrittenPicture(TwoColourPicture(8, 6), "png");
  EXPECT_THROW(Decode(PictureValue("jpg", png)), EInvalidGraphic);
  EXPECT_THROW(Decode(PictureValue("bmp", png)), EInvalidGraphic);
}

// The file behind each tag is a sound PNG, so only the tag can be the reason that nothing is
// shown. Tags are matched whole: blanks are not trimmed and a list such as "bmp;png" is not split.
TEST(DecodePictureValueTest, TagsNamingNoFormatShowNothingWithoutError) {
  const std::string png = WrittenPicture(TwoColourPicture(8, 6), "png");
  for (const char* tag : {"webp", "jp", "bmp;png", " png", "png ", "", "."}) {
    SCOPED_TRACE(tag);
    const DecodedPicture decoded = Decode(PictureValue(tag, png));
    EXPECT_EQ(decoded.format, nullptr);
    EXPECT_TRUE(decoded.image.isNull());
  }
  // A negative tag length: no tag at all.
  std::string negative("\xFF\xFF\xFF\xFF", 4);
  EXPECT_EQ(Decode(negative + png).format, nullptr);
  // A value of no bytes at all counts as no picture, whereas one of 3 bytes is a read error, as a
  // later test checks.
  EXPECT_EQ(Decode("").format, nullptr);
}

TEST(DecodePictureValueTest, ABareJpegReadsANegativeTagLengthAndShowsNothing) {
  const std::string jpeg = WrittenPicture(TwoColourPicture(8, 6), "jpeg");
  // Read as a little-endian signed 32-bit number, these four bytes are 0xE0FFD8FF, or -520103681.
  // The check keeps the test honest should the writer begin its files differently.
  ASSERT_EQ(jpeg.substr(0, 4), "\xFF\xD8\xFF\xE0");
  EXPECT_EQ(Decode(jpeg).format, nullptr);
}

TEST(DecodePictureValueTest, AValueTooShortForItsTagIsAStreamReadError) {
  const std::string png = WrittenPicture(TwoColourPicture(8, 6), "png");
  // The explicit sizes keep the zero bytes: built from the bare literal, the first string would
  // end after its first byte.
  const std::string too_short[] = {
      std::string("\x03\x00\x00", 3),         // 3 bytes: no whole tag length
      std::string("\x0A\x00\x00\x00png", 7),  // the tag ends early
      std::string("\xFF\xFF\xFF\x7F", 4),     // a tag of 2 GB announced
      png,  // a bare PNG: "\x89PNG" reads as a tag length of about 1.2 GB
  };
  for (const std::string& value : too_short) {
    // Caught by hand rather than with EXPECT_THROW so that the message can be compared as well.
    try {
      Decode(value);
      ADD_FAILURE() << "no error for a value of " << value.size() << " bytes";
    } catch (const dbf::EReadError& error) {
      EXPECT_STREQ(error.what(), "Stream read error");
    }
  }
}

TEST(DecodePictureValueTest, PictureDataTheDecoderRejectsIsAnInvalidGraphic) {
  const QImage picture = TwoColourPicture(64, 48);
  const std::string png = WrittenPicture(picture, "png");
  const std::string jpeg = WrittenPicture(picture, "jpeg");
  std::string png_bad_data = png;
  // The chunk's data starts 4 bytes after the start of its type, so this changes the third data
  // byte.
  png_bad_data[png.find("IDAT") + 6] ^= 0x55;  // the chunk's checksum no longer matches
  std::string jpeg_bad_marker = jpeg;
  // FF DB opens a quantisation table; with 52 as the second byte no defined segment starts there.
  jpeg_bad_marker.replace(jpeg.find("\xFF\xDB"), 2, "\xFF\x52");
  // The short files stop early in their format: the GIF is a bare signature, and the ICO header
  // announces one image but has no directory entry for it.
  const struct {
    const char* tag;
    std::string file;
  } broken[] = {
      {"png", png.substr(0, png.size() / 2)},
      {"png", png_bad_data},
      {"png", ""},
      {"jpg", jpeg.substr(0, 40)},  // ends inside its tables, before any picture data
      {"jpg", jpeg_bad_marker},
      {"jpg", std::string(100, 'x')},
      {"gif", "GIF89a"},
      {"ico", std::string("\0\0\1\0\1\0", 6)},
      {"tif", "II*\0"},
  };
  for (const auto& [tag, file] : broken) {
    SCOPED_TRACE(std::string(tag) + " of " + std::to_string(file.size()) + " bytes");
    try {
      Decode(PictureValue(tag, file));
      ADD_FAILURE() << "no error";
    } catch (const EInvalidGraphic& error) {
      EXPECT_NE(std::string(error.what()).find("Cannot decode the"), std::string::npos)
          << error.what();
    }
  }
}

TEST(DecodePictureValueTest, AJpegCutInsideItsPictureDataShowsWhatIsThere) {
  const std::string jpeg = WrittenPicture(TwoColourPicture(400, 300), "jpeg");
  // The frame header survives the cut, so the full size is known even though the end of the
  // picture data is gone. Only the size is checked, not what the lost part looks like.
  const DecodedPicture decoded = Decode(PictureValue("jpg", jpeg.substr(0, jpeg.size() - 100)));
  EXPECT_EQ(decoded.image.size(), QSize(400, 300));
}

// Returns a patched copy, so calls can be nested to set several fields. 30000 is 0x7530: stored as
// 75 30 when big-endian and as 30 75 otherwise.
std::string WithFixed16(std::string file, std::size_t offset, int value, bool big_endian) {
  file.at(offset + (big_endian ? 0 : 1)) = static_cast<char>(value >> 8);
  file.at(offset + (big_endian ? 1 : 0)) = static_cast<char>(value & 0xFF);
  return file;
}

// Little-endian only: 30000 is stored as 30 75 00 00.
std::string WithFixed32(std::string file, std::size_t offset, int value) {
  for (int i = 0; i < 4; ++i) file.at(offset + i) = static_cast<char>(value >> (8 * i));
  return file;
}

// At 4 bytes a pixel, 30000 x 30000 would take 3.6 GB, so the declared size has to be judged
// before memory is reserved for the pixels.
TEST(DecodePictureValueTest, AHugePictureDeclaredInASmallFileIsRefusedBeforeDecoding) {
  constexpr int kHuge = 30000;
  const QImage small = TwoColourPicture(8, 6);
  const std::string png = dbview_test::PngDeclaring(kHuge, kHuge);
  const std::string bmp = WrittenPicture(small, "bmp");
  const std::string jpeg = WrittenPicture(small, "jpeg");
  // FF C0 opens the baseline frame header. After the 2-byte marker come a 2-byte length and a
  // 1-byte precision, which puts the height at +5 and the width at +7.
  const std::size_t sof = jpeg.find("\xFF\xC0");
  const std::string gif = dbview_test::GifFile(2, 2, {0});
  const std::string tiff = dbview_test::TiffFile({{2, 2, 0}});
  std::string ico_with_png;
  // The icon header: a reserved word, type 1 for an icon, and a count of one image.
  ico_with_png += std::string("\0\0\1\0\1\0", 6);
  // The first half of the directory entry: width and height 0, which the format reads as 256, then
  // one plane and 32 bits a pixel. The huge size is thus declared only inside the PNG.
  ico_with_png += std::string("\0\0\0\0\1\0\x20\0", 8);
  ico_with_png = WithFixed32(ico_with_png + std::string(8, '\0'), 14, png.size());
  // The entry's last two fields are the data size at 14 and the data offset at 18. The offset is
  // 22, the 6-byte header plus the 16-byte entry, where the PNG is appended.
  ico_with_png = WithFixed32(ico_with_png, 18, 22) + png;
  std::string icns_with_png = "icns" + std::string(4, '\0') + "ic10" + std::string(4, '\0') + png;
  // The lengths are big-endian, and only their two low bytes are set. That is enough for a file
  // this small; the upper two stay zero.
  icns_with_png[6] = static_cast<char>(icns_with_png.size() >> 8);
  icns_with_png[7] = static_cast<char>(icns_with_png.size() & 0xFF);
  icns_with_png[14] = static_cast<char>((png.size() + 8) >> 8);
  icns_with_png[15] = static_cast<char>((png.size() + 8) & 0xFF);

  // Sizes are patched where each format keeps them: BMP at 18 and 22; GIF at 6 and 8 for the
  // screen and at 30 and 32 for the frame; TIFF at 18 and 30, the value fields of two neighbouring
  // 12-byte directory entries.
  const struct {
    const char* tag;
    std::string file;
  } huge[] = {
      {"png", png},
      {"bmp", WithFixed32(WithFixed32(bmp, 18, kHuge), 22, kHuge)},
      {"jpg", WithFixed16(WithFixed16(jpeg, sof + 5, kHuge, true), sof + 7, kHuge, true)},
      {"gif",
       WithFixed16(WithFixed16(WithFixed16(WithFixed16(gif, 6, kHuge, false), 8, kHuge, false), 30,
                               kHuge, false),
                   32, kHuge, false)},
      {"tif", WithFixed32(WithFixed32(tiff, 18, kHuge), 30, kHuge)},
      {"ppm", "P6\n30000 30000\n255\n" + std::string(1000, '\x7F')},
      {"pgm", "P5\n30000 30000\n255\n" + std::string(1000, '\x7F')},
      {"pbm", "P4\n30000 30000\n" + std::string(1000, '\x7F')},
      {"xpm", "/* XPM */\nstatic const char *p[] = {\n\"30000 30000 1 1\",\n\"a c #FF0000\",\n\"" +
                  std::string(1000, 'a') + "\"};\n"},
      {"ico", ico_with_png},
      {"icns", icns_with_png},
  };
  for (const auto& [tag, file] : huge) {
    SCOPED_TRACE(tag);
    // Shows that the refusal comes from the declared size and not from the amount of data.
    EXPECT_LT(file.size(), 1200u);
    EXPECT_THROW(Decode(PictureValue(tag, file)), EInvalidGraphic);
  }
}

// Apple icon lengths are 32-bit big-endian and count their own 8-byte header.
std::string Fixed32BE(std::size_t value) {
  std::string bytes(4, '\0');
  // The highest byte goes first: 16 becomes 00 00 00 10.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (24 - 8 * i));
  return bytes;
}

// Writes a correct file length, so a damaged one has to be assembled without this helper.
std::string AppleIcon(const std::string& elements) {
  return "icns" + Fixed32BE(8 + elements.size()) + elements;
}

TEST(DecodePictureValueTest, AnAppleIconWithDamagedLengthsIsRefusedBeforeTheReaderReservesThem) {
  const std::string png = WrittenPicture(TwoColourPicture(16, 16), "png");
  const std::string icp4 = "icp4" + Fixed32BE(8 + png.size()) + png;
  // The first table of contents has a correct length of its own, 16 for its header and one 8-byte
  // entry. Only the entry's length of 0 is wrong: less the 8-byte header, it wraps to 4294967288
  // in unsigned 32-bit arithmetic.
  const std::string damaged[] = {
      // A table of contents whose entry is shorter than its own header: the reader would
      // reserve close to 4 GB for it.
      AppleIcon("TOC " + Fixed32BE(16) + "icp4" + Fixed32BE(0) + icp4),
      AppleIcon("icp4" + Fixed32BE(8 + png.size() + 100) + png),  // runs past the end
      AppleIcon("icp4" + Fixed32BE(4) + png),                     // shorter than its header
      "icns" + Fixed32BE(std::size_t{1} << 31) + icp4,            // file length beyond the data
  };
  for (const std::string& file : damaged) {
    EXPECT_THROW(Decode(PictureValue("icns", file)), EInvalidGraphic);
  }
}

// Qt's icon reader reads on past the stored file length while bytes remain, and trusts an
// element length found there: bytes after the icon must never reach it.
TEST(DecodePictureValueTest, BytesAfterAnAppleIconAreNotPartOfIt) {
  const std::string png = WrittenPicture(TwoColourPicture(16, 16), "png");
  const std::string icon = AppleIcon("icp4" + Fixed32BE(8 + png.size()) + png);
  // Looks like one more element, with a length of almost 4 GB, placed just after the end that the
  // icon's own file length gives.
  const std::string claims_gigabytes = "icjp" + Fixed32BE(0xFFFFFFF0u) + png;
  const DecodedPicture decoded = Decode(PictureValue("icns", icon + claims_gigabytes));
  EXPECT_EQ(decoded.image.size(), QSize(16, 16));
}

TEST(DecodePictureValueTest, TransparencyIsDrawnOverTheWindowBackground) {
  // Four pixels: fully transparent, opaque white, half-transparent white and opaque blue.
  QImage picture(4, 1, QImage::Format_ARGB32);
  picture.setPixel(0, 0, qRgba(0, 0, 0, 0));
  picture.setPixel(1, 0, qRgba(255, 255, 255, 255));
  picture.setPixel(2, 0, qRgba(255, 255, 255, 128));
  picture.setPixel(3, 0, qRgba(0, 0, 255, 255));
  const DecodedPicture decoded = Decode(PictureValue("png", WrittenPicture(picture, "png")));
  EXPECT_FALSE(decoded.image.hasAlphaChannel());
  EXPECT_EQ(decoded.image.pixel(0, 0), kPictureBackground);
  EXPECT_EQ(decoded.image.pixel(1, 0), 0xFFFFFFFFu);
  const QColor half(decoded.image.pixel(2, 0));
  // An alpha of 128 is about half, so white and the background mix evenly: red is (202 + 255) / 2
  // = 228, green 197 and blue 167. The tolerance covers rounding in the blend.
  EXPECT_NEAR(half.red(), (0xCA + 255) / 2, 2);
  EXPECT_NEAR(half.green(), (0x8C + 255) / 2, 2);
  EXPECT_NEAR(half.blue(), (0x4F + 255) / 2, 2);
  EXPECT_EQ(decoded.image.pixel(3, 0), kBlue);
}

TEST(DecodePictureValueTest, AnIconShowsItsLargestSize) {
  // The largest size stands in the middle, so taking the first or the last image would fail.
  const std::vector<QImage> sizes = {TwoColourPicture(16, 16), TwoColourPicture(48, 48),
                                     TwoColourPicture(32, 32)};
  EXPECT_EQ(Decode(PictureValue("ico", dbview_test::IconFile(sizes))).image.size(), QSize(48, 48));
  // The 2 is the type that marks a cursor file in the header it shares with icons.
  EXPECT_EQ(Decode(PictureValue("cur", dbview_test::IconFile(sizes, 2))).image.size(),
            QSize(48, 48));
}

TEST(DecodePictureValueTest, GifAndTiffShowTheirFirstImage) {
  const DecodedPicture gif = Decode(PictureValue("gif", dbview_test::GifFile(4, 2, {0, 1, 1})));
  EXPECT_EQ(gif.image.pixel(0, 0), kRed);
  const DecodedPicture tiff =
      Decode(PictureValue("tiff", dbview_test::TiffFile({{6, 4, 0x40}, {20, 10, 0xC0}})));
  EXPECT_EQ(tiff.image.size(), QSize(6, 4));
  EXPECT_EQ(tiff.image.pixel(0, 0), qRgb(0x40, 0x40, 0x40));
}

}  // namespace
}  // namespace dbview
