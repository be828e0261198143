// SPDX-License-Identifier: GPL-3.0-or-later
// The summary of the results log and of the report, read back from what the program itself
// writes (its own writer, dated by an injected clock): every value comes back, and a block cut
// short anywhere, as a failed write leaves the end of the log, is never read as a whole block.
#include "formats/results_log_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "logic/countdown.h"
#include "logic/reports.h"
#include "toolkit/clock.h"

namespace formats::results_log {
namespace {

struct FoundBlock {
  SummaryValues values;
  int first_line = 0;
  bool complete = false;
};

class Recorder : public LogReader {
 public:
  void Block(const SummaryValues& values, int first_line, bool complete) override {
    blocks.push_back({values, first_line, complete});
  }
  void DamagedBlock(int first, int last, std::string_view reason) override {
    damaged.push_back({first, last, std::string(reason)});
  }
  void StrayLines(int first, int last) override { stray.emplace_back(first, last); }

  std::vector<FoundBlock> blocks;
  std::vector<std::pair<int, int>> stray;
  struct Damaged {
    int first, last;
    std::string reason;
  };
  std::vector<Damaged> damaged;
};

Recorder Read(std::string_view log) {
  Recorder recorder;
  ReadLog(log, recorder);
  return recorder;
}

// A finished test as scoring leaves it, and what reading its block gives back.
struct FinishedTest {
  struct Scored {
    const char* name;
    const char* computer;
    const char* table;
    std::int32_t questions, matched_boxes, fully_correct;
    const char* score_text;
    std::int32_t seconds;
    toolkit::Date today;
  } scored;
  SummaryValues expected;
  std::int64_t expected_seconds;
  ReadDate expected_date;
};

const FinishedTest kTests[] = {
    {{"Ana", "PC7", "biology.dbf", 2, 6, 1, "3.1", 125, {2024, 12, 14, 6}},
     {"Ana", "3.1", "PC7", "6", "8", "75.0", "1", "50.0", "62.5", "0ч : 2м : 5с",
      "14 december 2024 saturday", "biology.dbf"},
     125,
     {2024, 12, 14}},
    // A share below 10 is written with a leading blank, which reading drops.
    {{"Bo \xC5\xBD. - x", "", "exams/physics.dbf", 5, 1, 0, "0.1", 3725, {2025, 1, 5, 0}},
     {"Bo \xC5\xBD. - x", "0.1", "", "1", "20", "5.0", "0", "0.0", "2.5", "1ч : 2м : 5с",
      "5 january 2025 sunday", "exams/physics.dbf"},
     3725,
     {2025, 1, 5}},
};

app::TestState StateOf(const FinishedTest::Scored& test) {
  app::TestState state;
  state.CandidateName = test.name;
  state.ComputerLabel = test.computer;
  state.BankTable = test.table;
  state.QuestionCount = test.questions;
  state.MatchedBoxes = test.matched_boxes;
  state.FullyCorrect = test.fully_correct;
  state.ScoreText = test.score_text;
  state.ElapsedText = app::FormatElapsed(test.seconds);
  return state;
}

// The block that the program appends, dated by its clock.
std::string LogBlockOf(const FinishedTest& test) {
  toolkit::FakeClock clock;
  clock.SetToday(test.scored.today);
  return app::ResultsLogBlock(StateOf(test.scored), clock.Today());
}

void ExpectValues(const SummaryValues& read, const SummaryValues& expected) {
  EXPECT_EQ(read.name, expected.name);
  EXPECT_EQ(read.grade, expected.grade);
  EXPECT_EQ(read.computer, expected.computer);
  EXPECT_EQ(read.correct_boxes, expected.correct_boxes);
  EXPECT_EQ(read.possible_boxes, expected.possible_boxes);
  EXPECT_EQ(read.box_percent, expected.box_percent);
  EXPECT_EQ(read.fully_correct, expected.fully_correct);
  EXPECT_EQ(read.full_percent, expected.full_percent);
  EXPECT_EQ(read.middle_percent, expected.middle_percent);
  EXPECT_EQ(read.time, expected.time);
  EXPECT_EQ(read.date, expected.date);
  EXPECT_EQ(read.table, expected.table);
}

TEST(ResultsLogBlock, ReadsBackEveryValueTheProgramWrote) {
  const std::string log = LogBlockOf(kTests[0]) + LogBlockOf(kTests[1]);
  const Recorder found = Read(log);
  EXPECT_TRUE(found.stray.empty());
  ASSERT_EQ(found.blocks.size(), std::size(kTests));
  for (std::size_t i = 0; i < std::size(kTests); ++i) {
    SCOPED_TRACE(kTests[i].scored.name);
    const FoundBlock& block = found.blocks[i];
    EXPECT_TRUE(block.complete);
    EXPECT_EQ(block.first_line, 1 + static_cast<int>(i * kSummaryLines));
    ExpectValues(block.values, kTests[i].expected);
    EXPECT_EQ(ParseElapsedText(block.values.time), kTests[i].expected_seconds);
    const auto date = ParseDateText(block.values.date);
    ASSERT_TRUE(date);
    EXPECT_EQ(date->year, kTests[i].expected_date.year);
    EXPECT_EQ(date->month, kTests[i].expected_date.month);
    EXPECT_EQ(date->day, kTests[i].expected_date.day);
  }
}

// A line may end at LF or at CR alone too (a log edited on another system); a name long enough to
// cross several of the 64-byte stretches that line ends are looked for in changes nothing.
TEST(ResultsLogBlock, EveryKindOfLineEndReadsTheSame) {
  const std::string long_name(150, 'n');
  FinishedTest long_named = kTests[1];
  long_named.scored.name = long_name.c_str();
  long_named.expected.name = long_name;
  const std::string crlf = LogBlockOf(kTests[0]) + LogBlockOf(long_named);
  for (const std::string_view line_end : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(line_end)));
    std::string log;
    for (std::size_t start = 0; start < crlf.size();) {
      const std::size_t end = crlf.find(kLineEnd, start);
      log.append(crlf, start, end - start).append(line_end);
      start = end + kLineEnd.size();
    }
    const Recorder found = Read(log);
    EXPECT_TRUE(found.stray.empty());
    ASSERT_EQ(found.blocks.size(), 2u);
    EXPECT_TRUE(found.blocks[0].complete && found.blocks[1].complete);
    EXPECT_EQ(found.blocks[1].first_line, 13);
    ExpectValues(found.blocks[0].values, kTests[0].expected);
    ExpectValues(found.blocks[1].values, long_named.expected);
  }
}

