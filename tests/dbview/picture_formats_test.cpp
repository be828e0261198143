// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbview/picture_formats.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace dbview {
namespace {

// Checks the lookup of a picture format by tag and the table of registered formats behind it. The
// parameterised test runs the lookup once for each pair of a tag and the graphic class it must
// find, and the pair also supplies the name the test is listed under. A separate test walks the
// whole table and splits each extension list at its semicolons, which exposes an extension claimed
// by two formats; lookups by tag alone would not.
struct TagCase {
  const char* tag;
  const char* graphic_class;  // nullptr: finds nothing
};

// The tag spelt out, then what it finds: "DotPng_IsTPortableNetworkGraphic", "Empty_IsNoFormat".
std::string TagCaseName(const TagCase& c) {
  std::string name = *c.tag ? "" : "Empty";
  // GoogleTest takes only letters, digits and underscores in these names and needs them unique, so
  // punctuation becomes words: "bmp;png" gives "bmpSemicolonpng_IsNoFormat".
  for (const char* p = c.tag; *p; ++p) {
    switch (*p) {
      case '.':
        name += "Dot";
        break;
      case ';':
        name += "Semicolon";
        break;
      case ' ':
        name += "Blank";
        break;
      default:
        // Letters keep their case; otherwise "png" and "PNG", which find the same class, would get
        // the same test name.
        name += *p;
    }
  }
  return name + (c.graphic_class ? std::string("_Is") + c.graphic_class : "_IsNoFormat");
}

class LookUpPictureFormatTest : public testing::TestWithParam<TagCase> {};

TEST_P(LookUpPictureFormatTest, FindsTheFormatTheTagNames) {
  const TPictureFormat* format = LookUpPictureFormat(GetParam().tag);
  if (GetParam().graphic_class == nullptr) {
    EXPECT_EQ(format, nullptr);
  } else {
    // ASSERT, not EXPECT: the next line dereferences the pointer.
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->graphic_class, GetParam().graphic_class);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tags, LookUpPictureFormatTest,
    testing::Values(
        TagCase{"bmp", "TBitmap"}, TagCase{"xpm", "TPixmap"},
        TagCase{"png", "TPortableNetworkGraphic"}, TagCase{"PNG", "TPortableNetworkGraphic"},
        TagCase{".png", "TPortableNetworkGraphic"}, TagCase{".Png", "TPortableNetworkGraphic"},
        TagCase{"pbm", "TPortableAnyMapGraphic"}, TagCase{"pgm", "TPortableAnyMapGraphic"},
        TagCase{"PPM", "TPortableAnyMapGraphic"}, TagCase{"ico", "TIcon"},
        TagCase{"icns", "TIcnsIcon"}, TagCase{"cur", "TCursorImage"}, TagCase{"jpg", "TJpegImage"},
        TagCase{"jpeg", "TJpegImage"}, TagCase{"jpe", "TJpegImage"}, TagCase{".JFIF", "TJpegImage"},
        TagCase{"tif", "TTiffImage"}, TagCase{"tiff", "TTiffImage"}, TagCase{"gif", "TGIFImage"},
        // Tags that name no registered format.
        TagCase{"", nullptr}, TagCase{".", nullptr}, TagCase{"..png", nullptr},
        TagCase{"webp", nullptr}, TagCase{"jp", nullptr}, TagCase{"pn", nullptr},
        TagCase{"bmp;png", nullptr}, TagCase{"pbm;pgm", nullptr}, TagCase{" png", nullptr},
        TagCase{"png ", nullptr}, TagCase{"svg", nullptr}, TagCase{"tga", nullptr}),
    [](const testing::TestParamInfo<TagCase>& info) { return TagCaseName(info.param); });

TEST(RegisteredPictureFormatsTest, TenFormatsInRegistrationOrderWithoutSharedExtensions) {
  const auto formats = RegisteredPictureFormats();
  ASSERT_EQ(formats.size(), 10u);
  EXPECT_EQ(formats.front().graphic_class, "TBitmap");
  EXPECT_EQ(formats.back().graphic_class, "TGIFImage");
  std::set<std::string> extensions;
  for (const TPictureFormat& format : formats) {
    std::string list(format.extensions);
    // With "tif;tiff", end is 3 and then 8, the list's size, and start becomes 9, which ends the
    // loop. The <= lets a trailing semicolon yield an empty extension instead of hiding it.
    for (std::size_t start = 0; start <= list.size();) {
      const std::size_t end = std::min(list.find(';', start), list.size());
      EXPECT_TRUE(extensions.insert(list.substr(start, end - start)).second)
          << list.substr(start, end - start);
      start = end + 1;
    }
  }
  // These are the sixteen extensions that the tag cases above look up in one spelling or another.
  EXPECT_EQ(extensions.size(), 16u);
  // The canonical extension belongs to the format, not to the tag used to find it.
  EXPECT_EQ(LookUpPictureFormat("jpeg")->CanonicalExtension(), "jpg");
}

}  // namespace
}  // namespace dbview
