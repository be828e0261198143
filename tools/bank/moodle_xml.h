// SPDX-License-Identifier: GPL-3.0-or-later
// Reader of Moodle XML quiz files, for their multiple-choice questions:
//
//   <quiz>
//     <question type="multichoice">
//       <name><text>Title</text></name>
//       <questiontext format="html">
//         <text><![CDATA[<p>Which? <img src="@@PLUGINFILE@@/map.png"></p>]]></text>
//         <file name="map.png" path="/" encoding="base64">iVBORw0...</file>
//       </questiontext>
//       <answer fraction="100" format="html"><text>Right</text><feedback>...</feedback></answer>
//       <answer fraction="0"><text>Wrong</text></answer>
//     </question>
//   </quiz>
//
// HTML texts become plain text. A picture is an <img> whose src names an embedded <file> by
// "@@PLUGINFILE@@/" and its (URL-encoded) name; any other src is a path relative to the source.
// Moodle 1.9 files give the question's picture as <image> (a path) and <image_base64>.
// The fractions are the answers' weights; <single>false</single> makes a question with several
// right answers (MarkCorrectAnswers). A truefalse question becomes a multiple-choice one with
// its two answers, "true" and "false" written "True" and "False". Category entries are
// skipped; questions of other types are returned with their type for the caller to refuse.
#pragma once

#include <string>
#include <string_view>

#include "bank/question.h"

namespace bank {

enum class XmlEncoding {
  kAsDeclared,  // the bytes of the file: the XML declaration's encoding, UTF-8 when it has none
  kUtf8,        // text already converted to UTF-8, whatever the declaration says
};

// A question with a fraction that is not a number or an embedded file that is not base64
// becomes one of the result's errors, and the reading goes on. Throws SourceError (file:line)
// for XML that is not well formed or not a quiz, entity declarations, or (declared UTF-8) a text
// that is not UTF-8.
ParsedSource ParseMoodleXml(std::string_view text, const std::string& file,
                            XmlEncoding encoding = XmlEncoding::kAsDeclared);

}  // namespace bank
