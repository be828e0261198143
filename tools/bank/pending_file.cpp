// SPDX-License-Identifier: GPL-3.0-or-later
#include <QSaveFile>
#include <QString>

#include "bank/output_file.h"
#include "bank/pending_file.h"

namespace bank {

// The target path is kept beside the QSaveFile for the error messages. Constructing the QSaveFile
// only records the name; nothing is created on disk until the first Write opens it.
struct PendingFile::State {
  explicit State(const std::filesystem::path& target)
      : target(target), file(QString::fromStdString(platform::Utf8Path(target))) {}

  [[noreturn]] void Fail(const std::string& what) const {
    throw OutputError(platform::Utf8Path(target), what + ": " + file.errorString().toStdString());
  }

  std::filesystem::path target;
  QSaveFile file;
};

PendingFile::PendingFile(const std::filesystem::path& target)
    : state_(std::make_unique<State>(target)) {}

// Defined here, where State is a complete type, as unique_ptr needs to delete it. Destroying a
// QSaveFile that was not committed discards its temporary file.
PendingFile::~PendingFile() = default;

void PendingFile::Write(std::string_view bytes) {
  QSaveFile& file = state_->file;
  // The first Write opens the file, even for an empty piece.
  if (!file.isOpen() && !file.open(QIODevice::WriteOnly)) {
    state_->Fail("cannot create a file in " + FolderOf(state_->target));
  }
  // A short count or a failed flush is an error; flushing each piece lets a full disk show here.
  if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
          static_cast<qint64>(bytes.size()) ||
      !file.flush()) {
    state_->Fail("cannot write");
  }
}

void PendingFile::Commit() {
  if (!state_->file.commit()) state_->Fail("cannot replace the file");
}

}  // namespace bank
