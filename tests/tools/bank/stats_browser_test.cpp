// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics page in a real browser: Debian's chromium, headless. The DOM after loading shows
// the two charts, the flagged questions first and the sort script at work; the screenshot, kept as
// <build>/screenshots/stats-page.png, shows the charts drawn.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cstdlib>

#include "tools/bank/bank_test_support.h"
#include "tools/bank/stats_fixture.h"

namespace bank_test {
namespace {

std::string Chromium() {
  for (const char* path : {"/usr/bin/chromium", "/usr/bin/chromium-browser"}) {
    if (std::filesystem::exists(path)) return path;
  }
  return {};
}

// Runs chromium headless on the page with `arguments`; true when it exits with 0.
bool RunChromium(const std::string& chromium, const TempFolder& profile,
                 const std::string& arguments) {
  const std::string command = "timeout 60 " + chromium +
                              " --headless --no-sandbox --disable-gpu --no-first-run"
                              " --user-data-dir=" +
                              (profile / "profile").string() + " " + arguments + " 2>/dev/null";
  return std::system(command.c_str()) == 0;
}

int CountColour(const QImage& image, QColor colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y) == colour ? 1 : 0;
  }
  return count;
}

TEST(StatsBrowserTest, ChartsAndFlaggedQuestionsShowInChromium) {
  const std::string chromium = Chromium();
  if (chromium.empty()) GTEST_SKIP() << "chromium is not installed (scripts/install-deps.sh)";
  TempFolder folder;
  WriteSixCandidates(folder);
  const std::filesystem::path screenshots = std::filesystem::path(ZORVIK_BUILD_DIR) / "screenshots";
  std::filesystem::create_directories(screenshots);
  const std::filesystem::path page = screenshots / "stats-page.html";
  ASSERT_EQ(RunTool({"stats", folder.path().string(), "-o", page.string()}).exit_code, 0);
  const std::string url = "file://" + page.string();

  const std::filesystem::path dom = folder / "dom.html";
  ASSERT_TRUE(RunChromium(chromium, folder, "--dump-dom " + url + " > " + dom.string()));
  const std::string loaded = ReadFile(dom);
  EXPECT_NE(loaded.find("<svg class=\"histogram\""), std::string::npos);
  EXPECT_NE(loaded.find("<svg class=\"question-chart\""), std::string::npos);
  EXPECT_NE(loaded.find("<rect class=\"band\""), std::string::npos);
  // The script ran: every head of the question table is sortable.
  EXPECT_NE(loaded.find("<th aria-sort=\"none\" tabindex=\"0\">Record</th>"), std::string::npos);
  const std::size_t body = loaded.find("<tbody>", loaded.find("<table class=\"questions\">"));
  ASSERT_NE(body, std::string::npos);
  EXPECT_EQ(loaded.find("<tr", body), loaded.find("<tr class=\"flagged\"", body));
  EXPECT_LT(loaded.find("hard: 16.7% fully right", body),
            loaded.find("never ticked: \"Sand\"", body));

  const std::filesystem::path screenshot = screenshots / "stats-page.png";
  std::filesystem::remove(screenshot);
  ASSERT_TRUE(RunChromium(
      chromium, folder,
      "--hide-scrollbars --window-size=1100,1500 --screenshot=" + screenshot.string() + " " + url));
  const QImage image(QString::fromStdString(screenshot.string()));
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(CountColour(image, QColor(0x4f, 0x8c, 0xca)), 2000) << "the blue bars of the charts";
}

}  // namespace
}  // namespace bank_test
