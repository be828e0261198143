// SPDX-License-Identifier: GPL-3.0-or-later
// The results log block and the candidate report of the worked example: Ana on computer PC7,
// biology.dbf, 14 December 2024, two questions answered in 2 minutes 5 seconds.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace app::testing {

// The lines joined with CR LF line ends, as both result files write them.
inline std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

inline const std::string kWorkedExampleLog =
    Lines({"Ana", "Grade: 3.1", "Computer: PC7", "//Number of correct answers: 6 from possible: 8",
           "//Percent of correct answers: 75.0%", "//Number of totally answered questions: 1",
           "//Percent of totally answered questions: 50.0%", "//Middle percent: 62.5%",
           "for time: 0ч : 2м : 5с", "on date: 14 december 2024 saturday",
           "name of the file: biology.dbf", "---------------------------------------"});

inline const std::string kWorkedExampleReport =
    Lines({"Ana",
           "Grade: 3.1",
           "Computer: PC7",
           "//Number of correct answers: 6 from possible: 8",
           "//Percent of correct answers: 75.0%",
           "//Number of total correct answers: 1",
           "//Percent of number of total correct answers: 50.0%",
           "//Middle percent: 62.5%",
           "for time: 0ч : 2м : 5с",
           "on date: 14 december 2024 saturday",
           "name of file: biology.dbf",
           " ",
           "Q:1  (17 in DB) Which planets have rings?",
           "A1 T:T  Saturn",
           "A2 F:F  Mars",
           "A3 F:F  Mercury",
           "A4 T:T  Jupiter",
           " ",
           "Q:2  (5 in DB) Which of these are prime numbers?",
           "A1 F:T ******* 9",
           "A2 T:T  7",
           "A3 F:F  15",
           "A4 F:T ******* 21",
           " "});

}  // namespace app::testing
