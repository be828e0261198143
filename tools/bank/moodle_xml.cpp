// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/moodle_xml.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <charconv>
#include <map>
#include <memory>

#include "bank/base64.h"
#include "bank/base64_payloads.h"
#include "bank/encoding.h"
#include "bank/source_text.h"
#include "bank/text_markup.h"
#include "formats/text.h"

namespace bank {
namespace {

// Reads a Moodle XML quiz in one forward pass and turns its questions into plain-text questions
// with pictures. ParseMoodleXml checks the encoding and runs a MoodleXmlReader, which first takes
// the base64 payloads out of the text and gives the rest to Qt's stream reader. ReadQuestion
// collects a question's elements in whatever order they come, and FinishQuestion converts them and
// matches pictures with files once all are known. A bad fraction or bad base64 is kept in the
// question's `error` and drops that question alone, while malformed XML ends the whole reading
// with SourceError.
constexpr std::string_view kEmbeddedFilePrefix = "@@PLUGINFILE@@/";
constexpr char kTrueFalse[] = "truefalse";

std::string Utf8(const QString& text) {
  return text.toStdString();
}
std::string Utf8(QStringView text) {
  return text.toString().toStdString();
}

// The match is exact. A missing format attribute arrives as an empty string and takes the last
// return.
TextMarkup MarkupOfFormat(const std::string& format) {
  if (format == "html") return TextMarkup::kHtml;
  if (format == "plain_text" || format == "markdown") return TextMarkup::kPlain;
  return TextMarkup::kHtmlKeepingLineBreaks;  // moodle_auto_format, Moodle's default
}

// Returns -1 for a character that is no hex digit, so that the caller can test both digits before
// it decodes.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Moodle writes embedded file names into src URL-encoded ("two%20words.png").
std::string PercentDecoded(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must be there and valid, else the percent sign stays as it is: "100%" is
    // unchanged. In "two%20words.png", 2 * 16 + 0 = 32 gives the blank.
    if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
        HexDigit(text[i + 2]) >= 0) {
      decoded += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

// The encoding named by the XML declaration (<?xml version="1.0" encoding="..."?>), lower
// case; empty when there is none.
std::string DeclaredEncoding(std::string_view xml) {
  xml = WithoutByteOrderMark(xml);
  if (!xml.starts_with("<?xml")) return {};
  // Without a closing "?>" find returns npos, and the whole rest of the text is searched.
  const std::string_view declaration = xml.substr(0, xml.find("?>"));
  const std::size_t attribute = declaration.find("encoding");
  if (attribute == std::string_view::npos) return {};
  const std::size_t open = declaration.find_first_of("\"'", attribute);
  if (open == std::string_view::npos) return {};
  // The value ends at the same kind of quote that opened it, since XML allows both kinds.
  const std::size_t close = declaration.find(declaration[open], open + 1);
  if (close == std::string_view::npos) return {};
  return formats::AsciiLower(declaration.substr(open + 1, close - open - 1));
}

// A text element of the quiz with the files embedded beside it.
struct RichText {
  std::string text;
  // The line of the <text> child, or of the element around it when it has no such child.
  int line = 0;
  TextMarkup markup = TextMarkup::kHtmlKeepingLineBreaks;
  std::map<std::string, std::string> files;  // "folder/name" below the file area -> bytes
};

// A question as its elements are read; `error` holds the first problem, which leaves it out.
struct QuestionElements {
  SourceQuestion question;
  RichText text;
  std::vector<std::pair<RichText, double>> answers;  // text, weight in percent
  std::optional<PictureSource> image;                // Moodle 1.9 <image>, <image_base64>
  std::optional<SourceWarning> error;
};

// Good for one Read(), which moves the result out. It keeps a reference to the file name and may
// read the caller's text in place, so both must outlive it.
class MoodleXmlReader {
 public:
  MoodleXmlReader(std::string_view text, const std::string& file, XmlEncoding encoding)
      : extracted_(ExtractBase64Payloads(text)), file_(file) {
    // With nothing extracted, the caller's own text is read.
    const std::string_view document = extracted_.payloads.empty() ? text : extracted_.document;
    if (encoding == XmlEncoding::kUtf8) {
      // Already converted: the declaration's encoding no longer holds.
      xml_.addData(QString::fromUtf8(document.data(), static_cast<qsizetype>(document.size())));
      return;
    }
    // Read through a device, so that the reader decodes the bytes a piece at a time.
    bytes_ = QByteArray::fromRawData(document.data(), static_cast<qsizetype>(document.size()));
    device_ = std::make_unique<QBuffer>(&bytes_);
    device_->open(QIODevice::ReadOnly);
    xml_.setDevice(device_.get());
  }

  ParsedSource Read() {
    if (ReadRootElement()) {
      // readNextStartElement returns false at the parent's end tag, so each branch must consume
      // its element to the end; otherwise the loop would step into the element's children or stop
      // too early.
      while (xml_.readNextStartElement()) {
        if (xml_.name() == u"question") {
          ReadQuestion();
        } else {
          xml_.skipCurrentElement();
        }
      }
    }
    // Malformed XML merely makes the loops above stop. Without this check the questions read up to
    // that point would pass for the whole file.
    if (xml_.hasError()) throw SourceError(file_, Line(), Utf8(xml_.errorString()));
    return std::move(parsed_);
  }

 private:
  int Line() const { return static_cast<int>(xml_.lineNumber()); }

  // Steps to the root element, refusing entity declarations: a quiz never has them, and
  // expanding them ("billion laughs") or fetching external ones is not for a question file.
  bool ReadRootElement() {
    while (!xml_.atEnd()) {
      xml_.readNext();
      // The document type comes before the root element, so the refusal happens before any
      // question is read.
      if (xml_.isDTD() && !xml_.entityDeclarations().isEmpty()) {
        throw SourceError(file_, Line(),
                          "the document type declares entities (<!ENTITY ...>); a Moodle XML "
                          "quiz has none, and they are not read");
      }
      if (!xml_.isStartElement()) continue;
      if (xml_.name() != u"quiz") {
        throw SourceError(
            file_, Line(),
            "not a Moodle XML quiz: the root element is <" + Utf8(xml_.name()) + ">, not <quiz>");
      }
      return true;
    }
    return false;
  }

  void ReadQuestion() {
    QuestionElements elements;
    SourceQuestion& question = elements.question;
    question.line = Line();
    question.type = Utf8(xml_.attributes().value("type"));
    if (question.type == "category") return xml_.skipCurrentElement();
    // Answers of other question types are skipped, so their fractions and files cannot cause
    // errors; the caller gets such a question with its type and no answers.
    const bool has_answers = question.type == kMultipleChoice || question.type == kTrueFalse;
    while (xml_.readNextStartElement()) {
      if (xml_.name() == u"name") {
        question.title = PlainTextOf(ReadRichText(elements));
      } else if (xml_.name() == u"questiontext") {
        elements.text = ReadRichText(elements);
      } else if (xml_.name() == u"single") {
        const std::string single = formats::AsciiLower(Utf8(xml_.readElementText()));
        // Anything but "false" or "0" means one right answer, an empty element included.
        question.single = single != "false" && single != "0";
      } else if (xml_.name() == u"answer" && has_answers) {
        // Read first, because the attributes belong to the current start tag and ReadRichText
        // moves the reader past it.
        const double weight = ReadFraction(elements);
        elements.answers.emplace_back(ReadRichText(elements), weight);
      } else if (xml_.name() == u"image") {
        ImageOf(elements).name = Utf8(xml_.readElementText().trimmed());
      } else if (xml_.name() == u"image_base64") {
        // Taken before the content is read, which leaves the reader at the end tag, possibly many
        // lines further down.
        const int line = Line();
        std::optional<std::string> bytes = ReadBase64(elements, "the picture <image_base64>");
        if (bytes) ImageOf(elements).embedded = std::move(*bytes);
        ImageOf(elements).line = line;
      } else {
        xml_.skipCurrentElement();
      }
    }
    // A question cut off by malformed XML is dropped here; Read() then reports the XML error for
    // the file.
    if (xml_.hasError()) return;
    if (question.type.empty()) question.type = "(no type)";
    try {
      // A question that already has an error is left out anyway, so its texts are not converted.
      if (!elements.error) FinishQuestion(elements);
    } catch (const SourceError& error) {
      // A text that cannot be converted costs only this question: the exception becomes its error
      // and the reading goes on.
      elements.error = SourceWarning{error.Line(), error.Message()};
    }
    if (elements.error) {
      parsed_.errors.push_back(*elements.error);
      return;
    }
    MarkCorrectAnswers(question, parsed_.warnings);
    parsed_.questions.push_back(std::move(question));
  }

  PictureSource& ImageOf(QuestionElements& elements) {
    // <image> and <image_base64> may come in either order; the first one creates the picture and
    // the other completes it.
    if (!elements.image) elements.image = PictureSource{{}, std::nullopt, Line()};
    return *elements.image;
  }

  void FinishQuestion(QuestionElements& elements) {
    SourceQuestion& question = elements.question;
    MarkedText marked =
        ToPlainText(elements.text.text, elements.text.markup, elements.text.line, file_);
    question.text = std::move(marked.text);
    question.picture = Picture(marked, elements.text, question, "the question");
    // A picture found in the question's text wins over the separate <image>, which is then dropped
    // with a warning.
    if (elements.image) {
      if (question.picture) {
        parsed_.warnings.push_back(
            {elements.image->line, "question \"" + question.DisplayName() +
                                       "\": the question has more than one picture; only the "
                                       "first is kept"});
      } else {
        question.picture = std::move(elements.image);
      }
    }
    for (auto& [text, weight] : elements.answers) {
      SourceAnswer answer;
      answer.line = text.line;
      answer.weight = weight;
      MarkedText answer_text = ToPlainText(text.text, text.markup, text.line, file_);
      answer.text = std::move(answer_text.text);
      // The answer is not in the list yet, so size() + 1 is its number counted from 1: the first
      // is "answer 1".
      answer.picture = Picture(answer_text, text, question,
                               "answer " + std::to_string(question.answers.size() + 1));
      question.answers.push_back(std::move(answer));
    }
    // Last, because it rewrites the answers gathered above and replaces the type that this test
    // looks at.
    if (question.type == kTrueFalse) NameTrueFalseAnswers(question);
  }

  // A true/false question becomes a multiple-choice one with one right answer. Moodle writes
  // the answers as "true" and "false"; any other wording is kept.
  static void NameTrueFalseAnswers(SourceQuestion& question) {
    question.type = kMultipleChoice;
    question.single = true;
    for (SourceAnswer& answer : question.answers) {
      // Case does not matter: "TRUE" becomes "True", while "Yes" stays "Yes".
      const std::string word = formats::AsciiLower(answer.text);
      if (word == "true") answer.text = "True";
      if (word == "false") answer.text = "False";
    }
  }

  double ReadFraction(QuestionElements& elements) {
    const std::string text = Utf8(xml_.attributes().value("fraction"));
    // An answer without a fraction weighs nothing.
    if (text.empty()) return 0;
    double fraction = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), fraction);
    // The number must fill the whole attribute. from_chars stops at the percent sign of "50%", so
    // that is refused; "33.33333" is read to its end. A leading plus sign or blank is refused too.
    if (error != std::errc() || end != text.data() + text.size()) {
      Fail(elements, "the answer fraction \"" + text + "\" is not a number");
    }
    return fraction;
  }

