// SPDX-License-Identifier: GPL-3.0-or-later
// Memory of one question's pictures: five picture boxes (the window's sizes) showing a question
// whose five pictures are each just under the per-picture pixel limit, with an alpha channel,
// once as PNG and once as uncompressed BMP (the costliest case: 64 MB of bytes per value, decoded
// at full size before it is scaled). Measured in a fresh
// child process each: the growth of the peak resident size while the boxes load (goal: at most
// 200 MB), against holding the same five pictures decoded at their own size (the reference a box
// that keeps the whole picture would need). Then a memo value claiming 1 GB of a sparse memo file,
// read as a box reads it (goal: refused, growth far below the value's size).
//
// Usage: picture_memory_bench
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bankwriter/bank_writer.h"
#include "bench_support.h"
#include "dbf/blob_stream.h"
#include "dbf/dbf.h"
#include "dbview/db_image.h"
#include "dbview/picture_value.h"

namespace {

namespace fs = std::filesystem;

constexpr double kGoalMegabytes = 200;

struct BoxShape {
  const char* field;
  int width;
  int height;
};
constexpr BoxShape kBoxes[] = {{"IMAGE", 400, 200},
                               {"IMAGE1", 230, 150},
                               {"IMAGE2", 230, 150},
                               {"IMAGE3", 230, 150},
                               {"IMAGE4", 230, 150}};

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// A picture with an alpha channel just under the pixel limit, a gradient: as PNG (a few MB, which
// Qt's reader decodes scaled line by line) and as BMP (uncompressed, 64 MB, decoded whole).
std::string LargestPicture(const char* format) {
  const int width = 4096;
  const auto height = static_cast<int>(dbview::kMaxPicturePixels / width) - 1;
  QImage picture(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < width; ++x) line[x] = qRgba(x & 0xFF, y & 0xFF, 128, (x + y) & 0xFF);
  }
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, format, 1);
  return bankwriter::PictureValue(format, buffer.data().toStdString());
}

void WriteBank(const fs::path& table, const char* format) {
  bankwriter::Question question;
  question.text = "Which picture is the largest?";
  question.answers = {"a", "b", "c", "d"};
  question.correct = {true, false, false, false};
  question.images.fill(LargestPicture(format));
  bankwriter::QuestionBank({question}).Write(table);
}

void Open(dbf::TDbf& table, const fs::path& path) {
  table.SetReadOnly(true);
  table.SetFilePath(path.parent_path().string());
  table.SetTableName(path.filename().string());
  table.Open();
}

// Runs `measure` in a child process with its own application object; it prints its line and
// returns the growth of the peak resident size in MB.
double InChild(const std::function<double()>& measure) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) std::exit(2);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_ends[0]);
    int argc = 1;
    char name[] = "picture_memory_bench";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    const double grown = measure();
    if (::write(pipe_ends[1], &grown, sizeof grown) != sizeof grown) ::_exit(2);
    ::_exit(0);
  }
  ::close(pipe_ends[1]);
  double grown = -1;
  const bool received = ::read(pipe_ends[0], &grown, sizeof grown) == sizeof grown;
  ::close(pipe_ends[0]);
  ::waitpid(child, nullptr, 0);
  if (!received) {
    std::fprintf(stderr, "a measuring process failed\n");
    std::exit(1);
  }
  return grown;
}

double FiveBoxes(const fs::path& bank) {
  dbf::TDbf table;
  std::vector<std::unique_ptr<dbview::TDBImage>> boxes;
  for (const BoxShape& shape : kBoxes) {
    auto box = std::make_unique<dbview::TDBImage>();
    box->resize(shape.width, shape.height);
    box->SetProportional(true);
    box->SetDataSource(&table);
    box->SetDataField(shape.field);
    boxes.push_back(std::move(box));
  }
  const double before = std::max(ResidentMegabytes(), bench::PeakResidentMegabytes());
  Open(table, bank);  // every box loads its picture
  const double grown = bench::PeakResidentMegabytes() - before;
  for (const auto& box : boxes) {
    if (!box->HasPicture())
      std::printf("  %s: no picture: %s\n", box->DataField().c_str(), box->ErrorText().c_str());
  }
  for (auto& box : boxes) box->SetDataSource(nullptr);
  return grown;
}

double FivePicturesAtTheirOwnSize(const fs::path& bank) {
  dbf::TDbf table;
  const double before = std::max(ResidentMegabytes(), bench::PeakResidentMegabytes());
  Open(table, bank);
  std::vector<QImage> held;
  for (const BoxShape& shape : kBoxes) {
    const dbf::TBlobHandle value = table.OpenValueStream(table.FieldByName(shape.field));
    held.push_back(dbview::DecodePictureValue(value->Bytes()).image);
  }
  return bench::PeakResidentMegabytes() - before;
}

double SparseGigabyteValue(const fs::path& folder) {
  bankwriter::TableWriter writer(7, {{"IMAGE", 'B'}});
  writer.AddRecord({bankwriter::Cell::Memo("marker")});
  const fs::path table_path = folder / "sparse.dbf";
  writer.Write(table_path);
  const fs::path memo = bankwriter::MemoPath(table_path, 7);
  std::fstream file(memo, std::ios::in | std::ios::out | std::ios::binary);
  const std::uint32_t claimed = (1u << 30) + 8;  // block 1: FF FF 08 00, length + 8
  file.seekp(512 + 4);
  for (int i = 0; i < 4; ++i) file.put(static_cast<char>(claimed >> (8 * i)));
  file.close();
  fs::resize_file(memo, 512 + claimed);
  dbf::TDbf table;
  auto box = std::make_unique<dbview::TDBImage>();
  box->resize(400, 200);
  box->SetDataSource(&table);
  box->SetDataField("IMAGE");
  const double before = std::max(ResidentMegabytes(), bench::PeakResidentMegabytes());
  Open(table, table_path);
  const double grown = bench::PeakResidentMegabytes() - before;
  std::printf("  the box shows: %s\n", box->ErrorText().c_str());
  box->SetDataSource(nullptr);
  return grown;
}

}  // namespace

int main() {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);  // no window is shown
  char pattern[] = "/tmp/zorvik-memory-XXXXXX";
  const fs::path folder = ::mkdtemp(pattern);
  bool within_goal = true;
  for (const char* format : {"png", "bmp"}) {
    const fs::path table = folder / (std::string(format) + ".dbf");
    // Written by a child too, so that the measuring children start from the same small process.
    InChild([&] {
      WriteBank(table, format);
      return 0.0;
    });
    const double boxes = InChild([&] { return FiveBoxes(table); });
    const double own_size = InChild([&] { return FivePicturesAtTheirOwnSize(table); });
    std::printf(
        "five %s pictures of %lld pixels with alpha, in the window's five boxes: %.0f MB "
        "(goal %.0f MB, ratio %.2f); held at their own size: %.0f MB (ratio %.2f)\n",
        format, static_cast<long long>(dbview::kMaxPicturePixels - 4096), boxes, kGoalMegabytes,
        boxes / kGoalMegabytes, own_size, boxes / own_size);
    within_goal = within_goal && boxes <= kGoalMegabytes;
    fs::remove(table);
    fs::remove(bankwriter::MemoPath(table, 7));
  }

  const double sparse = InChild([&] { return SparseGigabyteValue(folder); });
  std::printf(
      "a memo value claiming 1024 MB of a sparse memo file: %.0f MB (ratio to the "
      "value %.3f)\n",
      sparse, sparse / 1024);
  fs::remove_all(folder);
  return within_goal && sparse < 64 ? 0 : 1;
}
