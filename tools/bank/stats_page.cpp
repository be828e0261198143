// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/stats_page.h"

#include <algorithm>
#include <cmath>

#include "bank/results_log.h"
#include "bank/stats_text.h"

namespace bank {
namespace {

// Turns bank numbers that are already computed into two finished strings, the HTML page and the
// CSV table. StatsPage runs a PageWriter once: Write puts out the head, the sources, one section
// per bank and the definitions, each step appending to the shared string, so the order of the
// calls is the order on the page. The charts are inline SVG with their geometry worked out here.
// The style and script constants are embedded in the page and find their targets by the class
// names the writer emits, so the two must change together. QuestionsCsv builds its own string and
// shares no state with the writer.
constexpr std::string_view kStyle = R"(
body { font: 15px/1.45 "DejaVu Sans", Arial, sans-serif; color: #222; margin: 2em auto;
  max-width: 70em; padding: 0 1em; }
h1 { font-size: 1.6em; margin-bottom: .2em; }
h2 { font-size: 1.3em; border-bottom: 2px solid #4f8cca; padding-bottom: .2em; margin-top: 2em; }
h3 { font-size: 1.1em; margin-top: 1.5em; }
p.sources, p.note { color: #555; }
ul.warnings { color: #8a4b00; }
table { border-collapse: collapse; margin: .5em 0; }
th, td { border: 1px solid #ccc; padding: .25em .5em; vertical-align: top; text-align: left; }
th { background: #eef3f9; }
td.number { text-align: right; white-space: nowrap; }
table.questions th[aria-sort] { cursor: pointer; }
table.questions th[aria-sort]::after { content: " \2195"; color: #999; }
tr.flagged td:first-child { border-left: 4px solid #c0392b; }
ul.answers, ul.flags { margin: 0; padding-left: 1.1em; }
ul.answers li.right { font-weight: bold; }
ul.flags { color: #c0392b; }
figure { margin: 1em 0; }
figcaption { color: #555; font-size: .9em; }
svg text { font: 11px "DejaVu Sans", Arial, sans-serif; fill: #333; }
svg .band { fill: #4f8cca; }
svg .full { fill: #4f8cca; }
svg .boxes { stroke: #1b3b5f; stroke-width: 2; }
svg .zone { fill: #f6dcd8; }
svg .axis { stroke: #888; stroke-width: 1; }
svg .discrimination { fill: #7a9a3a; }
svg .negative { fill: #c0392b; }
svg text.flagged { fill: #c0392b; font-weight: bold; }
dl.definitions dt { font-weight: bold; margin-top: .5em; }
dl.definitions dd { margin-left: 1.5em; }
@page { size: A4; margin: 15mm 12mm; }
@media print {
  body { font-size: 9.5pt; margin: 0; max-width: none; padding: 0; }
  h2 { break-before: page; }
  section.bank:first-of-type h2 { break-before: auto; }
  tr, figure, li { break-inside: avoid; }
  thead { display: table-header-group; }
  table.questions th[aria-sort]::after { content: ""; }
  svg { max-width: 100%; height: auto; }
}
)";

// Sorts the question table by a column when its head is clicked; without script the table keeps
// its printed order (flagged questions first).
constexpr std::string_view kScript = R"(
(function () {
  function key(cell) {
    var value = cell.getAttribute('data-value');
    if (value === null) return cell.textContent.toLowerCase();
    return value === '' ? -Infinity : Number(value);
  }
  function sortBy(table, column, head) {
    var ascending = head.getAttribute('aria-sort') !== 'ascending';
    var body = table.tBodies[0];
    var rows = Array.prototype.slice.call(body.rows);
    rows.sort(function (a, b) {
      var x = key(a.cells[column]), y = key(b.cells[column]);
      var order = x < y ? -1 : x > y ? 1 : 0;
      return ascending ? order : -order;
    });
    Array.prototype.forEach.call(head.parentNode.cells, function (other) {
      other.setAttribute('aria-sort', 'none');
    });
    head.setAttribute('aria-sort', ascending ? 'ascending' : 'descending');
    rows.forEach(function (row) { body.appendChild(row); });
  }
  Array.prototype.forEach.call(document.querySelectorAll('table.questions'), function (table) {
    Array.prototype.forEach.call(table.tHead.rows[0].cells, function (head, column) {
      head.setAttribute('aria-sort', 'none');
      head.tabIndex = 0;
      head.addEventListener('click', function () { sortBy(table, column, head); });
      head.addEventListener('keydown', function (event) {
        if (event.key === 'Enter') sortBy(table, column, head);
      });
    });
  });
})();
)";

// Has the same signature as AppendGrade and AppendDuration, so that SpreadRow can take any of the
// three as a function pointer.
void AppendPercent(std::string& out, double value) {
  Append(out, PercentText(value));
}

void AppendGrade(std::string& out, double value) {
  Append(out, FormatFixed(value, 2));
}

// Rounds to whole seconds before splitting, so a carry reaches the larger units: 59.6 becomes 60
// and prints as "1 min 0 s", not "60 s".
void AppendDuration(std::string& out, double seconds) {
  const auto whole = static_cast<std::int64_t>(std::llround(seconds));
  // 3725 seconds give 1 hour, 62 % 60 = 2 minutes and 5 seconds.
  const std::int64_t hours = whole / 3600, minutes = whole / 60 % 60, rest = whole % 60;
  if (hours > 0) Append(out, IntegerText(hours), " h ");
  // Zero minutes are still written after an hour, so 3605 seconds read "1 h 0 min 5 s".
  if (hours > 0 || minutes > 0) Append(out, IntegerText(minutes), " min ");
  Append(out, IntegerText(rest), " s");
}

// A scale of 0 would also fall to the default and be called the percent scale; Histogram therefore
// tests for 0 before it calls this.
std::string ScaleName(int scale_max) {
  switch (scale_max) {
    case 5:
      return "the 5-point scale";
    case 10:
      return "the 10-point scale";
    default:
      return "the percent scale";
  }
}

// The bounds of grade band `band` in grade units (or middle percent without a scale).
std::string BandLabel(int band, int scale_max) {
  // Without a scale the bands are labelled in middle percent, which also runs to 100.
  const int top = scale_max != 0 ? scale_max : 100;
  // A tenth of the 5-point scale is 0.5 and needs a decimal; a tenth of 10 or 100 is a whole
  // number.
  const int decimals = top == 5 ? 1 : 0;
  const double width = top / static_cast<double>(kGradeBands);
  std::string label;
  // Band 3 reads 1.5 to 2.0 on the 5-point scale, 30 to 40 on the percent scale, and 30 to 40 with
  // a percent sign when there is no scale.
  Append(label, FormatFixed(band * width, decimals), "\xE2\x80\x93",  // –
         FormatFixed((band + 1) * width, decimals), scale_max == 0 ? "%" : "");
  return label;
}

// Holds the page under construction and the number of the current bank. One object writes one
// page, because Write moves the text out at its end.
class PageWriter {
 public:
  std::string Write(const std::vector<BankNumbers>& banks, const PageSources& sources) {
    html_ += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    html_ += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    html_ += "<title>Test statistics";
    // The browser title names the bank when there is just one; with several, the sources paragraph
    // lists them instead.
    if (banks.size() == 1) Append(html_, ": ", Escaped(banks.front().table));
    Append(html_, "</title>\n<style>", kStyle, "</style>\n</head>\n<body>\n");
    html_ += "<h1>Test statistics</h1>\n";
    Sources(banks, sources);
    for (const BankNumbers& bank : banks) Bank(bank);
    Definitions();
    Append(html_, "<script>", kScript, "</script>\n</body>\n</html>\n");
    // Returning a member would copy it, so the page is moved out. What html_ holds afterwards is
    // unspecified, hence a new writer for each page.
    return std::move(html_);
  }

 private:
  void Sources(const std::vector<BankNumbers>& banks, const PageSources& sources) {
    Append(html_, "<p class=\"sources\">Data folder <code>", Escaped(sources.folder), "</code>");
    if (!sources.selection.empty()) Append(html_, ", ", Escaped(sources.selection));
    html_ += ": ";
    if (sources.has_log) {
      Append(html_, IntegerText(sources.log_blocks), " tests in the results log, ");
    } else {
      html_ += "no results log, ";
    }
    Append(html_, IntegerText(sources.report_files), " candidate reports, of which ",
           IntegerText(sources.reports_used), " are counted here.");
    // The links count from 1 in the order of the vector. Bank numbers its section ids the same
    // way, so both must walk the same vector in the same order or the links lead to the wrong
    // bank.
    if (banks.size() > 1) {
      html_ += " Question banks: ";
      for (std::size_t i = 0; i < banks.size(); ++i) {
        if (i > 0) html_ += ", ";
        Append(html_, "<a href=\"#bank-", IntegerText(static_cast<std::int64_t>(i + 1)), "\">",
               Escaped(banks[i].table), "</a>");
      }
      html_ += ".";
    }
    html_ += "</p>\n";
    if (!sources.warnings.empty()) {
      html_ += "<ul class=\"warnings\">\n";
      for (const std::string& warning : sources.warnings) {
        Append(html_, "<li>", Escaped(warning), "</li>\n");
      }
      html_ += "</ul>\n";
    }
  }

  void Bank(const BankNumbers& bank) {
    // Raised before use, so the first section gets the id bank-1, which the links in Sources
    // expect.
    ++bank_number_;
    Append(html_, "<section class=\"bank\" id=\"bank-", IntegerText(bank_number_), "\">\n");
    Append(html_, "<h2>Question bank ", Escaped(bank.table), "</h2>\n");
    Append(html_, "<p>", IntegerText(bank.tests), bank.tests == 1 ? " test" : " tests");
    // The first date stands for both: when it is set, last_date is read without a test of its own,
    // so the two must be set together. Equal dates shorten to a single "on" date.
    if (bank.first_date) {
      if (bank.first_date == bank.last_date) {
        Append(html_, " on ", bank.first_date->Iso());
      } else {
        Append(html_, " from ", bank.first_date->Iso(), " to ", bank.last_date->Iso());
      }
    }
    Append(html_, "; ", IntegerText(bank.reports),
           " of them with a candidate report, from which the question numbers come.</p>\n");
    Results(bank);
    Histogram(bank);
    QuestionChart(bank);
    QuestionTable(bank);
    html_ += "</section>\n";
  }

  // One row of the results table; append_value decides how its numbers read, as percent, grade or
  // duration. The row's name goes in unescaped, so it must not hold markup characters.
  void SpreadRow(std::string_view what, const Spread& spread,
                 void (*append_value)(std::string&, double)) {
    Append(html_, "<tr><th scope=\"row\">", what, "</th>");
    // The cells follow the head written in Results: mean, median, deviation, lowest, highest.
    // Changing one order means changing the other.
    for (double value : {spread.mean, spread.median}) NumberValueCell(value, append_value);
    // A single test has no sample deviation; the dash keeps the later cells under their heads.
    if (spread.deviation) {
      NumberValueCell(*spread.deviation, append_value);
    } else {
      html_ += "<td class=\"number\">\xE2\x80\x94</td>";  // —
    }
    for (double value : {spread.minimum, spread.maximum}) NumberValueCell(value, append_value);
    html_ += "</tr>\n";
  }

  // Unlike NumberCell it writes no sort value, since the script attaches to the questions table
  // and not to this one.
  void NumberValueCell(double value, void (*append_value)(std::string&, double)) {
    html_ += "<td class=\"number\">";
    append_value(html_, value);
    html_ += "</td>";
  }

  void Results(const BankNumbers& bank) {
    html_ +=
        "<h3>Results</h3>\n<table class=\"results\">\n<thead><tr><th></th><th>Mean</th>"
        "<th>Median</th><th>Standard deviation</th><th>Lowest</th><th>Highest</th></tr>"
        "</thead>\n<tbody>\n";
    SpreadRow("Right boxes", bank.box_percent, AppendPercent);
    SpreadRow("Fully right questions", bank.full_percent, AppendPercent);
    SpreadRow("Middle percent", bank.middle_percent, AppendPercent);
    // The joined name is a temporary that SpreadRow sees through a string_view; it lives until the
    // call returns, which is long enough because the text is copied into the page.
    if (bank.grade) SpreadRow("Grade on " + ScaleName(bank.scale_max), *bank.grade, AppendGrade);
    if (bank.seconds) SpreadRow("Time taken", *bank.seconds, AppendDuration);
    html_ += "</tbody>\n</table>\n";
    if (!bank.grade) {
      html_ +=
          "<p class=\"note\">The grades of these tests fit no single grade scale (the "
          "settings were changed between tests, or no grade was given): the middle percent "
          "stands for the grade.</p>\n";
    }
  }

  // Draws the grade bands as bars in SVG, where y grows downwards: a bar's top is the axis
  // position less its height.
  void Histogram(const BankNumbers& bank) {
    constexpr int kWidth = 640, kHeight = 250, kLeft = 44, kBottom = 44, kTop = 18;
    // The plot is 640 - 44 - 10 = 586 wide and 250 - 18 - 44 = 188 high; the margins hold the
    // count labels, the band labels and the caption of the axis.
    const int plot_width = kWidth - kLeft - 10, plot_height = kHeight - kTop - kBottom;
    // The floor of 1 keeps the height calculation from dividing by zero when all bands are empty.
    const std::int64_t most = std::max<std::int64_t>(
        1, *std::max_element(bank.grade_bands.begin(), bank.grade_bands.end()));
    const double band_width = plot_width / static_cast<double>(kGradeBands);
    Append(html_,
           "<figure>\n<svg class=\"histogram\" xmlns=\"http://www.w3.org/2000/svg\" width=\"",
           IntegerText(kWidth), "\" height=\"", IntegerText(kHeight), "\" viewBox=\"0 0 ",
           IntegerText(kWidth), " ", IntegerText(kHeight),
           "\" role=\"img\" aria-label=\"Grade distribution\">\n");
    const int axis_y = kTop + plot_height;
    Line(kLeft, axis_y, kLeft + plot_width, axis_y, "axis");
    Line(kLeft, kTop, kLeft, axis_y, "axis");
    Text(kLeft - 6, axis_y + 4, "0", "end");
    Text(kLeft - 6, kTop + 4, IntegerText(most), "end");
    for (int band = 0; band < kGradeBands; ++band) {
      const std::int64_t count = bank.grade_bands[static_cast<std::size_t>(band)];
      // The fullest band fills the plot. With 12 tests there, a band of 3 gets 188 * 3 / 12 = 47.
      const double height = plot_height * static_cast<double>(count) / static_cast<double>(most);
      const double x = kLeft + band * band_width;
      const std::string label = BandLabel(band, bank.scale_max);
      // Each bar is inset by 3 on both sides of its 58.6 wide band, which leaves a gap of 6
      // between neighbours. The title element gives the band and its count as a tooltip.
      Append(html_, "<rect class=\"band\" x=\"", FormatFixed(x + 3, 1), "\" y=\"",
             FormatFixed(axis_y - height, 1), "\" width=\"", FormatFixed(band_width - 6, 1),
             "\" height=\"", FormatFixed(height, 1), "\"><title>", label, ": ", IntegerText(count),
             "</title></rect>\n");
      // An empty band gets no count above it, as a zero there would sit on the axis.
      if (count > 0) Text(x + band_width / 2, axis_y - height - 4, IntegerText(count), "middle");
      Text(x + band_width / 2, axis_y + 16, label, "middle");
    }
    Text(kLeft + plot_width / 2.0, kHeight - 6,
         bank.scale_max != 0 ? "grade on " + ScaleName(bank.scale_max) : "middle percent",
         "middle");
    html_ +=
        "</svg>\n<figcaption>Grade distribution: the number of tests in each tenth of the "
        "scale (the top band includes the top grade).</figcaption>\n</figure>\n";
  }

  // One row per question: a facility panel on the left and a discrimination panel on the right,
  // sharing the row's height. Later shapes paint over earlier ones, so zones come first, then the
  // axis, then the bars and lines.
  void QuestionChart(const BankNumbers& bank) {
    // Pointers are sorted instead of the questions, so the bank keeps its flagged-first order for
    // the table. They stay valid because the bank outlives this call and is not changed.
    std::vector<const QuestionNumbers*> questions;
    for (const QuestionNumbers& question : bank.questions) questions.push_back(&question);
    // Without questions no figure is written, not even an empty frame.
    if (questions.empty()) return;
    std::sort(questions.begin(), questions.end(),
              [](const QuestionNumbers* a, const QuestionNumbers* b) {
                return a->record_no < b->record_no;
              });
    constexpr int kRow = 16, kTop = 30, kLabel = 64, kFacility = 320, kGap = 40,
                  kDiscrimination = 220;
    // 64 + 320 + 40 + 220 + 10 = 654 wide.
    const int width = kLabel + kFacility + kGap + kDiscrimination + 10;
    // Grows with the questions: ten rows give 30 + 160 + 24 = 214. The last 24 hold the axis
    // labels.
    const int height = kTop + kRow * static_cast<int>(questions.size()) + 24;
    const int facility_x = kLabel, discrimination_x = kLabel + kFacility + kGap;
    // The middle of the right panel, 424 + 110 = 534, stands for an index of 0, so each whole unit
    // is 110 wide.
    const double zero_x = discrimination_x + kDiscrimination / 2.0;
    Append(html_,
           "<figure>\n<svg class=\"question-chart\" xmlns=\"http://www.w3.org/2000/svg\" "
           "width=\"",
           IntegerText(width), "\" height=\"", IntegerText(height), "\" viewBox=\"0 0 ",
           IntegerText(width), " ", IntegerText(height),
           "\" role=\"img\" aria-label=\"Facility and discrimination per question\">\n");
    const int bottom = kTop + kRow * static_cast<int>(questions.size());
    // The zones the flags name: below 20% and above 95% fully right, discrimination below 0.1.
    Rect(facility_x, kTop, kFacility * kHardFacility / 100, bottom - kTop, "zone");
    // Starts at 64 + 304 = 368 and is 16 wide, ending at the panel's right edge. The widths come
    // from the flag limits, so the shading moves with them.
    Rect(facility_x + kFacility * kEasyFacility / 100, kTop,
         kFacility * (100 - kEasyFacility) / 100, bottom - kTop, "zone");
    // Runs from -1 at x 424 to 0.1 at x 545, so it is 121 wide and covers the negative half as
    // well.
    Rect(discrimination_x, kTop,
         zero_x + kLowDiscrimination * kDiscrimination / 2 - discrimination_x, bottom - kTop,
         "zone");
    Text(facility_x, kTop - 16, "fully right (bar) and boxes right (line)", "start");
    Text(discrimination_x, kTop - 16, "discrimination index", "start");
    for (int percent = 0; percent <= 100; percent += 50) {
      // The labels for 0, 50 and 100 percent land at x 64, 224 and 384.
      Text(facility_x + kFacility * percent / 100.0, bottom + 14, std::to_string(percent) + "%",
           "middle");
    }
    for (const int value : {-1, 0, 1}) {
      Text(zero_x + value * kDiscrimination / 2.0, bottom + 14, IntegerText(value), "middle");
    }
    Line(zero_x, kTop, zero_x, bottom, "axis");
    int row = 0;
    for (const QuestionNumbers* question : questions) {
      // The top of the current row; the third question starts at 30 + 32 = 62. The offsets below
      // are within its height of 16.
      const double y = kTop + kRow * row++;
      const std::string record_no = IntegerText(question->record_no);
      // Written out here because Text has no parameter for a class, and a flagged question needs
      // one to turn red.
      Append(html_, "<text x=\"", IntegerText(kLabel - 6), "\" y=\"", FormatFixed(y + 12, 1),
             "\" text-anchor=\"end\"", question->flags.empty() ? "" : " class=\"flagged\"", ">#",
             record_no, "</text>\n");
      // 75 percent fully right gives a bar of 240. It is 10 high and starts 3 down, which leaves
      // space between rows.
      Append(html_, "<rect class=\"full\" x=\"", IntegerText(facility_x), "\" y=\"",
             FormatFixed(y + 3, 1), "\" width=\"",
             FormatFixed(kFacility * question->full_facility / 100, 1), "\" height=\"10\"><title>#",
             record_no, ": ", PercentText(question->full_facility), " fully right, ",
             PercentText(question->box_facility), " of boxes right</title></rect>\n");
      // The line is drawn after the bar and reaches 2 beyond it at top and bottom, so it stays
      // visible where the two overlap.
      const double boxes_x = facility_x + kFacility * question->box_facility / 100;
      Line(boxes_x, y + 1, boxes_x, y + 15, "boxes");
      if (question->discrimination) {
        const double value = *question->discrimination;
        const double end = zero_x + value * kDiscrimination / 2;
        // SVG does not allow a negative width, so the bar starts at the smaller x and takes the
        // absolute length. An index of -0.3 ends at 501: the bar starts there and is 33 wide, up
        // to the zero line.
        Append(html_, "<rect class=\"", value < 0 ? "negative" : "discrimination", "\" x=\"",
               FormatFixed(std::min(zero_x, end), 1), "\" y=\"", FormatFixed(y + 3, 1),
               "\" width=\"", FormatFixed(std::abs(end - zero_x), 1), "\" height=\"10\"><title>#",
               record_no, ": ", FormatFixed(value, 2), "</title></rect>\n");
      } else {
        // The words keep a missing index apart from an index of 0, whose bar has no width.
        Text(zero_x + 4, y + 12, "not given", "start");
      }
    }
    html_ +=
        "</svg>\n<figcaption>Per question (by record number): the share of candidates who "
        "had it fully right (bar) and the share of its boxes handled right (line); the "
        "discrimination index. Shaded: where a question gets flagged. Flagged questions have "
        "red numbers.</figcaption>\n</figure>\n";
  }

  // Keeps the order the bank's questions arrive in; the sentence that flagged ones come first
  // relies on that order.
  void QuestionTable(const BankNumbers& bank) {
    html_ += "<h3>Questions</h3>\n";
    Append(html_, "<p>", IntegerText(bank.flagged), " of ",
           IntegerText(static_cast<std::int64_t>(bank.questions.size())),
           " questions are flagged; they come first. Click a column's head to sort by it.</p>\n");
    // The heads carry no aria-sort here; the script adds it. The pointer and the arrows hang on
    // that attribute, so they do not appear where script is off.
    html_ +=
        "<table class=\"questions\">\n<thead><tr><th>Record</th><th>Question</th>"
        "<th>Given</th><th>Boxes right</th><th>Fully right</th><th>Discrimination</th>"
        "<th>Answers: ticked</th><th>Flags</th></tr></thead>\n<tbody>\n";
    for (const QuestionNumbers& question : bank.questions) QuestionRow(question);
    html_ += "</tbody>\n</table>\n";
  }

  // Writes eight cells in the order of the table's head. The script sorts by cell position, so a
  // missing or swapped cell would sort by the wrong values.
  void QuestionRow(const QuestionNumbers& question) {
    html_ += question.flags.empty() ? "<tr>" : "<tr class=\"flagged\">";
    NumberCell(IntegerText(question.record_no), question.record_no);
    // The cell shows the start of the text and the tooltip a longer piece of it, cut with a limit
    // of 2000. Having no data-value, the column sorts by its lower-cased text.
    Append(html_, "<td title=\"", EscapedStart(question.text, 2000), "\">",
           EscapedStart(question.text), "</td>");
    NumberCell(IntegerText(question.given), static_cast<double>(question.given));
    NumberCell(PercentText(question.box_facility), question.box_facility);
    NumberCell(PercentText(question.full_facility), question.full_facility);
    if (question.discrimination) {
      NumberCell(FormatFixed(*question.discrimination, 2), *question.discrimination);
    } else {
      // The empty data-value is read by the script as minus infinity, so questions without an
      // index sort below those at -1. The reason is given in the tooltip.
      Append(html_, "<td class=\"number\" data-value=\"\" title=\"",
             Escaped(question.discrimination_note), "\">not given</td>");
    }
    html_ += "<td><ul class=\"answers\">";
    for (const AnswerNumbers& answer : question.answers) {
      html_ += answer.correct ? "<li class=\"right\">\xE2\x9C\x93 " : "<li>";  // ✓
      // An answer without text gets a placeholder, so its counts do not follow a bare colon. Both
      // branches are views, which avoids copying the answer.
      const std::string_view text =
          answer.text.empty() ? std::string_view("(empty)") : std::string_view(answer.text);
      Append(html_, EscapedStart(text), ": ", IntegerText(answer.ticked), " of ",
             IntegerText(answer.shown), " (", PercentText(answer.ticked_percent), ")</li>");
    }
    html_ += "</ul></td>";
    // The column sorts by the number of flags, not by their wording.
    Append(html_, "<td data-value=\"",
           IntegerText(static_cast<std::int64_t>(question.flags.size())), "\">");
    if (!question.flags.empty()) {
      html_ += "<ul class=\"flags\">";
      for (const std::string& flag : question.flags) Append(html_, "<li>", Escaped(flag), "</li>");
      html_ += "</ul>";
    } else if (!question.discrimination) {
      Append(html_, "<span class=\"note\">discrimination not given: ",
             Escaped(question.discrimination_note), "</span>");
    }
    html_ += "</td></tr>\n";
  }

  // The limits in these texts are built from the constants in the numbers header, so a changed
  // limit shows up here by itself. The wording around them has to be kept in step by hand.
  void Definitions() {
    html_ +=
        "<section class=\"definitions\">\n<h2>How the numbers are computed</h2>\n"
        "<dl class=\"definitions\">\n";
    // The terms are views of literals, but the definitions are strings because some are joined at
    // run time with formatted limits.
    const std::pair<std::string_view, std::string> definitions[] = {
        {"Tests",
         "A test is counted once whether the results log, its candidate report or both hold it; "
         "a report is matched with its log block by every summary line. The question numbers "
         "come from the reports alone."},
        {"Right boxes, fully right questions, middle percent, grade",
         "As each test's summary gives them: the share of the answer boxes whose tick equals "
         "the correct flag, the share of the questions whose four boxes all match, their mean, "
         "and the grade (that mean on the grade scale). The scale is found from the grades; "
         "when the tests fit no single scale the middle percent stands for the grade."},
        {"Mean, median, standard deviation",
         "Over the tests: the average, the middle value (the average of the two middle values "
         "for an even count), and the sample standard deviation (divided by the count less "
         "one; not given for a single test)."},
        {"Grade distribution",
         "The number of tests whose middle percent falls in each tenth of the scale: 0 to "
         "under 10%, 10 to under 20%, and so on; the top band includes 100%."},
        {"Given", "How many reports hold the question (by its record number in the bank)."},
        {"Boxes right (facility)",
         "The share of the question's four boxes handled right (ticked when correct, left "
         "empty when not), over all the tests that gave it."},
        {"Fully right (facility)",
         "The share of the candidates who had all four boxes of the question right. A question "
         "is flagged as hard below " +
             FormatFixed(kHardFacility, 0) + "% and as easy above " +
             FormatFixed(kEasyFacility, 0) + "%."},
        {"Discrimination index",
         "The correlation (Pearson) between the question's score and the candidate's score on "
         "the rest of the test, across the candidates who were given it. The question's score "
         "is its share of the grade: the mean of its share of right boxes and 1 when it was "
         "fully right (0 otherwise); the rest of the test is the mean score of the other "
         "questions. Near 1: the strong candidates get it right and the weak ones do not. It is "
         "not given for fewer than " +
             std::to_string(kMinDiscriminationCandidates) +
             " candidates (noise) or when every candidate scored the same. Flagged when "
             "negative or below " +
             FormatFixed(kLowDiscrimination, 1) + "."},
        {"Answers: ticked",
         "For each stored answer, recognised by its text and its correct flag whatever box it "
         "was shown in: how many of the tests that showed it had it ticked. Correct answers are "
         "marked \xE2\x9C\x93. Flagged: a wrong answer ticked more often than a right one, and "
         "an answer that nobody ticked."},
    };
    for (const auto& [term, definition] : definitions) {
      Append(html_, "<dt>", Escaped(term), "</dt><dd>", Escaped(definition), "</dd>\n");
    }
    html_ += "</dl>\n</section>\n";
  }

  // A number cell with the value the script sorts the column by.
  void NumberCell(std::string_view text, double value) {
    // Six decimals keep apart values that look alike: 0.118 and 0.123 both show as 0.12 but still
    // sort in order. The text goes in unescaped, so it is meant for formatted numbers.
    Append(html_, "<td class=\"number\" data-value=\"", FormatFixed(value, 6), "\">", text,
           "</td>");
  }

  // The kind becomes the class, and the style sheet gives the stroke by it; a kind without a
  // stroke rule there would leave the line invisible.
  void Line(double x1, double y1, double x2, double y2, std::string_view kind) {
    Append(html_, "<line class=\"", kind, "\" x1=\"", FormatFixed(x1, 1), "\" y1=\"",
           FormatFixed(y1, 1), "\" x2=\"", FormatFixed(x2, 1), "\" y2=\"", FormatFixed(y2, 1),
           "\"/>\n");
  }

  // Used for the shaded zones. The bars are written separately because they hold a title element
  // for the tooltip.
  void Rect(double x, double y, double width, double height, std::string_view kind) {
    Append(html_, "<rect class=\"", kind, "\" x=\"", FormatFixed(x, 1), "\" y=\"",
           FormatFixed(y, 1), "\" width=\"", FormatFixed(width, 1), "\" height=\"",
           FormatFixed(height, 1), "\"/>\n");
  }

  // The y is the baseline of the letters, not their top, which is why callers add a few units to
  // centre a label on a line or row. The anchor says which part of the text sits at x: start,
  // middle or end.
  void Text(double x, double y, std::string_view text, std::string_view anchor) {
    Append(html_, "<text x=\"", FormatFixed(x, 1), "\" y=\"", FormatFixed(y, 1),
           "\" text-anchor=\"", anchor, "\">", Escaped(text), "</text>\n");
  }

  std::string html_;
  // Number of the bank being written; 0 until the first section starts.
  int bank_number_ = 0;
};

}  // namespace

std::string StatsPage(const std::vector<BankNumbers>& banks, const PageSources& sources) {
  return PageWriter().Write(banks, sources);
}

// Rows follow the order of the banks and of their questions, as on the page. All rows get the same
// number of columns, whatever number of answers a question has.
std::string QuestionsCsv(const std::vector<BankNumbers>& banks) {
  // The widest question of all banks sets the columns, with at least four answers. A widest
  // question of 6 gives 8 + 6 * 4 = 32 columns.
  std::size_t most_answers = 4;
  for (const BankNumbers& bank : banks) {
    for (const QuestionNumbers& question : bank.questions) {
      most_answers = std::max(most_answers, question.answers.size());
    }
  }
  std::string csv;
  // The byte order mark stands in its own literal because a hex escape takes in as many hex digits
  // as follow, and the B and a of "Bank" are hex digits.
  csv +=
      "\xEF\xBB\xBF"
      "Bank,Record,Question,Given,Boxes right %,Fully right %,Discrimination,Flags";
  for (std::size_t i = 1; i <= most_answers; ++i) {
    const std::string answer = IntegerText(static_cast<std::int64_t>(i));
    Append(csv, ",Answer ", answer, ",Answer ", answer, " correct,Answer ", answer,
           " ticked,Answer ", answer, " shown");
  }
  csv += "\r\n";
  // Declared outside the loops and cleared for each question, so its memory can be reused.
  std::string flags;
  for (const BankNumbers& bank : banks) {
    for (const QuestionNumbers& question : bank.questions) {
      AppendCsvText(csv, bank.table);
      Append(csv, ",", IntegerText(question.record_no), ",");
      AppendCsvText(csv, question.text);
      Append(csv, ",", IntegerText(question.given), ",", FormatFixed(question.box_facility, 1), ",",
             FormatFixed(question.full_facility, 1), ",");
      // A missing index leaves the cell empty, which a spreadsheet does not confuse with 0.
      if (question.discrimination) Append(csv, FormatFixed(*question.discrimination, 2));
      csv += ',';
      flags.clear();
      // The flags share one cell, parted by semicolons, and are joined before quoting so that the
      // cell is escaped as a whole.
      for (const std::string& flag : question.flags) Append(flags, flags.empty() ? "" : "; ", flag);
      AppendCsvText(csv, flags);
      for (std::size_t i = 0; i < most_answers; ++i) {
        if (i < question.answers.size()) {
          const AnswerNumbers& answer = question.answers[i];
          csv += ',';
          AppendCsvText(csv, answer.text);
          // Ticked comes before shown, as in the head.
          Append(csv, answer.correct ? ",yes," : ",no,", IntegerText(answer.ticked), ",",
                 IntegerText(answer.shown));
        } else {
          // Four empty cells stand for each answer this question lacks, which keeps the row as
          // long as the head.
          csv += ",,,,";
        }
      }
      csv += "\r\n";
    }
  }
  return csv;
}

}  // namespace bank
