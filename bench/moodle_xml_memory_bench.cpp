// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a Moodle XML file with one large embedded picture, against the size of the file.
//
// A quiz with one question whose picture is 96 MB of base64 (72 MB of picture bytes) is written
// to disk a piece at a time. Then, in this process, the file is read whole and parsed as
// `build` does. Printed: the file size (the limit), the peak memory the parse added to the
// resident set, and their ratio (goal: at most 2: the file's bytes, the picture's bytes and
// little else, never the picture again as XML text).
//
// Usage: moodle_xml_memory_bench [folder]   (default: a fresh folder under /tmp, removed
// afterwards)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "bank/moodle_xml.h"
#include "bench_support.h"

namespace {

constexpr std::size_t kBase64Lines = 1'250'000;  // of 76 characters, as base64 tools wrap it
constexpr std::size_t kLineLength = 76;

void WriteQuiz(const std::filesystem::path& path) {
  std::ofstream file(path, std::ios::binary);
  file << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n"
          "<question type=\"multichoice\"><name><text>Big</text></name>\n"
          "<questiontext format=\"html\"><text><![CDATA[<p>Which? "
          "<img src=\"@@PLUGINFILE@@/big.png\"></p>]]></text>\n"
          "<file name=\"big.png\" path=\"/\" encoding=\"base64\">\n";
  constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::mt19937 random(20240115);
  std::string line(kLineLength, 'A');
  for (std::size_t i = 0; i < kBase64Lines; ++i) {
    for (char& c : line) c = kAlphabet[random() % 64];
    file << line << '\n';
  }
  file << "</file></questiontext>\n"
          "<answer fraction=\"100\"><text>yes</text></answer>\n"
          "<answer fraction=\"0\"><text>no</text></answer></question>\n</quiz>\n";
}

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::string bytes(std::filesystem::file_size(path), '\0');
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  const bench::WorkFolder folder(argc, argv, "zorvik-bench");
  const std::filesystem::path quiz = folder.path() / "big.xml";
  WriteQuiz(quiz);
  const double file_megabytes = static_cast<double>(std::filesystem::file_size(quiz)) / 1e6;

  const long before = bench::PeakResidentKilobytes();
  std::size_t picture_bytes = 0;
  {
    const bank::ParsedSource parsed = bank::ParseMoodleXml(ReadWhole(quiz), quiz.string());
    picture_bytes = parsed.questions.at(0).picture.value().embedded.value().size();
  }
  const double added_megabytes =
      static_cast<double>(bench::PeakResidentKilobytes() - before) * 1024 / 1e6;

  std::printf("file %.1f MB (picture %.1f MB)\n", file_megabytes,
              static_cast<double>(picture_bytes) / 1e6);
  std::printf("parse peak added %.1f MB\n", added_megabytes);
  std::printf("ratio %.2f (goal: at most 2)\n", added_megabytes / file_megabytes);
  return 0;
}
