#include "bank/build_command.h"

#include <span>
#include <string>

#include "bank/file_bytes.h"
#include "bank/output_file.h"
#include "bankwriter/bank_writer.h"
#include "dbview/picture_formats.h"
#include "dbview/picture_value.h"

namespace bank {
namespace {

constexpr std::size_t kBankAnswers = 4;  // answer slots of a bank question
// Memo block offsets are 31-bit numbers, so the memo file must stay below 2 GB.
constexpr std::size_t kMaxMemoFileSize = 0x7FFFFFFF;

// Bank texts keep the CR LF line ends of the program's other text files.
std::string WithCrLf(std::string_view text) {
  std::string converted;
  for (char c : text) {
    if (c == '\n') converted += '\r';
    converted += c;
  }
  return converted;
}

std::string LowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// "bmp, xpm, png, pbm, pgm, ppm, ..." in the order the program registers them.
std::string ProgramPictureExtensions() {
  std::string list;
  for (const dbview::TPictureFormat& format : dbview::RegisteredPictureFormats()) {
    if (!list.empty()) list += ", ";
    for (char c : format.extensions) list += c == ';' ? std::string(", ") : std::string(1, c);
  }
  return list;
}

std::string_view AsChars(const bankwriter::Bytes& bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

class BankBuilder {
 public:
  BankBuilder(const BuildOptions& options, std::ostream& err) : options_(options), err_(err) {}

  void AddSource(const std::filesystem::path& source) {
    const std::string file = source.string();
    const std::optional<SourceFormat> format =
        options_.format ? options_.format : SourceFormatOfPath(source);
    if (!format) {
      return Error(file, 0,
                   "cannot tell the question format from the extension \"" +
                       source.extension().string() +
                       "\": name it with --format gift, --format moodle or --format aiken");
    }
    try {
      const ParsedSource parsed = ParseSource(*format, ReadFileBytes(source), file);
      for (const SourceWarning& warning : parsed.warnings) {
        Warning(file, warning.line, warning.message);
      }
      for (const SourceQuestion& question : parsed.questions) {
        AddQuestion(question, file, source.parent_path());
      }
    } catch (const SourceError& error) {
      Error(error.File(), error.Line(), error.Message());
    }
  }

  int Errors() const { return errors_; }
  int Warnings() const { return warnings_; }
  int Pictures() const { return pictures_; }
  const std::vector<bankwriter::Question>& Questions() const { return questions_; }

  void Error(const std::string& file, int line, const std::string& message) {
    err_ << Located(file, line, "error: " + message) << '\n';
    ++errors_;
  }

 private:
  void Warning(const std::string& file, int line, const std::string& message) {
    err_ << Located(file, line, "warning: " + message) << '\n';
    ++warnings_;
  }

  // A question the bank cannot hold is an error, or with --skip-unsupported a warning.
  void Refuse(const std::string& file, int line, const std::string& message) {
    if (options_.skip_unsupported) {
      Warning(file, line, message + "; skipped");
    } else {
      Error(file, line, message + " (--skip-unsupported skips such questions)");
    }
  }

  void AddQuestion(const SourceQuestion& question, const std::string& file,
                   const std::filesystem::path& folder) {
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
    if (answer_count < kBankAnswers) {
      Warning(file, question.line,
              name + " has " + std::to_string(answer_count) + " answer" +
                  (answer_count == 1 ? "" : "s") + "; the other boxes stay empty and incorrect");
    }
    bool any_correct = false;
    for (const SourceAnswer& answer : question.answers) any_correct |= answer.correct;
    if (!any_correct) Warning(file, question.line, name + " has no correct answer");

    bankwriter::Question record;
    record.text = WithCrLf(question.text);
    record.images[0] = PictureValue(question.picture, file, folder);
    for (std::size_t i = 0; i < kBankAnswers; ++i) {
      const bool present = i < answer_count;
      record.answers[i] = present ? WithCrLf(question.answers[i].text) : std::string();
      record.correct[i] = present && question.answers[i].correct;
      if (present) record.images[i + 1] = PictureValue(question.answers[i].picture, file, folder);
    }
    questions_.push_back(std::move(record));
  }

  // The picture value (tag length, tag, file bytes) of a picture the program can show; nothing
  // when there is no picture or it cannot be used (the error is reported).
  std::optional<std::string> PictureValue(const std::optional<PictureSource>& picture,
                                          const std::string& file,
                                          const std::filesystem::path& folder) {
    if (!picture) return std::nullopt;
    const std::string quoted = "picture \"" + picture->name + "\"";
    std::string tag = LowerCase(std::filesystem::path(picture->name).extension().string());
    if (!tag.empty()) tag.erase(0, 1);
    const dbview::TPictureFormat* format = dbview::LookUpPictureFormat(tag);
    if (format == nullptr) {
      Error(file, picture->line,
            quoted + ": the program shows only pictures of the formats " +
                ProgramPictureExtensions() + (tag.empty() ? "" : ", not " + tag));
      return std::nullopt;
    }
    std::string bytes;
    if (picture->embedded) {
      bytes = *picture->embedded;
    } else {
      const std::filesystem::path path = folder / picture->name;
      if (!std::filesystem::exists(path)) {
        Error(file, picture->line, quoted + ": no such file (looked for " + path.string() + ")");
        return std::nullopt;
      }
      try {
        bytes = ReadFileBytes(path);
      } catch (const SourceError& error) {
        Error(file, picture->line, quoted + ": " + error.what());
        return std::nullopt;
      }
    }
    try {
      dbview::DecodePicture(*format, std::as_bytes(std::span(bytes.data(), bytes.size())));
    } catch (const std::exception& error) {
      Error(file, picture->line,
            quoted + ": the program cannot show it as " + std::string(format->description) + ": " +
                error.what());
      return std::nullopt;
    }
    ++pictures_;
    return bankwriter::PictureValue(tag, bytes);
  }

  const BuildOptions& options_;
  std::ostream& err_;
  std::vector<bankwriter::Question> questions_;
  int errors_ = 0;
  int warnings_ = 0;
  int pictures_ = 0;
};

std::filesystem::path MemoPathOf(const std::filesystem::path& table) {
  std::filesystem::path memo = table;
  return memo.replace_extension(".dbt");
}

}  // namespace

int RunBuild(const BuildOptions& options, std::ostream& out, std::ostream& err) {
  BankBuilder builder(options, err);
  for (const std::filesystem::path& source : options.sources) builder.AddSource(source);
  const std::string bank_name = options.bank.string();
  if (builder.Errors() == 0 && builder.Questions().empty()) {
    builder.Error(bank_name, 0, "the sources hold no question for the bank");
  }
  if (builder.Errors() > 0) {
    err << builder.Errors() << (builder.Errors() == 1 ? " error" : " errors") << "; " << bank_name
        << " was not written\n";
    return 1;
  }
  const bankwriter::TableWriter table = bankwriter::QuestionBank(builder.Questions());
  const bankwriter::Bytes table_bytes = table.TableBytes();
  const bankwriter::Bytes memo_bytes = table.MemoBytes();
  if (memo_bytes.size() > kMaxMemoFileSize) {
    err << Located(bank_name, 0,
                   "error: the pictures and texts need more than 2 GB, more than a memo file can "
                   "hold; the bank was not written")
        << '\n';
    return 1;
  }
  const std::filesystem::path memo_path = MemoPathOf(options.bank);
  try {
    WriteOutputFiles({{memo_path, AsChars(memo_bytes)}, {options.bank, AsChars(table_bytes)}});
  } catch (const OutputError& error) {
    err << Located(error.File(), 0, "error: " + error.Message()) << '\n';
    return 1;
  }
  out << "wrote " << bank_name << " and " << memo_path.string() << ": "
      << builder.Questions().size()
      << (builder.Questions().size() == 1 ? " question, " : " questions, ") << builder.Pictures()
      << (builder.Pictures() == 1 ? " picture" : " pictures");
  if (builder.Warnings() > 0) {
    out << ", " << builder.Warnings() << (builder.Warnings() == 1 ? " warning" : " warnings");
  }
  out << '\n';
  return 0;
}

}  // namespace bank
