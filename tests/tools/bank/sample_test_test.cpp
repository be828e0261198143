// SPDX-License-Identifier: GPL-3.0-or-later
// The sample test that the build writes into examples/data: settings the program reads as
// intended and a bank that the check finds nothing wrong with.
#include <gtest/gtest.h>

#include <set>

#include "bank/check_command.h"
#include "tools/bank/bank_test_support.h"

namespace bank_test {
namespace {

const std::filesystem::path kData = std::filesystem::path(ZORVIK_BUILD_DIR) / "examples" / "data";

TEST(SampleTestTest, SettingsNameTheBankAndAskForTheSampleOptions) {
  const std::string settings = ReadFile(kData / "zsettings.txt");
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < settings.size();) {
    const std::size_t end = settings.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
    lines.push_back(settings.substr(start, end - start));
    start = end + 2;
  }
  EXPECT_EQ(settings.find('\n'), settings.find("\r\n") + 1);
  ASSERT_GT(lines.size(), 11u);
  const char* values[] = {nullptr, "t", "t", "f", "t", "2", "t", "p", "1", "20", "0"};
  for (std::size_t i = 0; i < 11; ++i) {
    ASSERT_GT(lines[i].size(), 50u) << "line " << i + 1;
    if (values[i] != nullptr) {
      EXPECT_EQ(lines[i].substr(50), values[i]) << "line " << i + 1;
    }
  }
  // The bank by its plain name, found in the data folder: a copy of the folder reads its own.
  EXPECT_EQ(lines[0].substr(50), "sample.dbf");
  EXPECT_FALSE(lines[11].empty());  // the instructions follow
}

TEST(SampleTestTest, BankHasTwentyGoodQuestionsWithPicturesInFiveFormats) {
  const bank::BankCheck check = bank::CheckBank(kData / "sample.dbf");
  // The message is evaluated only when the expectation fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(check.problems.empty()) << check.problems.front().message;
  const std::vector<StoredQuestion> questions = ReadBank(kData / "sample.dbf");
  EXPECT_GE(questions.size(), 20u);
  std::set<std::string> formats;
  int several_correct = 0;
  for (const StoredQuestion& question : questions) {
    for (const auto& picture : question.pictures) {
      // Byte 0 is used as the length of the format name, which starts at byte 4. The cast keeps a
      // length above 127 from turning negative and then into a huge count.
      if (picture) formats.insert(picture->substr(4, static_cast<unsigned char>((*picture)[0])));
    }
    int correct = 0;
    for (bool flag : question.correct) correct += flag;
    if (correct > 1) ++several_correct;
  }
  EXPECT_GE(formats.size(), 5u);
  EXPECT_GE(several_correct, 3);
}

TEST(SampleTestTest, StatisticsPageOfTheSimulatedCandidates) {
  const std::filesystem::path simulated = kData.parent_path() / "simulated";
  const std::string page = ReadFile(simulated / "stats.html");
  EXPECT_NE(page.find("8 tests on 2024-12-14; 8 of them with a candidate report"),
            std::string::npos);
  EXPECT_NE(page.find("<svg class=\"histogram\""), std::string::npos);
  EXPECT_NE(page.find("<svg class=\"question-chart\""), std::string::npos);
  // The literal is split because B and a are hex digits and would otherwise be read as part of the
  // escape \xBF.
  EXPECT_TRUE(ReadFile(simulated / "items.csv")
                  .starts_with("\xEF\xBB\xBF"
                               "Bank,Record,"));
}

}  // namespace
}  // namespace bank_test
