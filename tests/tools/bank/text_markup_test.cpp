// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/text_markup.h"

#include <gtest/gtest.h>

namespace bank {
namespace {

TEST(TextMarkupTest, DecodesEveryNamedEntityAsABrowserDoes) {
  struct Case {
    const char* html;
    const char* text;
  };
  // Expected text is spelled as UTF-8 bytes: \xE2\x88\x9A is U+221A, which &radic;, &#8730; and
  // &#x221A; must all give. A hex escape swallows every hex digit after it, so a new case must not
  // put 0-9 or a-f straight after one.
  const Case cases[] = {
      {"O ( &radic;n )", "O ( \xE2\x88\x9An )"},
      {"&CounterClockwiseContourIntegral;", "\xE2\x88\xB3"},   // the longest name
      {"&NotEqualTilde; &fjlig;", "\xE2\x89\x82\xCC\xB8 fj"},  // two code points each
      {"&Aring;&aring;&AMP;&Dagger;&dagger;", "\xC3\x85\xC3\xA5&\xE2\x80\xA1\xE2\x80\xA0"},
      // Browsers take the older names without their ';' too, the longest that fits.
      {"&copy 2024 &amp co &notin; &notit;", "\xC2\xA9 2024 & co \xE2\x88\x89 \xC2\xACit;"},
      {"&nosuch; &radic &; & &#;", "&nosuch; &radic &; & &#;"},
      {"a&nbsp;b&NonBreakingSpace;c", "a b c"},  // stored as blanks
      {"&lt;b&gt; &#8730; &#x221A;", "<b> \xE2\x88\x9A \xE2\x88\x9A"},
  };
  // No case holds a tag or line break, so one expected string serves both modes.
  for (const TextMarkup markup : {TextMarkup::kHtml, TextMarkup::kHtmlKeepingLineBreaks}) {
    for (const Case& c : cases) {
      EXPECT_EQ(ToPlainText(c.html, markup, 1, "q.xml").text, c.text) << c.html;
    }
  }
  // Plain text keeps its entities, even well-formed ones.
  EXPECT_EQ(ToPlainText("&radic; &amp;", TextMarkup::kPlain, 1, "q.gift").text, "&radic; &amp;");
}

// &copy=2 and &not3 stay as written, since = or an alphanumeric follows; the closing &copy decodes
// because the value ends there.
TEST(TextMarkupTest, LeavesABareNameBeforeALetterOrEqualsInAnAttribute) {
  const MarkedText marked = ToPlainText(
      "<img src=\"p.png?a=1&copy=2&not3&amp;b=&lt;&radic;&copy\">", TextMarkup::kHtml, 1, "q.xml");
  // Stops here on a wrong count, so that pictures[0] is never read from an empty list.
  ASSERT_EQ(marked.pictures.size(), 1u);
  EXPECT_EQ(marked.pictures[0].src, "p.png?a=1&copy=2&not3&b=<\xE2\x88\x9A\xC2\xA9");
}

}  // namespace
}  // namespace bank
