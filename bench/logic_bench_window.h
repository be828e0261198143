// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on a scratch data folder, for the benchmarks of the test logic: the settings
// file, the path file in the working folder, the question table, and the application object on
// the offscreen platform.
#pragma once

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/form1.h"
#include "bankwriter/bank_writer.h"
#include "bench_support.h"
#include "dbf/dbf.h"
#include "toolkit/error_box.h"

namespace logic_bench {

using bench::Clock;
using bench::MillisecondsSince;

struct BenchSettings {
  bool random_questions = false;
  bool random_answers = false;
  int question_count = 1;
};

inline std::string SettingLine(std::string label, const std::string& value) {
  label.resize(50, ' ');
  return label + value + "\r\n";
}

inline std::string SettingsFileText(const BenchSettings& s) {
  return SettingLine("Question table", "bank.dbf") +
         SettingLine("Random questions", s.random_questions ? "t" : "f") +
         SettingLine("Random answers", s.random_answers ? "t" : "f") +
         SettingLine("Whole test time", "t") + SettingLine("Timer on", "f") +
         SettingLine("Minutes", "0") + SettingLine("Reveal", "f") + SettingLine("Scale", "p") +
         SettingLine("First record", "1") +
         SettingLine("Questions", std::to_string(s.question_count)) + SettingLine("Reserved", "0");
}

// Fails the benchmark on any error the window would have shown.
class FailingReporter : public toolkit::ErrorReporter {
 public:
  toolkit::ErrorChoice Report(const std::string& message) override {
    std::fprintf(stderr, "error: %s\n", message.c_str());
    std::exit(1);
  }
};

// A fresh data folder under /tmp, the working folder while it lives.
class DataFolder {
 public:
  DataFolder(const BenchSettings& settings, const std::vector<bankwriter::Question>& questions) {
    char pattern[] = "/tmp/zorvik-bench-XXXXXX";
    path_ = ::mkdtemp(pattern);
    bankwriter::QuestionBank(questions).Write(path_ / "bank.dbf");
    std::ofstream(path_ / "zsettings.txt", std::ios::binary) << SettingsFileText(settings);
    std::ofstream(path_ / "zorvikpath.txt", std::ios::binary) << Prefix() << "\r\nBENCH";
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~DataFolder() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;

  // The folder with its trailing separator, as the path file names it.
  std::string Prefix() const { return path_.string() + "/"; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

// The window with its name typed, not yet started.
inline std::unique_ptr<app::TForm1> OpenWindow(app::Services services) {
  services.halt = [](int code) { std::exit(code); };
  auto form = std::make_unique<app::TForm1>(std::move(services));
  form->LabeledEdit1->setText("Bench");
  form->LabeledEdit1KeyDown(13, Qt::NoModifier);
  return form;
}

inline void UseOffscreenPlatform() {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
}

// The application object on the offscreen platform, with every error failing the benchmark.
class BenchApplication {
 public:
  BenchApplication(int& argc, char** argv)
      : offscreen_((UseOffscreenPlatform(), true)), application_(argc, argv) {
    toolkit::SetErrorReporter(&reporter_);
  }

 private:
  bool offscreen_;
  FailingReporter reporter_;  // outlives the application object
  toolkit::TApplication application_;
};

}  // namespace logic_bench
