#include "app/configuration.h"

#include "app/assembly.h"
#include "app/form1.h"
#include "app/utf8_cut.h"
#include "toolkit/int_conv.h"

namespace app {
namespace {

constexpr char kChoiceTrue = 't';
constexpr char kFivePointScale = 't';
constexpr char kTenPointScale = 'f';
constexpr char kPercentScale = 'p';

bool IsControlOrBlank(char c) {
  return static_cast<unsigned char>(c) <= 32;
}

// A setting line: the label field, then the value read by read_value, then the line's end.
template <typename ReadValue>
auto ReadSettingLine(toolkit::TextFileReader& file, ReadValue read_value) {
  file.ReadLabel(kSettingLabelWidth);
  auto value = read_value(file);
  file.FinishLine();
  return value;
}

char ReadChoiceValue(toolkit::TextFileReader& file) {
  return ReadSettingLine(file, [](auto& f) { return f.ReadChoice(); });
}

bool ReadChoiceFlag(toolkit::TextFileReader& file) {
  return ReadChoiceValue(file) == kChoiceTrue;
}

std::string ReadTextValue(toolkit::TextFileReader& file) {
  return ReadSettingLine(file, [](auto& f) { return f.ReadText(); });
}

std::int32_t ReadNumberValue(toolkit::TextFileReader& file) {
  return toolkit::StrToIntOrZero(ReadTextValue(file));
}

void ApplyGradeScale(char letter, TestState& state) {
  switch (letter) {
    case kFivePointScale:
      state.GradeScale = 1;
      state.ScaleMax = 5;
      break;
    case kTenPointScale:
      state.GradeScale = 2;
      state.ScaleMax = 10;
      break;
    case kPercentScale:
      state.GradeScale = 3;
      state.ScaleMax = 100;
      break;
    default:
      break;  // no scale: both stay as they are
  }
}

}  // namespace

std::string TrimControlChars(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && IsControlOrBlank(text[first])) ++first;
  while (last > first && IsControlOrBlank(text[last - 1])) --last;
  return std::string(text.substr(first, last - first));
}

void ReadPathFile(toolkit::TextFileReader& path_file, TestState& state) {
  state.DataFolder = path_file.ReadText();
  path_file.FinishLine();
  state.ComputerLabel = path_file.ReadText();
  path_file.FinishLine();
  state.DataFolder = TrimControlChars(state.DataFolder);
}

std::string SettingsFilePath(std::string_view data_folder) {
  std::string path(data_folder);
  path += kSettingsFileName;
  return std::string(CutUtf8(path, kMaxPathBytes));
}

void ReadSettingLines(toolkit::TextFileReader& file, TestState& state) {
  state.BankTable = ReadTextValue(file);
  state.RandomQuestions = ReadChoiceFlag(file);
  state.RandomAnswers = ReadChoiceFlag(file);
  state.WholeTestTime = ReadChoiceFlag(file);
  state.TimerEnabled = ReadChoiceFlag(file);
  state.TimeMinutes = ReadNumberValue(file);
  state.RevealAtEnd = ReadChoiceFlag(file);
  ApplyGradeScale(ReadChoiceValue(file), state);
  state.FirstRecord = ReadNumberValue(file);
  state.QuestionCount = ReadNumberValue(file);
  ReadTextValue(file);  // line 11: reserved
}

// Expects the reader to stand just after the last setting line; called sooner, it would take
// settings for instructions.
std::string ReadInstructions(toolkit::TextFileReader& file) {
  return file.ReadToEnd();
}

// Copies the text in pieces that end before each bare LF. In "a", LF, "b", CR, LF, "c" the first
// LF gets a CR in front, while the second already has one and passes through with the last piece.
std::string RepairLineEnds(std::string_view text) {
  std::string repaired;
  repaired.reserve(text.size());
  std::size_t copied = 0;
  for (std::size_t lf = text.find(toolkit::kLineFeed); lf != std::string_view::npos;
       lf = text.find(toolkit::kLineFeed, lf + 1)) {
    // The test for lf > 0 keeps an LF at the very start from looking at the byte before the text.
    if (lf > 0 && text[lf - 1] == toolkit::kCarriageReturn) continue;
    repaired.append(text.substr(copied, lf - copied));
    repaired.push_back(toolkit::kCarriageReturn);
    copied = lf;  // the LF itself goes with the next piece
  }
  repaired.append(text.substr(copied));
  return repaired;
}

std::string ReadConfiguration(TestState& state) {
  toolkit::TextFileReader path_file;
  path_file.Open(kPathFileName);
  ReadPathFile(path_file, state);

  toolkit::TextFileReader settings_file;
  settings_file.Open(SettingsFilePath(state.DataFolder));
  ReadSettingLines(settings_file, state);
  std::string instructions = RepairLineEnds(ReadInstructions(settings_file));
  settings_file.Close();
  path_file.Close();
  return instructions;
}

// Reads both files, loads the instructions into Memo5, opens the question table and shows the
// name box. Errors pass to the caller: the name box then stays hidden.
void TForm1::Konekcija() {
  Memo5->SetText(ReadConfiguration(state_));
  Memo5->SetReadOnly(true);

  OpenDbf1();
  // A plan that cannot be drawn is told to the supervisor now, before a candidate sits down.
  if (auto problem = CheckPlanBounds(state_, Dbf1)) throw ETestPlanError(*problem);

  LabeledEdit1->show();
}

}  // namespace app
