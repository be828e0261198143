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

// The table and every record of plan rows 1..count (each record once), in plan order. The table
// is left on the record it was on, and its data-bound controls are not notified of the records
// read on the way.
std::vector<QuestionProblem> PlanQuestionProblems(dbf::TDbf& table,
                                                  std::span<const PlanEntry> plan_rows);

// The message of Start for the problems of the plan: one line per problem, "record N: ...", at
// most kListedProblems of them, then how many more there are.
inline constexpr std::size_t kListedProblems = 12;
std::string PlanProblemsMessage(std::span<const QuestionProblem> problems);

}  // namespace app
