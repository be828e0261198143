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
// An answer is right when its fraction is above zero. Category entries are skipped; questions of
// other types are returned with their type for the caller to refuse.
#pragma once

#include <string>
#include <string_view>

#include "bank/question.h"

namespace bank {

// Throws SourceError (file:line) for XML that is not well formed or not a quiz, a fraction that
// is not a number, an embedded file that is not base64, or a picture naming no embedded file.
ParsedSource ParseMoodleXml(std::string_view text, const std::string& file);

}  // namespace bank
