// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bank/bank_test_support.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "bank/command_line.h"
#include "dbf/blob_stream.h"
#include "dbf/dbf.h"

namespace bank_test {

std::string ReadFile(const std::filesystem::path& path) {
  // Binary mode keeps Windows from translating line ends, so the bytes can be compared exactly. A
  // file that cannot be opened yields an empty string.
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

CommandResult RunTool(const std::vector<std::string>& arguments) {
  std::ostringstream out;
  std::ostringstream err;
  // The command runs inside the test process, so it sees environment variables set by a test.
  const int exit_code = bank::RunCommandLine(arguments, out, err);
  return {exit_code, out.str(), err.str()};
}

std::vector<StoredQuestion> ReadBank(const std::filesystem::path& table) {
  dbf::TDbf bank;
  bank.SetReadOnly(true);
  bank.SetFilePath(table.parent_path().string());
  bank.SetTableName(table.filename().string());
  bank.Open();
  std::vector<StoredQuestion> questions;
  for (std::int32_t record : bank.ActiveRecordNumbers()) {
    // The field reads below refer to the current record, so the move has to come first.
    bank.GoToRecord(record);
    StoredQuestion question;
    question.text = dbf::ValueText(bank.ValueOfField("Question"));
    for (int i = 0; i < 4; ++i) {
      // Field names count from 1: index 0 is read from "Answer1" and "A1Correct".
      const std::string number = std::to_string(i + 1);
      question.answers[i] = dbf::ValueText(bank.ValueOfField("Answer" + number));
      question.correct[i] = dbf::ValueFlag(bank.ValueOfField("A" + number + "Correct"));
    }
    for (int i = 0; i < 5; ++i) {
      const dbf::TField& field = bank.FieldByName(i == 0 ? "Image" : "Image" + std::to_string(i));
      // A null field leaves the optional empty, which keeps "no picture" apart from a picture
      // value of zero bytes.
      if (bank.IsNull(field)) continue;
      const dbf::TBlobHandle value = bank.OpenValueStream(field);
      const std::span<const std::byte> bytes = value->Bytes();
      // The bytes are copied while the stream handle is still alive; it goes away at the end of
      // this pass.
      question.pictures[i] = std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    questions.push_back(std::move(question));
  }
  return questions;
}

}  // namespace bank_test