  void Fail(QuestionElements& elements, const std::string& message) {
    // Keeps the first problem of a question; later ones are not recorded.
    if (!elements.error) elements.error = SourceWarning{Line(), message};
  }

  // The bytes of a <file> or <image_base64> element: its payload when it was extracted, else
  // its text decoded.
  std::optional<std::string> ReadBase64(QuestionElements& elements, const std::string& what) {
    const int line = Line();
    const std::string text = Utf8(xml_.readElementText().trimmed());
    // An extracted payload leaves the marker and its index in the element: the marker followed by
    // 2 stands for payloads[2]. If the rest is no number or the index is out of range, the text
    // goes to DecodeBase64 like any other.
    if (text.size() > 1 && text[0] == kPayloadMarker) {
      std::size_t number = 0;
      const auto [end, error] = std::from_chars(text.data() + 1, text.data() + text.size(), number);
      if (error == std::errc() && end == text.data() + text.size() &&
          number < extracted_.payloads.size()) {
        // Moved, not copied, since pictures can be large; the entry is left without its bytes, so
        // an index serves one element.
        return std::move(extracted_.payloads[number]);
      }
    }
    std::optional<std::string> bytes = DecodeBase64(text);
    if (!bytes && !elements.error) elements.error = SourceWarning{line, what + " is not base64"};
    return bytes;
  }

