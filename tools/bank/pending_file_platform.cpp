// The output files of the build without Qt, through the platform layer.
#include <atomic>
#include <string>

#include "bank/output_file.h"
#include "bank/pending_file.h"
#include "platform/file.h"
#include "platform/paths.h"
#include "platform/process.h"

namespace bank {
namespace {

// "<target>.~<process id>-<serial>.tmp": beside the target, so that the rename stays on its
// volume, and a name that no other writer picks.
std::string TemporaryName(const std::string& target) {
  static std::atomic<unsigned> serial{0};
  return target + ".~" + std::to_string(platform::ProcessId()) + "-" + std::to_string(serial++) +
         ".tmp";
}

// A name taken meanwhile (a file left by an earlier run of the same process id) is passed over
// this many times.
constexpr int kMaxTakenNames = 100;

}  // namespace

struct PendingFile::State {
  std::filesystem::path target;
  std::string target_name;  // UTF-8
  std::string temporary;    // "" until it is created, and again once it is renamed
  platform::File file;

  [[noreturn]] void Fail(const std::string& what, const std::error_code& error) const {
    throw OutputError(target_name, what + ": " + error.message());
  }
};

PendingFile::PendingFile(const std::filesystem::path& target) : state_(std::make_unique<State>()) {
  state_->target = target;
  state_->target_name = platform::Utf8Path(target);
}

PendingFile::~PendingFile() {
  if (state_->temporary.empty()) return;
  state_->file.Close();
  platform::Remove(state_->temporary);
}

void PendingFile::Write(std::string_view bytes) {
  State& state = *state_;
  std::error_code error;
  for (int taken = 0; !state.file.IsOpen(); ++taken) {
    const std::string name = TemporaryName(state.target_name);
    state.file = platform::File::Open(name, platform::OpenMode::kCreateNew, error);
    if (error == std::errc::file_exists && taken < kMaxTakenNames) continue;
    if (error) {
      state.Fail("cannot create a file in " + FolderOf(state.target), error);
    }
    state.temporary = name;
  }
  if ((error = state.file.WriteAll(bytes))) state.Fail("cannot write", error);
}

void PendingFile::Commit() {
  State& state = *state_;
  std::error_code error = state.file.Flush();
  if (const std::error_code closed = state.file.Close(); !error) error = closed;
  if (error) state.Fail("cannot write", error);
  if ((error = platform::Rename(state.temporary, state.target_name))) {
    state.Fail("cannot replace the file", error);
  }
  state.temporary.clear();
}

}  // namespace bank
