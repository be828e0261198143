// SPDX-License-Identifier: GPL-3.0-or-later
// The base64 contents of the <file> and <image_base64> elements of a Moodle XML file, decoded
// straight from the file's bytes so that a large picture is never held as XML text as well.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bank {

// Stands in the document for the content of the payload of that number: "#0", "#1" ...
inline constexpr char kPayloadMarker = '#';

struct ExtractedPayloads {
  // The XML with the content of each extracted element replaced by its marker and the line
  // ends it held (so that line numbers stay); empty when nothing was extracted.
  std::string document;
  std::vector<std::string> payloads;  // the decoded bytes, in document order
};

// Finds the elements by a scan of the markup (comments, CDATA sections, processing
// instructions and quoted attribute values are stepped over) and extracts those whose content
// is nothing but base64 and blanks. The scan stops at a document type declaration, and an
// element it is not sure of is left in the document for the XML reader.
ExtractedPayloads ExtractBase64Payloads(std::string_view xml);

}  // namespace bank
