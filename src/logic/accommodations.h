// SPDX-License-Identifier: GPL-3.0-or-later
// The accommodations of a workstation: the optional line 3 of the path file "zorvikpath.txt",
// written by the teacher or the lab's administrator for the workstation where a candidate with
// a need sits (the candidate never chooses them).
//
// The line holds words separated by blanks, tabs, commas or semicolons, in any letter case:
//
//   extra-time=P%   the time limit (per question or for the whole test) grows by P percent,
//                   P a whole number from 0 to kMaxExtraTimePercent; the "%" may be left out
//   accessible      the window's accessible layout: stronger contrast, larger targets, text
//                   enlarged up to 200 %, the countdown warning as text, and a confirmation
//                   before the last question is left
//
// An empty or missing line leaves the workstation as every other. A word that is none of these
// is named to the supervisor at start-up and left out; the other words still apply.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace app {

inline constexpr int kMaxExtraTimePercent = 1000;

struct WorkstationAccommodations {
  int extra_time_percent = 0;  // 0: the limit as the settings give it
  bool accessible = false;     // the accessible layout
  bool operator==(const WorkstationAccommodations&) const = default;
};

struct AccommodationsReading {
  std::string line;  // as written
  WorkstationAccommodations accommodations;
  // The words that were not understood, as written, each with why.
  struct Problem {
    std::string word;
    std::string reading;
  };
  std::vector<Problem> problems;
};

AccommodationsReading ReadAccommodations(std::string_view line);

// What the accommodations mean, for the supervisor ("the time limit is 50% longer; the
// accessible layout"); "none" when there are none.
std::string AccommodationsMeaning(const WorkstationAccommodations& accommodations);

// The message for the supervisor about the words of the line that were not understood.
// REQUIRES: !reading.problems.empty().
std::string AccommodationProblemsMessage(std::string_view path_file,
                                         const AccommodationsReading& reading);

// The count of a limit of `minutes` minutes grown by `extra_time_percent` (rounded down to
// whole seconds), held within the signed 32-bit range so that it can always be decremented.
std::int32_t ExtendedLimitSeconds(std::int32_t minutes, int extra_time_percent);

}  // namespace app