// The report opens with the same summary in its own wording.
TEST(ResultsLogBlock, TheReportSummaryReadsBackWithItsOwnWording) {
  for (const FinishedTest& test : kTests) {
    SCOPED_TRACE(test.scored.name);
    toolkit::FakeClock clock;
    clock.SetToday(test.scored.today);
    const std::string summary = app::ReportSummary(StateOf(test.scored), clock.Today());
    std::string_view text = summary;
    SummaryValues values;
    for (std::size_t place = 0; place < kSummaryLines; ++place) {
      const std::size_t end = text.find(kLineEnd);
      ASSERT_NE(end, std::string_view::npos);
      const std::string_view line = text.substr(0, end);
      const std::string_view prefix = LinePrefix(Summary::kReport, place);
      ASSERT_TRUE(line.starts_with(prefix)) << line;
      if (place == 0) {
        values.name = line;
      } else if (place == kSummaryLines - 1) {
        EXPECT_EQ(line, prefix);
      } else {
        SetLineValue(values, place, line.substr(prefix.size()));
      }
      text.remove_prefix(end + kLineEnd.size());
    }
    EXPECT_TRUE(text.empty());
    ExpectValues(values, test.expected);
  }
}

// Cut at every byte of the last block, as a failed write may leave the end of the log: the block
// before it stays whole; the cut one is a block cut short once its grade line is whole (a name
// line alone is a stray line), and whole only when no more than the line end after its hyphens
// is missing.
TEST(ResultsLogBlock, ABlockCutShortAnywhereIsNeverReadWhole) {
  const std::string first = LogBlockOf(kTests[0]);
  const std::string last = LogBlockOf(kTests[1]);
  const std::size_t name_end = last.find(kLineEnd);
  const std::size_t grade_end = last.find(kLineEnd, name_end + kLineEnd.size());
  for (std::size_t cut = 0; cut < last.size(); ++cut) {
    SCOPED_TRACE("cut at byte " + std::to_string(cut));
    const Recorder found = Read(first + last.substr(0, cut));
    const bool name_whole = cut > name_end;
    const bool grade_whole = cut > grade_end;
    const bool hyphens_whole = cut >= last.size() - kLineEnd.size();
    ASSERT_EQ(found.blocks.size(), grade_whole ? 2u : 1u);
    EXPECT_TRUE(found.blocks[0].complete);
    ExpectValues(found.blocks[0].values, kTests[0].expected);
    if (grade_whole) {
      EXPECT_EQ(found.blocks[1].complete, hyphens_whole);
      EXPECT_EQ(found.blocks[1].first_line, 13);
    }
    EXPECT_EQ(found.stray.size(), name_whole && !grade_whole ? 1u : 0u);
  }
}

