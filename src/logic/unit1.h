// SPDX-License-Identifier: GPL-3.0-or-later
// Unit1: the state of the one test that a program run administers. One set per run, never
// reset; every handler of the main window reads and writes it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "logic/accommodations.h"

namespace app {

// The capacity of a test.
inline constexpr int kMaxQuestions = 10000;

// The time of day at which Start was pressed.
struct TimeOfDayStamp {
  std::uint16_t hour = 0;
  std::uint16_t minute = 0;
  std::uint16_t second = 0;
  std::uint16_t hundredths = 0;
};

// One question of the test: its record and the stored answer shown in each box.
struct PlanEntry {
  std::int32_t RecordNo = 0;
  std::array<std::int32_t, 5> AnswerOrder{};  // [1..4]; [0] unused
};

// The 24 orders of four answers, in lexicographic order; row k (1..24) gives AnswerOrder[1..4].
using AnswerOrderTable = std::array<std::array<std::uint8_t, 4>, 25>;  // row 0 unused
const AnswerOrderTable& AnswerOrders();

// Marks of one question: [1..4], [0] unused.
using BoxMarks = std::array<bool, 5>;

// A question of the plan as Start reads it from the question table: its texts and flags by stored
// answer number. The test keeps it, so that what the candidate sees, is graded against and finds
// in the report stays what was read, whatever becomes of the table during the test. A test of
// 10,000 questions keeps them all: the five texts are held back to back in one string.
class PlanQuestion {
 public:
  PlanQuestion() = default;
  // The question text ("Question"), the texts of stored answers 1..4 ("Answer1".."Answer4";
  // answers[0] unused) and their flags ("A1Correct".."A4Correct"; correct[0] unused).
  PlanQuestion(std::string_view text, const std::array<std::string_view, 5>& answers,
               const BoxMarks& correct);

  std::string_view Text() const { return Piece(0); }
  // Stored answer n (1..4); nothing for any other n.
  std::string_view Answer(int stored_answer) const;
  bool Correct(int stored_answer) const;
  // The bytes of the five texts together.
  std::size_t TextBytes() const { return texts_.size(); }

 private:
  std::string_view Piece(std::size_t piece) const;

  std::string texts_;                  // the question text, then answers 1..4
  std::array<std::size_t, 5> ends_{};  // where each of the five ends in texts_
  BoxMarks correct_{};
};

struct TestState {
  // Settings read at start-up.
  std::string DataFolder;
  std::string ComputerLabel;
  std::string BankTable;
  bool RandomQuestions = false;
  bool RandomAnswers = false;
  bool WholeTestTime = false;
  bool TimerEnabled = false;
  std::int32_t TimeMinutes = 0;
  bool RevealAtEnd = false;
  std::int32_t GradeScale = 0;
  std::int32_t ScaleMax = 0;
  std::int32_t FirstRecord = 0;
  std::int32_t QuestionCount = 0;
  bool FieldDefsAdded = false;
  // Line 3 of the path file: what this workstation gives its candidate besides.
  WorkstationAccommodations Accommodations;

  // The test.
  std::string CandidateName;
  TimeOfDayStamp StartTime;
  // The tick count at Start: the test's duration is measured from it, so that setting the clock
  // (summer time, a correction) during a test changes nothing of it.
  std::uint32_t StartTickCount = 0;
  std::vector<PlanEntry> TestPlan = std::vector<PlanEntry>(kMaxQuestions + 1);  // [1..10000]
  // [1..QuestionCount]: the question of each plan row, read at Start; empty before.
  std::vector<PlanQuestion> PlanQuestions;
  std::int32_t CurrentQuestion = 0;
  std::vector<BoxMarks> GivenMarks = std::vector<BoxMarks>(kMaxQuestions + 1);
  std::vector<BoxMarks> CorrectMarks = std::vector<BoxMarks>(kMaxQuestions + 1);
  std::int32_t RemainingSeconds = 0;
  bool TestFinished = false;
  std::int32_t ElapsedSeconds = 0;
  std::string ElapsedText;

  // The result.
  std::int32_t MatchedBoxes = 0;
  std::int32_t FullyCorrect = 0;
  double Score = 0;
  std::string ScoreText;
  std::string ScaleTag;
  bool RevealMarks = false;
};

}  // namespace app
