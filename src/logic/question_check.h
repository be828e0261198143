// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the questions of a bank the way a test shows them, before a candidate meets them: what
// would stop a question from being shown as stored, named by record and field. Start checks the
// questions of the drawn plan with it; `zorvikan-bank check` checks every record.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dbf/dbf.h"
#include "logic/unit1.h"

namespace app {

struct QuestionProblem {
  std::int32_t record = 0;  // 0: the table as a whole
  std::string field;        // the field as the table names it; empty for a whole record or table
  std::string message;      // names the field itself, quoted, when there is one
};

// The table as a whole: every field of the question record present and of its kind (memo text,
// logical flag, binary or OLE picture), and the memo file present when the table has memo or
// binary fields. REQUIRES: the table is open.
std::vector<QuestionProblem> QuestionTableProblems(dbf::TDbf& table);

// The current record of the open table, as record `record`: a question or answer text or a
// correct flag that reads as null, a value the engine refuses to read, a question text longer
// than the question box shows, a picture value too short for its tag or whose tag names no
// picture format, and a question with neither text nor picture. Fields missing from the table
// are left to QuestionTableProblems. Pictures are not decoded.
std::vector<QuestionProblem> QuestionRecordProblems(dbf::TDbf& table, std::int32_t record);

// The same, and `kept` gets the texts and flags read on the way: those a test keeps of the
// question (a field with a problem, or missing, stays empty or false there).
std::vector<QuestionProblem> QuestionRecordProblems(dbf::TDbf& table, std::int32_t record,
                                                    PlanQuestion& kept);

// The questions of a drawn plan, read once: the problems of the table and of every record of the
// plan rows (each record read once), in plan order, and each row's question as read. The
// questions are whole when there is no problem. The table is left on the record it was on, and
// its data-bound controls are not notified of the records read on the way.
struct PlanReading {
  std::vector<QuestionProblem> problems;
  std::vector<PlanQuestion> questions;  // one per plan row, in the rows' order
};
PlanReading ReadPlanQuestions(dbf::TDbf& table, std::span<const PlanEntry> plan_rows);

// The texts a plan's questions may hold together: a test keeps them all in memory. Real banks hold
// a few kilobytes per question; memo references that all point at one long value must not make
// a test take gigabytes.
inline constexpr std::size_t kMaxPlanTextBytes = std::size_t{64} * 1024 * 1024;

// The message of Start for the problems of the plan: one line per problem, "record N: ...", at
// most kListedProblems of them, then how many more there are.
inline constexpr std::size_t kListedProblems = 12;
std::string PlanProblemsMessage(std::span<const QuestionProblem> problems);

}  // namespace app
