// SPDX-License-Identifier: GPL-3.0-or-later
// The question table of the window: its field layout and the caption that names it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dbf/dbf.h"
#include "formats/question_bank.h"

namespace app {

inline constexpr std::string_view kProductName = "Zorvikan";
inline constexpr std::string_view kProductWebAddress = "https://zorvikan.example.org";
inline constexpr std::string_view kCaptionGap = "      ";  // six blanks before the table name
// dBase level 7; on opening the engine takes the level from the table file.
inline constexpr int kQuestionTableLevel = formats::question_bank::kTableLevel;

// The fourteen fields of a question record, in declaration order, none required.
std::vector<dbf::TFieldDef> QuestionFieldDefs();

// "Zorvikan", a blank, the web address, six blanks and BankTable as read.
std::string WindowCaption(std::string_view bank_table);

}  // namespace app