  // An element holding <text> and <file> children; other children (feedback) are skipped.
  RichText ReadRichText(QuestionElements& elements) {
    RichText rich;
    rich.line = Line();
    rich.markup = MarkupOfFormat(Utf8(xml_.attributes().value("format")));
    while (xml_.readNextStartElement()) {
      if (xml_.name() == u"text") {
        // Replaces the outer element's line, so that messages point at the text itself. It is read
        // before readElementText moves on.
        rich.line = Line();
        rich.text = Utf8(xml_.readElementText());
      } else if (xml_.name() == u"file") {
        // The file is referred to by its path below the text's file area and its name.
        std::string folder = Utf8(xml_.attributes().value("path"));
        // Makes names match what follows the prefix in src: the path "/" with "map.png" gives
        // "map.png", and "/maps" gives "maps/map.png".
        if (folder.starts_with('/')) folder.erase(0, 1);
        if (!folder.empty() && !folder.ends_with('/')) folder += '/';
        const std::string name = folder + Utf8(xml_.attributes().value("name"));
        std::optional<std::string> bytes =
            ReadBase64(elements, "the embedded file \"" + name + "\"");
        // Of two files with the same name the first is kept. Bytes that failed to decode have
        // already set the question's error.
        if (bytes) rich.files.emplace(name, std::move(*bytes));
      } else {
        xml_.skipCurrentElement();
      }
    }
    return rich;
  }

