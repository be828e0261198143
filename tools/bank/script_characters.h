// SPDX-License-Identifier: GPL-3.0-or-later
// The Unicode sub- and superscript characters that HTML <sub> and <sup> text becomes: digits,
// + − = ( ), and the letters that Unicode has a small raised or lowered form of.
#pragma once

#include <string>
#include <string_view>

namespace bank {

enum class Script { kSubscript, kSuperscript };

struct ScriptText {
  std::string text;     // the UTF-8 text in sub- or superscript characters
  std::string missing;  // the first character that has no such form; empty when none
};

// Blanks stay blanks. REQUIRES: text is UTF-8 (a byte that starts no character counts as
// missing).
ScriptText ToScript(std::string_view text, Script script);

}  // namespace bank
