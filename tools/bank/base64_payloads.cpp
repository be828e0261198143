// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/base64_payloads.h"

#include <optional>

#include "bank/base64.h"

namespace bank {
namespace {

// Finds base64 contents by going from one '<' to the next, without building an XML tree.
// StepOverMarkup returns where to go on, or nothing, which ends the scan. For a payload element it
// hands over to ExtractContent, which decodes the content and puts a numbered marker in its place.
// copied_ separates the input already carried into the new document from the rest, which Scan
// appends last.
constexpr std::string_view kPayloadElements[] = {"file", "image_base64"};

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.' || c == ':';
}

bool IsXmlBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// An '=' passes anywhere, as DecodeBase64 judges the padding, and empty text passes too.
bool IsBase64Text(std::string_view text) {
  for (char c : text) {
    const bool base64 = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '+' || c == '/' || c == '=';
    if (!base64 && !IsXmlBlank(c)) return false;
  }
  return true;
}

// The position after the '>' that ends the tag whose name ends at pos, or nothing.
std::optional<std::size_t> EndOfTag(std::string_view xml, std::size_t pos) {
  // Holds the open quote character, so the '>' in a="x>y" does not end the tag.
  char quote = 0;
  for (; pos < xml.size(); ++pos) {
    const char c = xml[pos];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return pos + 1;
    }
  }
  return std::nullopt;
}

// True when xml holds "</name" then blanks and '>' at pos.
bool IsEndTag(std::string_view xml, std::size_t pos, std::string_view name) {
  // The first test guards the second: substr throws when its start lies past the end.
  if (xml.substr(pos, 2) != "</" || xml.substr(pos + 2, name.size()) != name) return false;
  pos += 2 + name.size();
  while (pos < xml.size() && IsXmlBlank(xml[pos])) ++pos;
  // Rejects a longer name, such as "</files>" when the name is "file".
  return pos < xml.size() && xml[pos] == '>';
}

class PayloadScanner {
 public:
  explicit PayloadScanner(std::string_view xml) : xml_(xml) {}

  ExtractedPayloads Scan() {
    std::size_t pos = 0;
    while ((pos = xml_.find('<', pos)) != std::string_view::npos) {
      const std::optional<std::size_t> next = StepOverMarkup(pos);
      if (!next) break;
      pos = *next;
    }
    // Also runs after a scan that stopped early, so the unscanned rest is kept unchanged.
    if (!extracted_.payloads.empty()) extracted_.document.append(xml_.substr(copied_));
    return std::move(extracted_);
  }

 private:
  // The position after the markup that starts at pos; nothing where the scan stops.
  std::optional<std::size_t> StepOverMarkup(std::size_t pos) {
    const std::string_view rest = xml_.substr(pos);
    // Searching from behind the opening keeps the dashes of "<!--" from counting as part of the
    // end marker.
    if (rest.starts_with("<!--")) return After("-->", pos + 4);
    if (rest.starts_with("<![CDATA[")) return After("]]>", pos + 9);
    if (rest.starts_with("<?")) return After("?>", pos + 2);
    // Must come after the comment and CDATA tests, since those begin with "<!" as well.
    if (rest.starts_with("<!")) return std::nullopt;  // a document type declaration
    if (rest.starts_with("</")) return After(">", pos + 2);
    std::size_t name_end = pos + 1;
    while (name_end < xml_.size() && IsNameChar(xml_[name_end])) ++name_end;
    const std::string_view name = xml_.substr(pos + 1, name_end - pos - 1);
    const std::optional<std::size_t> content = EndOfTag(xml_, name_end);
    if (!content) return std::nullopt;
    if (xml_[*content - 2] != '/') {
      for (std::string_view payload_element : kPayloadElements) {
        if (name == payload_element) return ExtractContent(name, *content);
      }
    }
    return content;
  }

  std::optional<std::size_t> After(std::string_view end_marker, std::size_t from) const {
    const std::size_t found = xml_.find(end_marker, from);
    if (found == std::string_view::npos) return std::nullopt;
    return found + end_marker.size();
  }

  // The content of a payload element from `begin` up to its end tag.
  std::optional<std::size_t> ExtractContent(std::string_view name, std::size_t begin) {
    const std::size_t end = xml_.find('<', begin);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view content = xml_.substr(begin, end - begin);
    // Returning end without touching copied_ leaves the element as it was, and the scan goes on at
    // the '<' found.
    if (!IsEndTag(xml_, end, name) || !IsBase64Text(content)) return end;
    std::optional<std::string> bytes = DecodeBase64(content);
    if (!bytes) return end;  // the XML reader reports it
    // Nothing is written until the decoding has succeeded. The piece appended ends with the start
    // tag.
    extracted_.document.append(xml_.substr(copied_, begin - copied_));
    extracted_.document += kPayloadMarker;
    // The size before the push is the index of the new payload, so the first marker is "#0".
    extracted_.document += std::to_string(extracted_.payloads.size());
    for (char c : content) {
      if (c == '\n' || c == '\r') extracted_.document += c;
    }
    // The end tag is not copied yet; it goes along with the next piece.
    copied_ = end;
    extracted_.payloads.push_back(std::move(*bytes));
    return end;
  }

  // Only a view, so the text must outlive the scanner.
  std::string_view xml_;
  std::size_t copied_ = 0;  // the bytes of xml_ before this are in the document
  ExtractedPayloads extracted_;
};

}  // namespace

ExtractedPayloads ExtractBase64Payloads(std::string_view xml) {
  return PayloadScanner(xml).Scan();
}

}  // namespace bank
