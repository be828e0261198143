// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/accommodations.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "formats/text.h"

namespace app {
namespace {

// Turns the accommodations line into a percent and a flag, collects the words it cannot use, and
// words both outcomes for the supervisor. Reading never fails as a whole: each word is judged
// alone, and a bad one becomes a problem while the others take effect. The problems message ends
// with the meaning of what was accepted, so it must be given the finished reading. The time limit
// is stretched separately, from minutes and the accepted percent.
constexpr std::string_view kExtraTimeWord = "extra-time=";
constexpr std::string_view kAccessibleWord = "accessible";
constexpr std::string_view kSeparators = " \t,;";

// "50%" or "50": the percent, if it is a whole number within the bounds.
std::optional<int> Percent(std::string_view text) {
  if (text.ends_with('%')) text.remove_suffix(1);
  // Four digits are enough for the largest percent and cannot overflow an int. The empty test
  // refuses "extra-time=" and "extra-time=%"; leading zeros pass, so "0050" is 50.
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != text.npos)
    return std::nullopt;
  int percent = 0;
  for (char digit : text) percent = percent * 10 + (digit - '0');
  if (percent > kMaxExtraTimePercent) return std::nullopt;
  return percent;
}

}  // namespace

AccommodationsReading ReadAccommodations(std::string_view line) {
  AccommodationsReading reading;
  reading.line = std::string(line);
  std::size_t start = line.find_first_not_of(kSeparators);
  while (start != std::string_view::npos) {
    // The last word has no separator after it, so npos is brought down to the line's size; the
    // next search then starts at the end and stops the loop.
    const std::size_t end = std::min(line.find_first_of(kSeparators, start), line.size());
    const std::string_view word = line.substr(start, end - start);
    // The small letters serve for matching only; a problem quotes the word as written.
    const std::string lower = formats::AsciiLower(word);
    if (lower == kAccessibleWord) {
      reading.accommodations.accessible = true;
    } else if (lower.starts_with(kExtraTimeWord)) {
      // With several such words the last good one counts; a bad one leaves the percent found
      // before it.
      if (const auto percent = Percent(std::string_view(lower).substr(kExtraTimeWord.size())))
        reading.accommodations.extra_time_percent = *percent;
      else
        reading.problems.push_back({std::string(word), "is not a whole percent from 0 to " +
                                                           std::to_string(kMaxExtraTimePercent) +
                                                           " (write extra-time=50%)"});
    } else {
      reading.problems.push_back(
          {std::string(word), "is no accommodation (known are extra-time=P% and accessible)"});
    }
    start = line.find_first_not_of(kSeparators, end);
  }
  return reading;
}

std::string AccommodationsMeaning(const WorkstationAccommodations& accommodations) {
  std::string meaning;
  if (accommodations.extra_time_percent > 0) {
    meaning = "the time limit is " + std::to_string(accommodations.extra_time_percent) +
              "% longer (per question or for the whole test, as the settings say)";
  }
  if (accommodations.accessible) {
    if (!meaning.empty()) meaning += "; ";
    meaning +=
        "the accessible layout (stronger contrast, larger buttons and tick boxes, text up to "
        "200%, the time warning as text, a confirmation before the test ends)";
  }
  return meaning.empty() ? "none" : meaning;
}

std::string AccommodationProblemsMessage(std::string_view path_file,
                                         const AccommodationsReading& reading) {
  std::string message = "Line 3 of the path file " + std::string(path_file) +
                        " holds the accommodations of this workstation.";
  for (const AccommodationsReading::Problem& problem : reading.problems)
    message += "\n\"" + problem.word + "\" " + problem.reading + "; it is left out.";
  message += "\nThis workstation has: " + AccommodationsMeaning(reading.accommodations) + ".";
  return message;
}

std::int32_t ExtendedLimitSeconds(std::int32_t minutes, int extra_time_percent) {
  // The sum is done in 64 bits, since minutes times 60 times the percent can pass 32 bits. For 1
  // minute and 33 percent, 60 * 33 / 100 is 19, so the limit is 79 seconds. A limit of 0 or less
  // is not stretched.
  const std::int64_t seconds = std::int64_t{minutes} * 60;
  const std::int64_t extended =
      seconds > 0 ? seconds + seconds * extra_time_percent / 100 : seconds;
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(extended, std::numeric_limits<std::int32_t>::min() + 1,
                               std::numeric_limits<std::int32_t>::max()));
}

}  // namespace app
