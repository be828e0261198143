// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/build_command.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>

#include "bank/encoding.h"
#include "bank/file_bytes.h"
#include "bank/output_file.h"
#include "bankwriter/bank_writer.h"
#include "dbview/picture_formats.h"
#include "dbview/picture_value.h"
#include "formats/text.h"
#include "platform/local_time.h"

namespace bank {
namespace {

// Turns question sources into a bank: a table file and the memo file beside it. RunBuild checks
// the output paths, lets a BankBuilder read each source, and writes only when no error was
// counted. Within the builder, AddSource parses a file, AddQuestion turns each question into a
// record, and PictureValue loads and checks its pictures. A picture problem travels as a
// QuestionProblem to AddQuestion, where Refuse makes it an error or, with --skip-unsupported, a
// warning and a skipped question.
constexpr std::size_t kBankAnswers = 4;  // answer slots of a bank question
// Memo block offsets are 31-bit numbers, so the memo file must stay below 2 GB.
constexpr std::size_t kMaxMemoFileSize = 0x7FFFFFFF;

// Bank texts keep the CR LF line ends of the program's other text files.
std::string WithCrLf(std::string_view text) {
  // Expects bare LF line ends: "a\nb" becomes "a\r\nb".
  std::string converted;
  for (char c : text) {
    if (c == '\n') converted += '\r';
    converted += c;
  }
  return converted;
}

// "bmp, xpm, png, pbm, pgm, ppm, ..." in the order the program registers them.
std::string ProgramPictureExtensions() {
  std::string list;
  for (const dbview::TPictureFormat& format : dbview::RegisteredPictureFormats()) {
    if (!list.empty()) list += ", ";
    // One format may list several extensions separated by semicolons, and each becomes an entry of
    // its own.
    for (char c : format.extensions) list += c == ';' ? std::string(", ") : std::string(1, c);
  }
  return list;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         formats::EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

// http://, https://, ftp:// or a scheme-relative //host/...
bool IsWebAddress(std::string_view name) {
  return name.starts_with("//") || StartsWithNoCase(name, "http://") ||
         StartsWithNoCase(name, "https://") || StartsWithNoCase(name, "ftp://");
}

// The folder a source's relative picture paths start from.
std::filesystem::path FolderOf(const std::filesystem::path& source) {
  // A bare file name such as "quiz.txt" has an empty parent path, which would not name a folder.
  return source.has_parent_path() ? source.parent_path() : std::filesystem::path(".");
}

// The path with every symbolic link and . or .. resolved, as far as it exists.
std::filesystem::path Resolved(const std::filesystem::path& path) {
  // This overload reports failure through error and does not throw; the fallback then tidies the
  // path by its text alone, without following links.
  std::error_code error;
  std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
  return error ? std::filesystem::absolute(path).lexically_normal() : resolved;
}

// REQUIRES: both paths resolved.
bool LiesIn(const std::filesystem::path& path, const std::filesystem::path& folder) {
  // Compares whole path components, not characters, so /a/bc does not lie in /a/b. A folder also
  // lies in itself.
  const auto [folder_end, path_end] =
      std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return folder_end == folder.end();
}

// A question that cannot go into the bank as it is: refused, or skipped with
// --skip-unsupported.
struct QuestionProblem {
  int line;
  std::string message;
};

// Collects the records and the counts over all sources. Questions refused or skipped never reach
// questions_, and messages go to err_ as they arise.
class BankBuilder {
 public:
  BankBuilder(const BuildOptions& options, std::ostream& err) : options_(options), err_(err) {}

  void AddSource(const std::filesystem::path& source) {
    const std::string file = source.string();
    try {
      std::string text = ReadFileBytes(source);
      // Once the text is converted, the encoding an XML source declares no longer fits it, so
      // ParseSource is told below that it is UTF-8.
      if (options_.encoding) text = ConvertToUtf8(text, *options_.encoding, file);
      const std::optional<SourceFormat> format = FormatOf(source, text);
      // FormatOf has already reported the error.
      if (!format) return;
      ParsedSource parsed = ParseSource(
          *format, text, file, options_.encoding ? XmlEncoding::kUtf8 : XmlEncoding::kAsDeclared);
      // Assigning a new string is meant to give the memory back, which clear() need not do.
      text = std::string();  // a large source need not stay beside its pictures
      // Questions the parser gave up on count as read too: 9 parsed and 1 in error make 10.
      read_ += static_cast<int>(parsed.questions.size() + parsed.errors.size());
      for (const SourceWarning& warning : parsed.warnings) {
        Warning(file, warning.line, warning.message);
      }
      for (const SourceWarning& error : parsed.errors) {
        Refuse(file, error.line, error.message, "");
      }
      for (SourceQuestion& question : parsed.questions) {
        AddQuestion(std::move(question), file, FolderOf(source));
      }
    } catch (const SourceError& error) {
      // Ends this source only; RunBuild still goes on to the next one. It counts as an error even
      // with --skip-unsupported.
      Error(error.File(), error.Line(), error.Message());
    }
  }

  int Errors() const { return errors_; }
  int Warnings() const { return warnings_; }
  int Pictures() const { return pictures_; }
  int Read() const { return read_; }
  int Skipped() const { return skipped_; }
  // Not const, so that RunBuild can move the records out.
  std::vector<bankwriter::Question>& Questions() { return questions_; }

  // Any error counted here keeps the bank from being written.
  void Error(const std::string& file, int line, const std::string& message) {
    err_ << Located(file, line, "error: " + message) << '\n';
    ++errors_;
  }

 private:
  void Warning(const std::string& file, int line, const std::string& message) {
    err_ << Located(file, line, "warning: " + message) << '\n';
    ++warnings_;
  }

  // The format named on the command line, else by the extension, else by the content.
  std::optional<SourceFormat> FormatOf(const std::filesystem::path& source, std::string_view text) {
    // A format given on the command line applies to every source, whatever its extension.
    if (options_.format) return options_.format;
    if (const auto by_extension = SourceFormatOfPath(source)) return by_extension;
    const std::string file = source.string();
    const std::optional<RecognisedFormat> recognised = SourceFormatOfText(text);
    if (!recognised) {
      Error(file, 0,
            "cannot tell the question format: neither the extension \"" +
                source.extension().string() +
                "\" nor the text says; name it with --format gift, --format moodle or --format "
                "aiken");
      return std::nullopt;
    }
    if (!recognised->doubt.empty()) {
      Warning(file, 0,
              "read as " + std::string(SourceFormatTitle(recognised->format)) + ", as it has " +
                  recognised->doubt + "; name the format with --format if it is another");
    }
    return recognised->format;
  }

  // A question the bank cannot hold is an error, or with --skip-unsupported a warning.
  void Refuse(const std::string& file, int line, const std::string& message,
              std::string_view hint = " (--skip-unsupported skips such questions)") {
    // A skipped question counts as a warning and as skipped, but not as an error, so the bank can
    // still be written.
    if (options_.skip_unsupported) {
      Warning(file, line, message + "; skipped");
      ++skipped_;
    } else {
      Error(file, line, message + std::string(hint));
    }
  }

  void AddQuestion(SourceQuestion&& question, const std::string& file,
                   const std::filesystem::path& folder) {
    // Taken first, so that each message below can name the question.
    const std::string name = "question \"" + question.DisplayName() + "\"";
    if (question.type != kMultipleChoice) {
      return Refuse(
          file, question.line,
          name + " is of type " + question.type + "; a bank holds multiple-choice questions only");
    }
    const std::size_t answer_count = question.answers.size();
    if (answer_count > kBankAnswers) {
      return Refuse(file, question.line,
                    name + " has " + std::to_string(answer_count) +
                        " answers; a bank question has at most four");
    }
    bool any_correct = false;
    for (const SourceAnswer& answer : question.answers) any_correct |= answer.correct;
    // Only a warning: the question still goes into the bank.
    if (!any_correct) Warning(file, question.line, name + " has no correct answer");

    const SourceContext context{file, folder};
    bankwriter::Question record;
    // Counted locally and added to pictures_ at the end, so a question refused at its third
    // picture does not leave two behind in the total.
    int pictures = 0;
    try {
      record.text = WithCrLf(question.text);
      // Slot 0 holds the question's picture and slot i + 1 that of answer i. The value has to
      // exist before the description is chosen, as Description looks at it.
      record.images[0] = PictureValue(question.picture, context, pictures);
      record.descriptions[0] = Description(question.picture, record.images[0]);
      // Runs over all four slots: with three answers, the last gets empty text, false and no
      // picture.
      for (std::size_t i = 0; i < kBankAnswers; ++i) {
        const bool present = i < answer_count;
        record.answers[i] = present ? WithCrLf(question.answers[i].text) : std::string();
        record.correct[i] = present && question.answers[i].correct;
        if (present) {
          record.images[i + 1] = PictureValue(question.answers[i].picture, context, pictures);
          record.descriptions[i + 1] =
              Description(question.answers[i].picture, record.images[i + 1]);
        }
      }
    } catch (const QuestionProblem& problem) {
      return Refuse(file, problem.line, name + ": " + problem.message, "");
    }
    pictures_ += pictures;
    questions_.push_back(std::move(record));
  }

  // The description of a picture that went into the bank, when its source gives one.
  static std::optional<std::string> Description(const std::optional<PictureSource>& picture,
                                                const std::optional<std::string>& value) {
    // A picture left out with a warning has no value, so its description is dropped as well.
    if (!picture || !value || !picture->description || picture->description->empty())
      return std::nullopt;
    return picture->description;
  }

  // Holds references only and is good for the duration of one AddQuestion call.
  struct SourceContext {
    const std::string& file;
    const std::filesystem::path& folder;  // relative picture paths start here
  };

  // The picture value (tag length, tag, file bytes) of a picture the program can show; nothing
  // when there is none or it is left out with a warning. Throws QuestionProblem when the
  // picture cannot be used. The embedded bytes are released once they are in the value.
  std::optional<std::string> PictureValue(std::optional<PictureSource>& picture,
                                          const SourceContext& context, int& pictures) {
    if (!picture) return std::nullopt;
    const std::string quoted = "picture \"" + picture->name + "\"";
    // A picture whose bytes came with the source is used whatever its name looks like.
    if (!picture->embedded &&
        (picture->name.starts_with("@@PLUGINFILE@@/") || IsWebAddress(picture->name))) {
      Warning(context.file, picture->line,
              quoted +
                  (IsWebAddress(picture->name)
                       ? " is on the web"
                       : " is a file kept by Moodle that the source does not carry") +
                  "; it is left out (save it beside the source and name it by its path there)");
      return std::nullopt;
    }
    // The extension, lower-cased and without its dot, serves as both the format key and the stored
    // tag: "Map.PNG" gives "png".
    std::string tag =
        formats::AsciiLower(std::filesystem::path(picture->name).extension().string());
    if (!tag.empty()) tag.erase(0, 1);
    const dbview::TPictureFormat* format = dbview::LookUpPictureFormat(tag);
    if (format == nullptr) {
      throw QuestionProblem{picture->line, quoted +
                                               ": the program shows only pictures of the "
                                               "formats " +
                                               ProgramPictureExtensions() +
                                               (tag.empty() ? "" : ", not " + tag)};
    }
    // File bytes go into the same field as embedded ones, so the steps below treat both alike.
    if (!picture->embedded) picture->embedded = PictureFileBytes(*picture, context);
    try {
      // The decoded picture is not kept; the call matters only because it throws for bytes that
      // cannot be shown.
      dbview::DecodePicture(
          *format, std::as_bytes(std::span(picture->embedded->data(), picture->embedded->size())));
    } catch (const std::exception& error) {
      throw QuestionProblem{picture->line, quoted + ": the program cannot show it as " +
                                               std::string(format->description) + ": " +
                                               error.what()};
    }
    std::string value = bankwriter::PictureValue(tag, *picture->embedded);
    picture->embedded.reset();
    // Reached only by a picture that passed every check.
    ++pictures;
    return value;
  }

  // The bytes of a picture file named by a source: a path relative to the source's folder (or,
  // when not found there, to the --pictures folder) that must not lead out of those folders.
  std::string PictureFileBytes(const PictureSource& picture, const SourceContext& context) {
    const std::string quoted = "picture \"" + picture.name + "\"";
    // The source's folder comes first, and the message below relies on that order.
    std::vector<std::filesystem::path> folders = {Resolved(context.folder)};
    if (options_.pictures) folders.push_back(Resolved(*options_.pictures));
    // An absolute picture name replaces the folder in this join, so the folder test below applies
    // to it as well.
    std::filesystem::path path = Resolved(context.folder / picture.name);
    // The --pictures folder is tried only when the source's folder lacks the file. If neither has
    // it, path keeps pointing into the source's folder, which is the place the "no such file"
    // message names.
    if (options_.pictures && !std::filesystem::exists(path)) {
      const std::filesystem::path in_pictures = Resolved(*options_.pictures / picture.name);
      if (std::filesystem::exists(in_pictures)) path = in_pictures;
    }
    // Tested on resolved paths, so a name with ".." or a symbolic link is judged by where it
    // leads. Lying in either folder is enough.
    const bool inside = std::any_of(folders.begin(), folders.end(),
                                    [&](const auto& folder) { return LiesIn(path, folder); });
    if (!inside) {
      throw QuestionProblem{
          picture.line, quoted + " lies outside the folder of its source (" + folders[0].string() +
                            (options_.pictures ? " or " + folders[1].string() : std::string()) +
                            "); a source's pictures must lie in its folder or below, or in the "
                            "folder given with --pictures"};
    }
    if (!std::filesystem::exists(path)) {
      throw QuestionProblem{picture.line,
                            quoted + ": no such file (looked for " + path.string() + ")"};
    }
    try {
      // A read failure is turned into a QuestionProblem so that it costs one question; as a
      // SourceError it would reach AddSource and end the whole source.
      return ReadFileBytes(path);
    } catch (const SourceError& error) {
      throw QuestionProblem{picture.line, quoted + ": " + error.what()};
    }
  }

  // Must outlive the builder, as only a reference is kept.
  const BuildOptions& options_;
  std::ostream& err_;
  std::vector<bankwriter::Question> questions_;
  int errors_ = 0;
  int warnings_ = 0;
  int pictures_ = 0;
  int read_ = 0;
  int skipped_ = 0;
};

// Today's date, or the day SOURCE_DATE_EPOCH names: a package build gives the sample bank the
// date of its changelog entry, and two builds of the same sources the same bytes.
bankwriter::HeaderDate BankDate() {
  const platform::LocalTime now = platform::LocalTimeNow();
  // A null result from getenv selects today's date; a malformed value makes DateOfNewBank throw
  // std::invalid_argument, which RunBuild reports.
  return bankwriter::DateOfNewBank(std::getenv("SOURCE_DATE_EPOCH"),
                                   {now.year, now.month, now.day});
}

std::filesystem::path MemoPathOf(const std::filesystem::path& table) {
  // Works on a copy, as replace_extension changes the path in place: "bank.dbf" gives "bank.dbt".
  std::filesystem::path memo = table;
  return memo.replace_extension(".dbt");
}

}  // namespace

int RunBuild(const BuildOptions& options, std::ostream& out, std::ostream& err) {
  try {
    // Both output paths are checked before any source is read, so a refused output is reported
    // without the work of a build.
    RefuseProtectedOutput(options.bank, options.sources, Replaceable::kBankFiles);
    RefuseProtectedOutput(MemoPathOf(options.bank), options.sources, Replaceable::kBankFiles);
  } catch (const OutputError& error) {
    err << Located(error.File(), 0, "error: " + error.Message()) << '\n';
    return 1;
  }
  BankBuilder builder(options, err);
  // Goes through all sources even after an error, so one run reports the problems of each.
  for (const std::filesystem::path& source : options.sources) builder.AddSource(source);
  const std::string bank_name = options.bank.string();
  // Catches a build in which every question was skipped. With other errors present this message
  // would add nothing.
  if (builder.Errors() == 0 && builder.Questions().empty()) {
    builder.Error(bank_name, 0, "the sources hold no question for the bank");
  }
  if (builder.Errors() > 0) {
    err << builder.Errors() << (builder.Errors() == 1 ? " error" : " errors") << "; " << bank_name
        << " was not written\n";
    return 1;
  }
  bankwriter::HeaderDate date;
  try {
    date = BankDate();
  } catch (const std::invalid_argument& error) {
    err << Located(bank_name, 0, std::string("error: ") + error.what()) << '\n';
    return 1;
  }
  // Has to be read before the next line moves the records out of the builder.
  const std::size_t written = builder.Questions().size();
  bankwriter::TableWriter table = bankwriter::QuestionBank(std::move(builder.Questions()));
  table.SetLastUpdate(date);
  const bankwriter::Bytes table_bytes = table.TableBytes();
  const bankwriter::Bytes memo_bytes = table.MemoBytes();
  // The size is known only once the memo file has been built in memory; checking here means
  // nothing has been written yet.
  if (memo_bytes.size() > kMaxMemoFileSize) {
    err << Located(bank_name, 0,
                   "error: the pictures and texts need more than 2 GB, more than a memo file can "
                   "hold; the bank was not written")
        << '\n';
    return 1;
  }
  const std::filesystem::path memo_path = MemoPathOf(options.bank);
  try {
    CreateOutputFolder(options.bank);
    // Both files go into one call, since the table's records refer to blocks of the memo file and
    // neither is of use without the other.
    WriteOutputFiles({{memo_path, AsChars(memo_bytes)}, {options.bank, AsChars(table_bytes)}},
                     options.sources, Replaceable::kBankFiles);
  } catch (const OutputError& error) {
    err << Located(error.File(), 0, "error: " + error.Message()) << '\n';
    return 1;
  }
  // With no errors, the questions read are those skipped plus those written, for example 12 = 2 +
  // 10.
  out << "wrote " << bank_name << " and " << memo_path.string() << ": " << builder.Read()
      << (builder.Read() == 1 ? " question" : " questions") << " read, " << builder.Skipped()
      << " skipped, " << written << " written, " << builder.Pictures()
      << (builder.Pictures() == 1 ? " picture" : " pictures");
  if (builder.Warnings() > 0) {
    out << ", " << builder.Warnings() << (builder.Warnings() == 1 ? " warning" : " warnings");
  }
  out << '\n';
  return 0;
}

}  // namespace bank