  std::string PlainTextOf(const RichText& rich) {
    // Titles are treated as plain text, whatever format their element declares.
    return ToPlainText(rich.text, TextMarkup::kPlain, rich.line, file_).text;
  }

  // The first picture of a text. One named "@@PLUGINFILE@@/..." is the embedded file of that
  // name; when the text does not carry it, the name is kept for the caller to leave it out.
  std::optional<PictureSource> Picture(const MarkedText& marked, RichText& owner_text,
                                       const SourceQuestion& question, const std::string& owner) {
    std::optional<PictureSource> picture =
        TakePictureAndWarnings(marked, question.DisplayName(), owner, parsed_.warnings);
    // Any other name is a path for the caller to resolve and is returned as it stands.
    if (!picture || !picture->name.starts_with(kEmbeddedFilePrefix)) return picture;
    const std::string name =
        PercentDecoded(std::string_view(picture->name).substr(kEmbeddedFilePrefix.size()));
    // The files are stored under plain names, so the name is decoded before the search:
    // "@@PLUGINFILE@@/two%20words.png" finds "two words.png".
    const auto found = owner_text.files.find(name);
    if (found == owner_text.files.end()) return picture;
    picture->name = name;
    // The bytes change owner without a copy, and the emptied entry is removed so that it cannot be
    // found again.
    picture->embedded = std::move(found->second);
    owner_text.files.erase(found);
    return picture;
  }

  ExtractedPayloads extracted_;
  // Shares the memory of the document and owns none; stays empty for text that is already
  // converted.
  QByteArray bytes_;
  // Reads bytes_ and is read by xml_. Members are destroyed in reverse order, so the reader goes
  // first, then the device, then the bytes.
  std::unique_ptr<QBuffer> device_;
  QXmlStreamReader xml_;
  const std::string& file_;
  ParsedSource parsed_;
};

}  // namespace

ParsedSource ParseMoodleXml(std::string_view text, const std::string& file, XmlEncoding encoding) {
  if (encoding == XmlEncoding::kAsDeclared) {
    const std::string declared = DeclaredEncoding(text);
    // Only a document that is UTF-8 by declaration or by default is checked here; for other
    // encodings the decoding is left to Qt's reader.
    if (declared.empty() || declared == "utf-8" || declared == "utf8") RequireUtf8(text, file);
  }
  return MoodleXmlReader(text, file, encoding).Read();
}

}  // namespace bank