// A text holding a line break, a pasted block among them, is still one line of the block: each
// control character is written as a blank, and the log reads as the one block it is.
TEST(ResultsLogBlock, AControlCharacterInAValueIsWrittenAsABlank) {
  using namespace std::string_literals;
  const struct {
    std::string name, computer, table;
    std::string written_name, written_computer, written_table;
  } cases[] = {
      {"Ana\r\nGrade: 5.0\r\nComputer: PC7\r\nMallory", "PC7", "biology.dbf",
       "Ana  Grade: 5.0  Computer: PC7  Mallory", "PC7", "biology.dbf"},
      {"A\0B\x1B\x7F"s, "PC\t7", "bio\rlogy.dbf", "A B  ", "PC 7", "bio logy.dbf"},
      {"A\xC2\x85M\xE2\x80\xA8N\xE2\x80\xA9", "\xC2\x9BPC", "\n", "A M N ", " PC", " "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.name));
    app::TestState state = StateOf(kTests[0].scored);
    state.CandidateName = c.name;
    state.ComputerLabel = c.computer;
    state.BankTable = c.table;
    const std::string block = app::ResultsLogBlock(state, {2024, 12, 14, 6});
    std::size_t line_ends = 0;
    for (std::size_t at = block.find('\n'); at != std::string::npos;
         at = block.find('\n', at + 1)) {
      ++line_ends;
    }
    EXPECT_EQ(line_ends, kSummaryLines);
    EXPECT_TRUE(block.starts_with(c.written_name + "\r\nGrade: 3.1\r\n")) << block;
    const Recorder found = Read(block + block);
    EXPECT_TRUE(found.stray.empty());
    ASSERT_EQ(found.blocks.size(), 2u);
    SummaryValues expected = kTests[0].expected;
    expected.name = c.written_name;
    expected.computer = c.written_computer;
    expected.table = c.written_table;
    for (const FoundBlock& read : found.blocks) {
      EXPECT_TRUE(read.complete);
      ExpectValues(read.values, expected);
    }
    const std::string summary = app::ReportSummary(state, {2024, 12, 14, 6});
    EXPECT_TRUE(summary.starts_with(c.written_name +
                                    "\r\nGrade: 3.1\r\nComputer: " + c.written_computer + "\r\n"))
        << summary;
  }
}

// An editor's byte order mark in front of the log is no part of the first name.
TEST(ResultsLogBlock, AByteOrderMarkInFrontIsSkipped) {
  const Recorder found = Read("\xEF\xBB\xBF" + LogBlockOf(kTests[0]) + LogBlockOf(kTests[1]));
  EXPECT_TRUE(found.stray.empty());
  ASSERT_EQ(found.blocks.size(), 2u);
  EXPECT_EQ(found.blocks[0].values.name, "Ana");
  EXPECT_TRUE(found.blocks[0].complete);
}

