#include "bank/moodle_xml.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <charconv>
#include <map>

#include "bank/base64.h"
#include "bank/source_text.h"
#include "bank/text_markup.h"

namespace bank {
namespace {

constexpr std::string_view kEmbeddedFilePrefix = "@@PLUGINFILE@@/";

std::string Utf8(const QString& text) {
  return text.toStdString();
}
std::string Utf8(QStringView text) {
  return text.toString().toStdString();
}

TextMarkup MarkupOfFormat(const std::string& format) {
  if (format == "html") return TextMarkup::kHtml;
  if (format == "plain_text" || format == "markdown") return TextMarkup::kPlain;
  return TextMarkup::kHtmlKeepingLineBreaks;  // moodle_auto_format, Moodle's default
}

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

// A text element of the quiz with the files embedded beside it.
struct RichText {
  std::string text;
  int line = 0;
  TextMarkup markup = TextMarkup::kHtmlKeepingLineBreaks;
  std::map<std::string, std::string> files;  // "folder/name" below the file area -> bytes
};

class MoodleXmlReader {
 public:
  MoodleXmlReader(std::string_view text, const std::string& file)
      : xml_(QByteArray(text.data(), static_cast<qsizetype>(text.size()))), file_(file) {}

  ParsedSource Read() {
    if (xml_.readNextStartElement()) {
      if (xml_.name() != u"quiz") {
        throw SourceError(
            file_, Line(),
            "not a Moodle XML quiz: the root element is <" + Utf8(xml_.name()) + ">, not <quiz>");
      }
      while (xml_.readNextStartElement()) {
        if (xml_.name() == u"question") {
          ReadQuestion();
        } else {
          xml_.skipCurrentElement();
        }
      }
    }
    if (xml_.hasError()) throw SourceError(file_, Line(), Utf8(xml_.errorString()));
    return std::move(parsed_);
  }

 private:
  int Line() const { return static_cast<int>(xml_.lineNumber()); }

  void ReadQuestion() {
    SourceQuestion question;
    question.line = Line();
    question.type = Utf8(xml_.attributes().value("type"));
    if (question.type == "category") return xml_.skipCurrentElement();
    RichText question_text;
    std::vector<std::pair<RichText, bool>> answers;  // text, right
    while (xml_.readNextStartElement()) {
      if (xml_.name() == u"name") {
        question.title = PlainTextOf(ReadRichText());
      } else if (xml_.name() == u"questiontext") {
        question_text = ReadRichText();
      } else if (xml_.name() == u"answer" && question.type == kMultipleChoice) {
        const bool right = ReadFraction() > 0;
        answers.emplace_back(ReadRichText(), right);
      } else {
        xml_.skipCurrentElement();
      }
    }
    if (xml_.hasError()) return;
    if (question.type.empty()) question.type = "(no type)";

    MarkedText marked =
        ToPlainText(question_text.text, question_text.markup, question_text.line, file_);
    question.text = std::move(marked.text);
    question.picture = Picture(marked, question_text, question, "the question");
    for (const auto& [text, right] : answers) {
      SourceAnswer answer;
      answer.line = text.line;
      answer.correct = right;
      MarkedText answer_text = ToPlainText(text.text, text.markup, text.line, file_);
      answer.text = std::move(answer_text.text);
      answer.picture = Picture(answer_text, text, question,
                               "answer " + std::to_string(question.answers.size() + 1));
      question.answers.push_back(std::move(answer));
    }
    parsed_.questions.push_back(std::move(question));
  }

  double ReadFraction() {
    const std::string text = Utf8(xml_.attributes().value("fraction"));
    if (text.empty()) return 0;
    double fraction = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), fraction);
    if (error != std::errc() || end != text.data() + text.size()) {
      throw SourceError(file_, Line(), "the answer fraction \"" + text + "\" is not a number");
    }
    return fraction;
  }

  // An element holding <text> and <file> children; other children (feedback) are skipped.
  RichText ReadRichText() {
    RichText rich;
    rich.line = Line();
    rich.markup = MarkupOfFormat(Utf8(xml_.attributes().value("format")));
    while (xml_.readNextStartElement()) {
      if (xml_.name() == u"text") {
        rich.line = Line();
        rich.text = Utf8(xml_.readElementText());
      } else if (xml_.name() == u"file") {
        // The file is referred to by its path below the text's file area and its name.
        std::string folder = Utf8(xml_.attributes().value("path"));
        if (folder.starts_with('/')) folder.erase(0, 1);
        if (!folder.empty() && !folder.ends_with('/')) folder += '/';
        const std::string name = folder + Utf8(xml_.attributes().value("name"));
        const int line = Line();
        std::optional<std::string> bytes = DecodeBase64(Utf8(xml_.readElementText()));
        if (!bytes) {
          throw SourceError(file_, line, "the embedded file \"" + name + "\" is not base64");
        }
        rich.files.emplace(name, std::move(*bytes));
      } else {
        xml_.skipCurrentElement();
      }
    }
    return rich;
  }

  std::string PlainTextOf(const RichText& rich) {
    return ToPlainText(rich.text, TextMarkup::kPlain, rich.line, file_).text;
  }

  std::optional<PictureSource> Picture(const MarkedText& marked, const RichText& owner_text,
                                       const SourceQuestion& question, const std::string& owner) {
    std::optional<PictureSource> picture =
        TakeFirstPicture(marked, question.DisplayName(), owner, parsed_.warnings);
    if (!picture || !picture->name.starts_with(kEmbeddedFilePrefix)) return picture;
    picture->name =
        PercentDecoded(std::string_view(picture->name).substr(kEmbeddedFilePrefix.size()));
    const auto found = owner_text.files.find(picture->name);
    if (found == owner_text.files.end()) {
      throw SourceError(
          file_, picture->line,
          "the picture \"" + picture->name + "\" is not among the files embedded with this text");
    }
    picture->embedded = found->second;
    return picture;
  }

  QXmlStreamReader xml_;
  const std::string& file_;
  ParsedSource parsed_;
};

}  // namespace

ParsedSource ParseMoodleXml(std::string_view text, const std::string& file) {
  return MoodleXmlReader(text, file).Read();
}

}  // namespace bank
