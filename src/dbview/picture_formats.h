// SPDX-License-Identifier: GPL-3.0-or-later
// The registered picture formats: the graphic classes that can decode a picture value, each with
// the file extensions that name it in a value's extension tag.
#pragma once

#include <span>
#include <string_view>

namespace dbview {

struct TPictureFormat {
  std::string_view graphic_class;  // e.g. "TPortableNetworkGraphic"
  std::string_view description;    // e.g. "Portable Network Graphic"
  std::string_view extensions;     // lower case, items separated by ';' ("jpg;jpeg;jpe;jfif")
  const char* reader_format;       // the Qt image reader that decodes it ("png")

  // The canonical tag of the format: the first item of its extension list.
  std::string_view CanonicalExtension() const;
  // True when `extension` (already lower case, without a leading '.') is one whole item of the
  // extension list.
  bool ListsExtension(std::string_view extension) const;
};

// The formats in the order they are registered. No extension appears in two rows.
std::span<const TPictureFormat> RegisteredPictureFormats();

// The format an extension tag names, or nullptr. The tag may carry one leading '.' and any letter
// case; blanks, several extensions or part of one find nothing. The list is searched from the
// last registered format to the first.
const TPictureFormat* LookUpPictureFormat(std::string_view tag);

}  // namespace dbview
