// SPDX-License-Identifier: GPL-3.0-or-later
// The 10,000-question level 3 bank that the dump and check benchmarks read: a dBase III table
// with its memo file, texts of 300 to 2,340 bytes (66 MB in all) in UTF-8 in three scripts, with
// line breaks, quotes, backslashes and tabs, so that every path of the JSON escaping and the
// UTF-8 check is taken; and, when given, picture values spread evenly over the questions.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bankwriter/bank_writer.h"
#include "bench_support.h"

namespace bench {

inline constexpr int kBankQuestions = 10000;

// A question or answer text of about `size` bytes, as teachers write them: half in Latin script
// with its č, ć, š, ž and đ, a quarter in Cyrillic (every letter two bytes), a quarter in English;
// a line break now and then, a quoted name or a tab in some texts.
inline std::string QuestionText(std::mt19937& random, std::size_t size) {
  static const std::vector<std::vector<std::string>> kScripts = {
      {"Koji",     "od",      "navedenih", "gradova",  "je",      "glavni", "grad",     "Srbije",
       "reka",     "protiče", "kroz",      "Novi",     "Sad",     "koliko", "iznosi",   "zbir",
       "uglova",   "trougla", "šta",       "hemijski", "element", "sa",     "simbolom", "gvožđe",
       "površina", "kruga",   "čija",      "je",       "ćelija",  "žica",   "učenik",   "godina",
       "odgovor",  "tačan",   "pitanje",   "broj",     "veći",    "manji",  "nego",     "i"},
      {"Који",   "од",   "наведених", "градова", "је",   "главни", "град",
       "Србије", "река", "протиче",   "кроз",    "Нови", "Сад",    "колико",
       "износи", "збир", "углова",    "троугла", "шта",  "и"},
      {"Which",  "of",    "these",    "cities",  "is",      "the",    "capital", "of",
       "Serbia", "river", "flows",    "through", "how",     "many",   "degrees", "are",
       "in",     "a",     "triangle", "what",    "element", "has",    "symbol",  "area",
       "circle", "whose", "radius",   "answer",  "correct", "number", "and"}};
  static const std::vector<std::string> kSometimes = {"\"Dunav\"", "x\ty", "C:\\data", "— 5 €"};
  std::discrete_distribution<std::size_t> script({2, 1, 1});
  const std::vector<std::string>& words = kScripts[script(random)];
  std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);
  std::uniform_int_distribution<int> now_and_then(0, 24);
  std::string text;
  text.reserve(size + 32);
  while (text.size() < size) {
    const int roll = now_and_then(random);
    text += roll == 0 ? kSometimes[pick(random) % kSometimes.size()] : words[pick(random)];
    text += roll == 1 ? "?\r\n" : " ";
  }
  while (text.size() > size && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) {
    text.pop_back();  // never cut a character in two
  }
  if (text.size() > size) text.pop_back();
  return text;
}

// Writes the bank to table_path (its memo file beside it, values in the given layout: dBase III
// writes them terminated, which binary pictures cannot be); picture_values[i] becomes the picture
// of one question, the questions with pictures spread evenly.
inline void WriteTextBank(const std::filesystem::path& table_path, bankwriter::MemoLayout layout,
                          const std::vector<std::string>& picture_values) {
  std::mt19937 random(20261216);
  std::uniform_int_distribution<std::size_t> text_size(300, 2340);
  std::bernoulli_distribution flag(0.4);
  // Pictures come with their descriptions, as check asks of a bank.
  const bool with_descriptions = !picture_values.empty();
  bankwriter::TableWriter writer(3, bankwriter::QuestionFields(with_descriptions));
  writer.SetMemoLayout(layout);
  const std::size_t picture_every =
      picture_values.empty() ? 0 : kBankQuestions / picture_values.size();
  for (int i = 0; i < kBankQuestions; ++i) {
    std::vector<bankwriter::Cell> cells;
    cells.push_back(bankwriter::Cell::Memo(QuestionText(random, text_size(random))));
    for (int n = 0; n < 4; ++n) {
      cells.push_back(bankwriter::Cell::Memo(QuestionText(random, text_size(random))));
      cells.push_back(bankwriter::Cell::Flag(n == 0 || flag(random)));
    }
    const auto index = static_cast<std::size_t>(i);
    const bool with_picture = picture_every != 0 && index % picture_every == 0 &&
                              index / picture_every < picture_values.size();
    cells.push_back(with_picture ? bankwriter::Cell::Memo(picture_values[index / picture_every])
                                 : bankwriter::Cell::Blank());
    for (int n = 0; n < 4; ++n) cells.push_back(bankwriter::Cell::Blank());
    if (with_descriptions) {
      cells.push_back(with_picture ? bankwriter::Cell::Memo("A chart of the question's numbers")
                                   : bankwriter::Cell::Blank());
      for (int n = 0; n < 4; ++n) cells.push_back(bankwriter::Cell::Blank());
    }
    writer.AddRecord(std::move(cells));
  }
  writer.Write(table_path);
}

}  // namespace bench
