// SPDX-License-Identifier: GPL-3.0-or-later
// simulate-candidates: fills a data folder with the results of simulated candidates on a question
// bank, as if they had taken the test at workstations: the results log and one report each,
// written by the program's own report writer. The sample test's build uses it for a statistics
// page that a new user can open at once.
//
// Usage: simulate-candidates BANK.dbf DATAFOLDER COUNT QUESTIONS [BANK-NAME]
//   BANK-NAME is the table name the results give (default: BANK.dbf as given).
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "candidates/simulated_candidates.h"
#include "dbf/dbf.h"
#include "platform/paths.h"

namespace {

std::vector<simulation::BankQuestion> ReadBank(const std::filesystem::path& table_path) {
  dbf::TDbf table;
  table.SetReadOnly(true);
  table.SetFilePath(table_path.parent_path().string());
  table.SetTableName(table_path.filename().string());
  table.Open();
  std::vector<simulation::BankQuestion> bank;
  for (std::int32_t record : table.ActiveRecordNumbers()) {
    table.GoToRecord(record);
    simulation::BankQuestion question;
    question.record_no = record;
    question.text = dbf::ValueText(table.ValueOfField("Question"));
    for (int n = 0; n < 4; ++n) {
      const std::string number = std::to_string(n + 1);
      question.answers[n] = dbf::ValueText(table.ValueOfField("Answer" + number));
      question.correct[n] = dbf::ValueFlag(table.ValueOfField("A" + number + "Correct"));
    }
    bank.push_back(std::move(question));
  }
  return bank;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || argc > 6) {
    std::fprintf(stderr,
                 "usage: simulate-candidates BANK.dbf DATAFOLDER COUNT QUESTIONS [BANK-NAME]\n");
    return 2;
  }
  try {
    const std::filesystem::path bank_path = argv[1];
    const std::string data_folder =
        platform::Utf8Path(std::filesystem::path(argv[2])) + platform::kPreferredSeparator;
    const int count = std::stoi(argv[3]);
    const std::size_t questions = static_cast<std::size_t>(std::stoi(argv[4]));
    const std::string bank_name = argc == 6 ? argv[5] : bank_path.string();
    const std::vector<simulation::BankQuestion> bank = ReadBank(bank_path);
    static const char* const kNames[] = {"Ana",   "Bojan", "Cvijeta", "Dusan",
                                         "Elena", "Filip", "Goran",   "Hana"};
    std::mt19937 random(2024);
    std::uniform_int_distribution<std::int32_t> seconds(240, 1500);
    for (int i = 0; i < count; ++i) {
      // From a strong candidate to a weak one.
      const double ability = 0.97 - 0.45 * i / std::max(1, count - 1);
      simulation::Candidate candidate =
          simulation::RandomCandidate(random, bank, questions, ability);
      candidate.name = kNames[i % std::size(kNames)];
      // Appended piece by piece: GCC 12 at -O3 takes " " + std::string for an overlapping copy.
      if (i >= static_cast<int>(std::size(kNames))) {
        candidate.name += ' ';
        candidate.name += std::to_string(i + 1);
      }
      candidate.computer = "PC" + std::to_string(i % 12 + 1);
      candidate.grade_scale = 3;
      candidate.elapsed_seconds = seconds(random);
      simulation::WriteResultFiles(
          data_folder, simulation::MakeResultTexts(data_folder, bank_name, bank, candidate));
    }
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "simulate-candidates: %s\n", error.what());
    return 1;
  }
}
