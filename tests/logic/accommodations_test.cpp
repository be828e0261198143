// SPDX-License-Identifier: GPL-3.0-or-later
// The accommodations of a workstation: line 3 of the path file, what it means, and the longer
// time limit it gives.
#include "logic/accommodations.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "logic/configuration.h"
#include "logic/folder_test_support.h"
#include "logic/setting_lines.h"

namespace app::testing {
namespace {

// Checks accommodations from the words of a single line up to the files on disk. Table rows give
// ReadAccommodations a line and compare both what it grants and which words it reports as
// problems. The message built from such a reading and the seconds of a lengthened limit are
// checked apart. The last test writes settings and a path file into a scratch folder and reads
// them through ReadConfigurationFiles.
struct LineCase {
  const char* line;
  WorkstationAccommodations expected;
  std::vector<std::string> unknown;  // the words named as not understood
};

TEST(Accommodations, WordsOfTheLine) {
  // Blanks, tabs, commas and semicolons separate words, and case does not matter. That is why
  // "extra-time = 50%" falls into three unknown words. A refused word leaves the others in force,
  // and 1000 is the highest percentage taken.
  const LineCase cases[] = {
      {"", {}, {}},
      {"  \t ", {}, {}},
      {"accessible", {0, true}, {}},
      {"extra-time=50%", {50, false}, {}},
      {"EXTRA-TIME=25, Accessible", {25, true}, {}},
      {"extra-time=100;accessible\t", {100, true}, {}},
      {"extra-time=0%", {0, false}, {}},
      {"extra-time=1000%", {1000, false}, {}},
      {"extra-time=1001%", {}, {"extra-time=1001%"}},
      {"extra-time=5O%", {}, {"extra-time=5O%"}},
      {"extra-time=-10%", {}, {"extra-time=-10%"}},
      {"extra-time=", {}, {"extra-time="}},
      {"extra-time = 50%", {}, {"extra-time", "=", "50%"}},
      {"large-print accessible", {0, true}, {"large-print"}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.line);
    const AccommodationsReading reading = ReadAccommodations(c.line);
    EXPECT_EQ(reading.accommodations, c.expected);
    std::vector<std::string> unknown;
    for (const auto& problem : reading.problems) unknown.push_back(problem.word);
    EXPECT_EQ(unknown, c.unknown);
  }
}

TEST(Accommodations, TheMessageNamesTheWordAndWhatStillApplies) {
  const std::string message = AccommodationProblemsMessage(
      "/lab/zorvikpath.txt", ReadAccommodations("acessible extra-time=50%"));
  EXPECT_NE(message.find("Line 3 of the path file /lab/zorvikpath.txt"), std::string::npos);
  EXPECT_NE(message.find("\"acessible\" is no accommodation"), std::string::npos) << message;
  EXPECT_NE(message.find("the time limit is 50% longer"), std::string::npos) << message;
  EXPECT_EQ(AccommodationsMeaning({}), "none");
}

TEST(Accommodations, ExtendedLimit) {
  // One minute with 50% more is 60 * 150 / 100 = 90 seconds. A limit of -1 minute stays at -60
  // whatever the percentage, and the largest product is capped at kMax instead of overflowing.
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  const struct {
    std::int32_t minutes;
    int percent;
    std::int32_t seconds;
  } cases[] = {
      {1, 50, 90}, {2, 0, 120},   {1, 33, 79},  // 79.8 seconds: whole seconds, rounded down
      {0, 50, 0},  {-1, 50, -60}, {3, 100, 360}, {kMaxTimeMinutes, 1000, kMax},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtendedLimitSeconds(c.minutes, c.percent), c.seconds)
        << c.minutes << " minutes, " << c.percent << "%";
  }
}

class AccommodationsFileTest : public ScratchFolderTest {};

TEST_F(AccommodationsFileTest, LineThreeOfThePathFileIsRead) {
  WriteSettings({});
  struct {
    std::string path_file;
    WorkstationAccommodations expected;
    std::size_t problems;
  } cases[] = {
      {DataFolder() + "\r\nPC7\r\n", {}, 0},
      {DataFolder() + "\r\nPC7", {}, 0},
      {DataFolder() + "\r\nPC7\r\nextra-time=50% accessible\r\n", {50, true}, 0},
      {DataFolder() + "\nPC7\nextra-time=25%", {25, false}, 0},
      {DataFolder() + "\r\nPC7\r\nextra-time=50% fast\r\naccessible\r\n", {50, false}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path_file);
    WritePathFile(c.path_file);
    // A fresh state for each row, so that nothing granted by the row before can pass for a result
    // of this one.
    TestState state;
    const Configuration configuration = ReadConfigurationFiles(state);
    EXPECT_EQ(state.Accommodations, c.expected);
    EXPECT_EQ(configuration.accommodations.problems.size(), c.problems);
    EXPECT_EQ(state.ComputerLabel, "PC7");
    EXPECT_EQ(state.BankTable, "questions.dbf");
  }
}

}  // namespace
}  // namespace app::testing
