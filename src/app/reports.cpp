/*
 * Turns a graded test into the log block, the candidate's report and the paths of both, without
 * writing a file. ComposeResults leads: it builds the summaries from the test state, then moves
 * the table through the planned records and appends one section per question. The score and
 * elapsed texts must already be in the state. The table is not put back afterwards, so the caller
 * has to deal with whatever follows its position.
 */
#include "app/reports.h"

#include "app/decimal_text.h"
#include "app/question_fields.h"
#include "app/utf8_cut.h"
#include "toolkit/errors.h"

namespace app {
namespace {

constexpr int kPercentWidth = 4;
constexpr std::string_view kBlockEnd = "---------------------------------------";  // 39 hyphens
constexpr std::array<std::string_view, 4> kBoxLabels = {"A1 ", "A2 ", "A3 ", "A4 "};
constexpr std::string_view kDifferenceMarker = "*******";

constexpr std::array<std::string_view, 12> kMonthNames = {
    "january", "february", "march",     "april",   "may",      "june",
    "july",    "august",   "september", "october", "november", "december"};
constexpr std::array<std::string_view, 7> kDayNames = {"sunday",   "monday", "tuesday", "wednesday",
                                                       "thursday", "friday", "saturday"};

// A date from the clock is always in range; anything else names itself plainly.
std::string MonthName(std::int32_t month) {
  if (month < 1 || month > 12) return std::to_string(month);
  return std::string(kMonthNames[month - 1]);
}

// Days count from 0 for Sunday, while months count from 1, so only the month lookup shifts its
// index.
std::string DayName(std::int32_t day_of_week) {
  if (day_of_week < 0 || day_of_week > 6) return std::to_string(day_of_week);
  return std::string(kDayNames[day_of_week]);
}

std::string Percent(double value) {
  return FormatTenths(value, kPercentWidth) + "%";
}

const char* FlagText(bool flag) {
  return flag ? "T" : "F";
}

// The cast matters where char is signed: bytes of non-ASCII UTF-8 letters would be negative there,
// pass the test and be trimmed away.
bool IsTrimmedByte(char byte) {
  return static_cast<unsigned char>(byte) <= 32;
}

// Bytes from 128 up pass, so UTF-8 letters stay whole. The slash has to go because it would split
// the name into folders.
bool IsForbiddenInFileName(char byte) {
  const auto code = static_cast<unsigned char>(byte);
  if (code < 32) return true;
  switch (byte) {
    case '"':
    case '*':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '\\':
    case '|':
      return true;
    default:
      return false;
  }
}

// The wording of the lines where the log and the report differ.
struct SummaryWording {
  std::string_view fully_correct_count;
  std::string_view fully_correct_percent;
  std::string_view table_name;
  // The log closes its block with the hyphens; the report puts a nearly blank line here because
  // its questions follow.
  std::string_view last_line;
};

constexpr SummaryWording kLogWording = {
    "//Number of totally answered questions: ", "//Percent of totally answered questions: ",
    "name of the file: ", kBlockEnd};
constexpr SummaryWording kReportWording = {
    "//Number of total correct answers: ", "//Percent of number of total correct answers: ",
    "name of file: ", " "};

std::string Summary(const TestState& state, const toolkit::Date& date,
                    const SummaryWording& wording) {
  const ResultPercents percents = ComputePercents(state);
  // Four boxes per question, widened before multiplying: 20 questions give 80.
  const std::int64_t possible_boxes = std::int64_t{4} * state.QuestionCount;
  std::string text;
  auto line = [&text](std::string_view content) {
    text += content;
    text += kLineEnd;
  };
  line(state.CandidateName);
  line("Grade: " + state.ScoreText);
  line("Computer: " + state.ComputerLabel);
  line("//Number of correct answers: " + std::to_string(state.MatchedBoxes) +
       " from possible: " + std::to_string(possible_boxes));
  line("//Percent of correct answers: " + Percent(percents.box));
  line(std::string(wording.fully_correct_count) + std::to_string(state.FullyCorrect));
  line(std::string(wording.fully_correct_percent) + Percent(percents.full));
  line("//Middle percent: " + Percent(percents.middle));
  line("for time: " + state.ElapsedText);
  line("on date: " + DateText(date));
  line(std::string(wording.table_name) + state.BankTable);
  line(wording.last_line);
  return text;
}

}  // namespace

// With 10 questions, 30 matched boxes and 6 fully correct, box is 30 / 40 = 75, full is 60 and
// middle is their mean, 67.5.
ResultPercents ComputePercents(const TestState& state) {
  ResultPercents percents;
  // An empty test keeps the default percents instead of dividing by zero.
  if (state.QuestionCount < 1) return percents;
  const double questions = static_cast<double>(state.QuestionCount);
  percents.box = static_cast<double>(state.MatchedBoxes) / (4.0 * questions) * 100.0;
  percents.full = static_cast<double>(state.FullyCorrect) / questions * 100.0;
  percents.middle = (percents.full + percents.box) / 2.0;
  return percents;
}

std::string DateText(const toolkit::Date& date) {
  return std::to_string(date.day) + " " + MonthName(date.month) + " " + std::to_string(date.year) +
         " " + DayName(date.day_of_week);
}

// The result is a view into the caller's text and must not outlive it. Text made only of spaces
// and control bytes comes back empty.
std::string_view TrimStoredText(std::string_view text) {
  while (!text.empty() && IsTrimmedByte(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsTrimmedByte(text.back())) text.remove_suffix(1);
  return text;
}

std::string FileNameSafe(std::string_view piece) {
  std::string safe(piece);
  for (char& byte : safe) {
    if (IsForbiddenInFileName(byte)) byte = '_';
  }
  return safe;
}

std::string ResultsLogBlock(const TestState& state, const toolkit::Date& date) {
  return Summary(state, date, kLogWording);
}

std::string ReportSummary(const TestState& state, const toolkit::Date& date) {
  return Summary(state, date, kReportWording);
}

// A box that should be ticked but was not reads "A2 T:F ******* text", the correct flag first and
// the given one second. When the flags agree, the marker is left out and two spaces remain.
void AppendReportedQuestion(std::string& report, const ReportedQuestion& question) {
  report += "Q:";
  report += std::to_string(question.position);
  report += "  (";
  report += std::to_string(question.record_no);
  report += " in DB) ";
  report += TrimStoredText(question.question);
  report += kLineEnd;
  for (int k = 1; k <= 4; ++k) {
    const bool correct = question.correct[k];
    const bool given = question.given[k];
    report += kBoxLabels[k - 1];
    report += FlagText(correct);
    report += ':';
    report += FlagText(given);
    report += ' ';
    if (correct != given) report += kDifferenceMarker;
    report += ' ';
    // The flags are indexed from 1 like the boxes, the texts from 0.
    report += TrimStoredText(question.answers[k - 1]);
    report += kLineEnd;
  }
  report += ' ';
  report += kLineEnd;
}

std::string ResultsLogPath(const std::string& data_folder) {
  return std::string(CutUtf8(data_folder + kResultsLogName, kMaxPathBytes));
}

// No separator is added after data_folder, so a folder passed in must end with its own. Day and
// month are not zero-padded, as in "2024-march-5-tuesday-Name-PC1". Only the last two pieces are
// cleaned, since the folder needs its slashes.
std::string ReportPathStem(const std::string& data_folder, const toolkit::Date& date,
                           std::string_view candidate_name, std::string_view computer_label) {
  return data_folder + std::to_string(date.year) + "-" + MonthName(date.month) + "-" +
         std::to_string(date.day) + "-" + DayName(date.day_of_week) + "-" +
         FileNameSafe(candidate_name) + "-" + FileNameSafe(computer_label);
}

// The first copy has no number; the second ends in "-2" before the extension. The stem is expected
// to start with data_folder.
std::string ReportPath(const std::string& data_folder, const std::string& stem, int copy) {
  // Appended piece by piece: GCC 12 at -O3 takes "-" + std::string for an overlapping copy.
  std::string tail;
  if (copy > 1) {
    tail = "-";
    tail += std::to_string(copy);
  }
  tail += kReportExtension;
  // Room for the tail is set aside before the stem is cut, so a long stem cannot push out the copy
  // number and make all copies share one name. The comparison keeps the unsigned subtraction from
  // wrapping.
  const std::size_t room = kMaxPathBytes > tail.size() ? kMaxPathBytes - tail.size() : 0;
  const std::string_view cut_stem = CutUtf8(stem, room);
  // Nothing of the report's own name would be left after the folder.
  if (cut_stem.size() <= data_folder.size()) {
    throw toolkit::EInOutError("Data folder path too long for a report file: " + data_folder);
  }
  return std::string(cut_stem) + tail;
}

namespace {

// The question's texts for the report; a text that cannot be read stays empty and is named in
// `unreadable`, so that the report still lists every question with its flags.
struct QuestionTexts {
  std::string question;
  std::array<std::string, 4> answers;  // boxes 1..4
};

// Leaves the table on the entry's record. A failure is added to the list as, for instance, "record
// 12, field Answer3: " and the error's text.
QuestionTexts ReadQuestionTexts(dbf::TDbf& table, const PlanEntry& entry,
                                std::vector<std::string>& unreadable) {
  QuestionTexts texts;
  // Each field catches its own error, so one bad field does not cost the others.
  const auto read = [&](const std::string& field_name, std::string& text) {
    try {
      text = dbf::ValueText(table.ValueOfField(field_name));
    } catch (const toolkit::Exception& error) {
      unreadable.push_back("record " + std::to_string(entry.RecordNo) + ", field " + field_name +
                           ": " + error.what());
    }
  };
  try {
    table.GoToRecord(entry.RecordNo);
  } catch (const toolkit::Exception& error) {
    unreadable.push_back("record " + std::to_string(entry.RecordNo) + ": " + error.what());
    // Without the move, the fields would not be those of the planned record, so none is read.
    return texts;
  }
  read(std::string(kQuestionTextField), texts.question);
  for (int k = 1; k <= 4; ++k) {
    // Box k shows stored answer n: with AnswerOrder[1] = 3, Answer3 goes to answers[0], keeping
    // the order the candidate saw. A number outside 1 to 4 leaves the text empty.
    const int n = entry.AnswerOrder[k];
    if (IsStoredAnswer(n)) read(AnswerTextField(n), texts.answers[k - 1]);
  }
  return texts;
}

}  // namespace

ComposedResults ComposeResults(const TestState& s, const toolkit::Date& today, dbf::TDbf& table) {
  ComposedResults results;
  results.log_block = ResultsLogBlock(s, today);
  // The empty folder makes this a bare file name; the folder has to be put in front when saving.
  results.report_name_stem = ReportPathStem("", today, s.CandidateName, s.ComputerLabel);
  results.report = ReportSummary(s, today);
  // The second bound keeps q inside the state's arrays, which are indexed from 1 to kMaxQuestions.
  for (std::int32_t q = 1; q <= s.QuestionCount && q <= kMaxQuestions; ++q) {
    const PlanEntry& entry = s.TestPlan[q];
    const QuestionTexts texts = ReadQuestionTexts(table, entry, results.unreadable_texts);
    // The flags come from the state, not the table, so they are reported even when the texts could
    // not be read.
    AppendReportedQuestion(
        results.report, {q,
                         entry.RecordNo,
                         texts.question,
                         {texts.answers[0], texts.answers[1], texts.answers[2], texts.answers[3]},
                         s.CorrectMarks[q],
                         s.GivenMarks[q]});
  }
  return results;
}

}  // namespace app