// A name holding a control character is not as the program writes it (it writes a blank for
// one): the block is damaged and hands on no values. In a log of CR LF line ends, a line break
// pasted into the name stays in the name line, so a whole block pasted there, as an older
// program let a candidate do, is no block of its own.
TEST(ResultsLogBlock, ANameWithAControlCharacterMakesItsBlockDamaged) {
  std::string pasted = LogBlockOf(kTests[0]);
  for (std::size_t at; (at = pasted.find(kLineEnd)) != std::string::npos;) {
    pasted.replace(at, kLineEnd.size(), "\n");  // a clipboard's line ends
  }
  const std::string names[] = {
      pasted + "Mallory", "Ana\nBo",       "Ana\rBo", std::string("A\0b", 3), "A\x1B[31mb", "A\x7F",
      "A\xC2\x85",        "A\xE2\x80\xA8", "A\tb"};
  // The program writes each control character as a blank: the older one wrote the name as typed.
  const std::string written = LogBlockOf(kTests[1]);
  const std::string after_name = written.substr(written.find(kLineEnd));
  for (const std::string& name : names) {
    SCOPED_TRACE(testing::PrintToString(name));
    const std::string log = LogBlockOf(kTests[0]) + name + after_name + LogBlockOf(kTests[0]);
    const Recorder found = Read(log);
    ASSERT_EQ(found.blocks.size(), 2u);
    EXPECT_EQ(found.blocks[0].first_line, 1);
    EXPECT_EQ(found.blocks[1].first_line, 25);
    ASSERT_EQ(found.damaged.size(), 1u);
    EXPECT_EQ(found.damaged[0].first, 13);
    EXPECT_EQ(found.damaged[0].last, 24);
    EXPECT_NE(found.damaged[0].reason.find("control character"), std::string::npos);
    EXPECT_TRUE(found.stray.empty());
  }
}

// A line longer than the reader keeps is passed over whatever its length, a gigabyte of NULs
// included: as a name it makes its block damaged, elsewhere it is a stray line.
TEST(ResultsLogBlock, AnOverlongLineIsPassedOver) {
  const std::string block = LogBlockOf(kTests[0]);
  const std::string overlong(3 * kMaxLineBytes + 5, 'x');
  const Recorder found = Read(block + overlong + "\r\n" + overlong + "\r\n" +
                              block.substr(block.find(kLineEnd) + 2) + block);
  ASSERT_EQ(found.blocks.size(), 2u);
  EXPECT_EQ(found.blocks[1].first_line, 26);
  ExpectValues(found.blocks[1].values, kTests[0].expected);
  EXPECT_EQ(found.stray, (std::vector<std::pair<int, int>>{{13, 13}}));
  ASSERT_EQ(found.damaged.size(), 1u);
  EXPECT_EQ(found.damaged[0].first, 14);
  EXPECT_EQ(found.damaged[0].last, 25);
}

// The log read from a source that gives a few bytes at a time, its CR LF split anywhere, reads as
// the log read whole.
TEST(ResultsLogBlock, ALogReadPieceByPieceReadsAsAWhole) {
  std::string log;
  for (int i = 0; i < 2000; ++i) log += LogBlockOf(kTests[i % 2]);
  log += "\r\nstray\r\n" + LogBlockOf(kTests[0]).substr(0, 100);
  const Recorder whole = Read(log);
  for (const std::size_t piece : {1u, 7u, 4096u, 65537u}) {
    SCOPED_TRACE(piece);
    std::string_view rest = log;
    Recorder found;
    SummaryValues values;
    ReadLog(
        [&](char* buffer, std::size_t room) {
          const std::size_t size = std::min({room, piece, rest.size()});
          rest.copy(buffer, size);
          rest.remove_prefix(size);
          return size;
        },
        values, found);
    ASSERT_EQ(found.blocks.size(), whole.blocks.size());
    EXPECT_EQ(found.stray, whole.stray);
    for (std::size_t i = 0; i < found.blocks.size(); ++i) {
      EXPECT_EQ(found.blocks[i].first_line, whole.blocks[i].first_line);
      EXPECT_EQ(found.blocks[i].complete, whole.blocks[i].complete);
      ExpectValues(found.blocks[i].values, whole.blocks[i].values);
    }
  }
}

}  // namespace
}  // namespace formats::results_log
