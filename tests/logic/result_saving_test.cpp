// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the results of a finished test: the pending results file, the unsaved folder, a full
// disk, a read-only data folder, reports without hard links, group-writable folders, what a
// killed program leaves and what the next start makes of it.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <vector>

#include "support/child_process.h"
#include "logic/file_io.h"
#include "logic/report_files.h"
#include "logic/reports.h"
#include "logic/result_journal.h"
#include "logic/result_saving.h"
#include "logic/reports_test_support.h"
#include "logic/worked_example.h"
#include "platform/file.h"
#include "toolkit/errors.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempFolder;

// Saves the worked example under failures that are made real, and checks what is on disk
// afterwards and what the user is told. Disturbances such as a full disk, a size limit, refused
// hard links or a kill are set up in a child process, so that the test program itself stays
// unharmed; the parent then judges the returned text, the exit codes or the files. A save first
// keeps its texts in a pending results file, and FinishLeftoverResults later completes or removes
// what a dead writer left. Names, Observe and LeftoverName give the tests a common view of a
// folder and its temporary files.
constexpr char kStem[] = "2024-december-14-saturday-Ana-PC7";

ComposedResults WorkedExampleResults() {
  // The order is log block, report, stem, whereas PendingResults takes the stem first; all three
  // are texts, so the compiler would accept a wrong order.
  return {testing::kWorkedExampleLog, testing::kWorkedExampleReport, kStem};
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ignored;
  // With an error code a folder that cannot be read gives an empty list instead of an exception.
  for (const auto& entry : fs::directory_iterator(folder, ignored)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified; sorting makes the joined names comparable with a fixed text.
  std::sort(names.begin(), names.end());
  return names;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : " ") + name;
  return joined;
}

bool IsTemporary(const std::string& name) {
  // The prefix alone decides, so "~zorvikan-notes.tmp" counts as temporary here although
  // ParseTemporaryName refuses it.
  return name.starts_with(kTemporaryPrefix);
}

// --- The pending results file

TEST(PendingResults, ReadsBackWholeAndEveryCutIsTold) {
  const PendingResults results{kStem, testing::kWorkedExampleLog, testing::kWorkedExampleReport};
  const std::string bytes = EncodePendingResults(results);
  const std::optional<PendingResults> read = DecodePendingResults(bytes);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->report_name_stem, kStem);
  EXPECT_EQ(read->log_block, testing::kWorkedExampleLog);
  EXPECT_EQ(read->report, testing::kWorkedExampleReport);
  // Tries every shorter beginning, from no bytes to all but the last, because a kill or a full
  // disk can stop the write at any byte.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    EXPECT_FALSE(DecodePendingResults(std::string_view(bytes).substr(0, cut))) << cut;
  }
  // A stem that would put the report outside the data folder is no pending results.
  EXPECT_FALSE(DecodePendingResults(EncodePendingResults({"../x", "b", "r"})));
}

TEST(TemporaryNames, TellKindProcessAndHost) {
  // The parser takes the bare name, so the folder is removed first.
  const std::string name = fs::path(TemporaryName("/data/", "results")).filename().string();
  const std::optional<TemporaryOwner> owner = ParseTemporaryName(name);
  ASSERT_TRUE(owner) << name;
  EXPECT_EQ(owner->kind, "results");
  EXPECT_EQ(owner->process_id, ::getpid());
  EXPECT_EQ(owner->host, ThisHost());
  // The host is everything after the second number, so dashes within it belong to it: "12", "0",
  // then "lab-pc-7".
  EXPECT_EQ(ParseTemporaryName("~zorvikan-report-12-0-lab-pc-7.tmp")->host, "lab-pc-7");
  // A name must have all the fields, and the process id must be a number; otherwise the file is
  // not taken for one of the program's own.
  EXPECT_FALSE(ParseTemporaryName("~zorvikan-notes.tmp"));
  EXPECT_FALSE(ParseTemporaryName("~zorvikan-report-x-0-pc.tmp"));
}

// --- Saving

TEST(SaveResults, WritesBothFilesAndLeavesNothingElse) {
  TempFolder data;
  TempFolder unsaved;
  const SaveOutcome outcome =
      SaveResults(data.DataFolder(), unsaved.DataFolder(), WorkedExampleResults());
  EXPECT_EQ(outcome.log.path, data.DataFolder() + "zresults.txt");
  EXPECT_EQ(outcome.report.path, data.DataFolder() + kStem + ".txt");
  EXPECT_EQ(ReadFile(outcome.log.path), testing::kWorkedExampleLog);
  EXPECT_EQ(ReadFile(outcome.report.path), testing::kWorkedExampleReport);
  // Two entries are the log and the report, so the pending results file is gone after a complete
  // save.
  EXPECT_EQ(Names(data.path()).size(), 2u) << Joined(Names(data.path()));
  EXPECT_EQ(unsaved.EntryCount(), 0u);
  // No message at all is how a complete save is told from one with a problem.
  EXPECT_FALSE(ResultsProblemMessage(WorkedExampleResults(), outcome));
}

TEST(SaveResults, AFullDiskSavesBothTextsInTheUnsavedFolder) {
  TempFolder data;
  TempFolder unsaved;
  const std::string folder = data.DataFolder();
  // These sub-folders do not exist yet; the save has to create them.
  const std::string unsaved_folder = unsaved.DataFolder() + "zorvikan/unsaved/";
  // The small file system is mounted in the child's own mount namespace and cannot be seen from
  // the parent. The child therefore lists the data folder itself and returns the names with the
  // message, behind "# ". The unsaved folder lies outside the mount, so the parent can read it
  // below.
  const std::optional<std::string> seen = testing::InChild([&]() -> std::optional<std::string> {
    if (!testing::EnterOwnMountNamespace() || !testing::MountFullDisk(data.path().string())) {
      return std::nullopt;
    }
    const ComposedResults results = WorkedExampleResults();
    const SaveOutcome outcome = SaveResults(folder, unsaved_folder, results);
    return ResultsProblemMessage(results, outcome).value_or("no message") + "\n# " +
           Joined(Names(data.path()));
  });
  // No value means the child could not set up the full disk, which says nothing about the saving,
  // so the test is skipped rather than failed.
  if (!seen) GTEST_SKIP() << "no mount namespace for a small tmpfs here";
  EXPECT_EQ(*seen, "The results log block could not be added to the data folder (Disk full: " +
                       folder + "zresults.txt). It was saved to " + unsaved_folder +
                       "zresults.txt instead.\n"
                       "The report could not be written to the data folder (Disk full: " +
                       folder + kStem + ".txt). It was saved to " + unsaved_folder + kStem +
                       ".txt instead.\n"
                       "The grade stays on screen until the window is closed.\n"
                       // The full disk keeps no pending results, no temporary report, and no
                       // half block in the log (created before the disk said no).
                       "# filler zresults.txt");
  // The log block goes into a log of the same name in the unsaved folder, where it is the whole
  // content.
  EXPECT_EQ(ReadFile(unsaved_folder + "zresults.txt"), testing::kWorkedExampleLog);
  EXPECT_EQ(ReadFile(unsaved_folder + kStem + ".txt"), testing::kWorkedExampleReport);
}

TEST(SaveResults, AFailedLogAppendStillWritesTheReport) {
  constexpr rlim_t kFileSizeLimit = 4096;
  TempFolder data;
  TempFolder unsaved;
  // The log already has exactly the 4096 bytes allowed, so appending even one byte fails, while
  // the much shorter report still fits into a new file.
  const std::string earlier(kFileSizeLimit, 'e');
  data.Write("zresults.txt", earlier);
  const std::optional<std::string> seen = testing::InChild([&]() -> std::optional<std::string> {
    // A write past the limit fails (EFBIG) as on a full disk; a new file of the unsaved folder
    // stays below it.
    ::signal(SIGXFSZ, SIG_IGN);
    // The limit holds for the child alone; the parent can go on writing files of any size. Without
    // ignoring the signal above, the first write past the limit would end the child instead of
    // returning an error.
    const rlimit limit{kFileSizeLimit, kFileSizeLimit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::nullopt;
    const ComposedResults results = WorkedExampleResults();
    return ResultsProblemMessage(results,
                                 SaveResults(data.DataFolder(), unsaved.DataFolder(), results))
        .value_or("no message");
  });
  ASSERT_TRUE(seen);
  EXPECT_EQ(*seen, "The results log block could not be added to the data folder (Disk full: " +
                       data.DataFolder() + "zresults.txt). It was saved to " +
                       unsaved.DataFolder() + "zresults.txt instead.\nThe report was written to " +
                       data.DataFolder() + kStem +
                       ".txt.\nThe grade stays on screen until the window is closed.");
  // The earlier log must be unchanged to the byte, with no part of the new block at its end.
  EXPECT_EQ(ReadFile(data / "zresults.txt"), earlier);
  EXPECT_EQ(ReadFile(data.DataFolder() + kStem + ".txt"), testing::kWorkedExampleReport);
  EXPECT_EQ(ReadFile(unsaved / "zresults.txt"), testing::kWorkedExampleLog);
  // The log and the report are the two entries; no pending results stay, since both texts have
  // found a place.
  EXPECT_EQ(data.EntryCount(), 2u) << Joined(Names(data.path()));
}

TEST(SaveResults, WhatIsSavedNowhereIsShownAndKeptForTheNextStart) {
  const ComposedResults results = WorkedExampleResults();
  // The outcome is filled in by hand, so this test checks the wording alone and touches no disk.
  SaveOutcome outcome;
  // The fields are the path written to, the error of the data folder and the error of the unsaved
  // folder. An empty path means that the text was saved nowhere, and then both errors are named.
  outcome.log = {"", "Path not found: /gone/zresults.txt", "Access denied: /home/x/zresults.txt"};
  // Here a path together with a first error means that the data folder failed and the unsaved
  // folder took the report.
  outcome.report = {"/home/x/" + std::string(kStem) + ".txt", "Path not found: /gone/r.tmp", ""};
  outcome.kept_pending = "/gone/~zorvikan-results-1-0-pc.tmp";
  // Because the log block was saved nowhere, the message ends with its text, so that the results
  // can at least be read from the screen.
  EXPECT_EQ(ResultsProblemMessage(results, outcome),
            "The results log block could not be saved (Path not found: /gone/zresults.txt; "
            "Access denied: /home/x/zresults.txt).\n"
            "The report could not be written to the data folder (Path not found: /gone/r.tmp). "
            "It was saved to /home/x/" +
                std::string(kStem) +
                ".txt instead.\n"
                "Both are kept in /gone/~zorvikan-results-1-0-pc.tmp; the next start of the "
                "program with this data folder writes what is missing there.\n"
                "The grade stays on screen until the window is closed. The results:\n"
                "Ana\nGrade: 3.1\nComputer: PC7\n"
                "//Number of correct answers: 6 from possible: 8\n"
                "//Percent of correct answers: 75.0%\n"
                "//Number of totally answered questions: 1\n"
                "//Percent of totally answered questions: 50.0%\n"
                "//Middle percent: 62.5%\n"
                "for time: 0ч : 2м : 5с\n"
                "on date: 14 december 2024 saturday\n"
                "name of the file: biology.dbf\n"
                "---------------------------------------\n");
}

TEST(SaveResults, TheUnsavedFolderFollowsXdgDataHome) {
  const char* saved_data_home = std::getenv("XDG_DATA_HOME");
  // The value is copied before the variable is changed, as the pointer from getenv may not survive
  // setenv.
  const std::string previous = saved_data_home ? saved_data_home : "";
  ::setenv("XDG_DATA_HOME", "/srv/home/ana/.data", 1);
  EXPECT_EQ(DefaultUnsavedFolder(), "/srv/home/ana/.data/zorvikan/unsaved/");
  ::setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  if (!home.empty()) {
    // A relative XDG_DATA_HOME is passed over, and the default below the home folder is used
    // instead.
    EXPECT_EQ(DefaultUnsavedFolder(), home + "/.local/share/zorvikan/unsaved/");
  }
  // The pointer still tells an unset variable from an empty one, so the later tests find the
  // environment as it was.
  if (saved_data_home) {
    ::setenv("XDG_DATA_HOME", previous.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
}

// --- The start-up probe

// Runs CheckDataFolderWritable in a child for which `read_only` (the folder or the log) is
// read-only: a read-only bind mount where the child can have a mount namespace, else the
// permission bits (for root under the id of "nobody").
std::optional<std::string> ProbeWithReadOnly(const TempFolder& data, const fs::path& read_only) {
  // The mount or the change of user id ends with the child; an empty result means that neither way
  // of making the path read-only worked.
  return testing::InChild([&]() -> std::optional<std::string> {
    if (testing::EnterOwnMountNamespace()) {
      if (!testing::MountReadOnly(read_only.string())) return std::nullopt;
    } else {
      // All bits are given first and then taken from the one path under test. The order matters
      // when that path is the folder itself. It also matters for the second probe, since
      // permission changes outlast the child and the folder could still be read-only from the
      // first.
      fs::permissions(data.path(), fs::perms::all);
      fs::permissions(read_only, fs::perms::owner_read | fs::perms::group_read |
                                     fs::perms::others_read | fs::perms::owner_exec |
                                     fs::perms::group_exec | fs::perms::others_exec);
      // Permission bits do not bind root, so the child gives up that id; a child that cannot do so
      // reports no result.
      if (::geteuid() == 0 && ::seteuid(testing::WithoutRootPrivileges::kNobody) != 0) {
        return std::nullopt;
      }
    }
    try {
      // The outcome travels to the parent as text: the message of the error, or "no error" if the
      // probe wrongly passes.
      CheckDataFolderWritable(data.DataFolder());
      return "no error";
    } catch (const EResultsError& error) {
      return std::string(error.what());
    }
  });
}

TEST(DataFolderProbe, AReadOnlyFolderOrLogIsFoundAndNamed) {
  TempFolder data;
  data.Write("zresults.txt", "earlier\r\n");
  // The message names the folder in both cases, even when it is the log alone that cannot be
  // written.
  const std::string expected = "The data folder " + data.DataFolder() +
                               " does not take the results of a test (Access denied). No test "
                               "can be taken until this computer may write there.";
  const std::optional<std::string> folder = ProbeWithReadOnly(data, data.path());
  if (!folder) GTEST_SKIP() << "neither a mount namespace nor another user id here";
  EXPECT_EQ(*folder, expected);
  EXPECT_EQ(ProbeWithReadOnly(data, data / "zresults.txt"), expected);
  // The probe must leave the log as it is and put no file of its own beside it.
  EXPECT_EQ(ReadFile(data / "zresults.txt"), "earlier\r\n");
  EXPECT_EQ(data.EntryCount(), 1u);
}

TEST(DataFolderProbe, AWritableFolderPassesAndKeepsNothing) {
  TempFolder data;
  EXPECT_NO_THROW(CheckDataFolderWritable(data.DataFolder()));
  // Not even an empty log may appear, as no test has been taken yet.
  EXPECT_EQ(data.EntryCount(), 0u);
  // A folder that does not exist raises the same type of error as one that is read-only.
  EXPECT_THROW(CheckDataFolderWritable(data.DataFolder() + "missing/"), EResultsError);
}

// --- Reports without hard links

TEST(ReportNames, WithoutHardLinksEightWorkstationsAtOnceKeepEightReports) {
  constexpr int kWorkstations = 8;
  TempFolder data;
  const std::string stem = data.DataFolder() + kStem;
  // The pipe is the starting signal. Each child blocks in read until the last write end is closed,
  // which gives all of them the end of the file at the same moment. A child must close its own
  // copy of the write end first, or that moment would not come.
  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  std::vector<pid_t> children;
  for (int w = 0; w < kWorkstations; ++w) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(start[1]);
      // Hard links are made to fail in the child alone; its exit code tells the parent when this
      // cannot be done here.
      if (!testing::MakeHardLinksFail()) ::_exit(testing::kUnavailable);
      char go;
      // Repeats just when a signal interrupted the read; the end of the file returns 0 and lets
      // the child go on.
      while (::read(start[0], &go, 1) < 0 && errno == EINTR) {
      }
      try {
        // Each text names its workstation, so a report overwritten by another shows as a missing
        // text below. The child leaves through _exit, which runs no destructors, so its copy of
        // the folder object does nothing to the shared folder.
        WriteNewReport(data.DataFolder(), stem, "report of workstation " + std::to_string(w));
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    children.push_back(child);
  }
  ::close(start[0]);
  ::close(start[1]);
  // The skip is decided after the loop, so that every child has been waited for by then.
  bool unavailable = false;
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    unavailable |= WEXITSTATUS(status) == testing::kUnavailable;
    EXPECT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == testing::kUnavailable);
  }
  if (unavailable) GTEST_SKIP() << "no seccomp filter here to make hard links fail";
  std::set<std::string> reports;
  for (int copy = 1; copy <= kWorkstations; ++copy) {
    // A copy that does not exist reads as an empty text, which then fails the check of how each
    // report begins.
    reports.insert(ReadFile(ReportPath(data.DataFolder(), stem, copy)));
  }
  // Eight different texts under the names of copies 1 to 8 mean that no two workstations took the
  // same name.
  EXPECT_EQ(reports.size(), static_cast<std::size_t>(kWorkstations));
  for (const std::string& report : reports) EXPECT_TRUE(report.starts_with("report of"));
  EXPECT_EQ(data.EntryCount(), static_cast<std::size_t>(kWorkstations))
      << Joined(Names(data.path()));
}

// --- Group-writable data folders

TEST(GroupWritableFolder, GivesGroupWritableLogAndReports) {
  // This mask takes the group write bit from new files, so a group-writable file shows that the
  // saving sets the bit itself and does not depend on the user's mask.
  const mode_t previous_mask = ::umask(022);
  for (const bool group_writable : {true, false}) {
    TempFolder data;
    // 02775 also has the set-group-ID bit, with which new files take the group of the folder; 0755
    // is the counter-example, where the group gets no write bit.
    fs::permissions(data.path(), group_writable ? fs::perms(02775) : fs::perms(0755));
    AppendLogBlock(ResultsLogPath(data.DataFolder()), "block\r\n");
    const std::string report = WriteNewReport(data.DataFolder(), data.DataFolder() + kStem, "r");
    for (const std::string& file : {ResultsLogPath(data.DataFolder()), report}) {
      const fs::perms perms = fs::status(file).permissions();
      EXPECT_EQ((perms & fs::perms::group_write) != fs::perms::none, group_writable) << file;
      // Others must not get the write bit in either case.
      EXPECT_EQ((perms & fs::perms::others_write), fs::perms::none) << file;
    }
  }
  ::umask(previous_mask);
}

// --- Killed programs and the next start

struct FolderState {
  // Stays empty both when there is no log and when the log has no bytes; the tests treat the two
  // alike.
  std::string log;
  std::vector<std::string> reports;
  std::vector<std::string> temporary;
};

FolderState Observe(const TempFolder& data) {
  FolderState state;
  for (const std::string& name : Names(data.path())) {
    if (name == "zresults.txt") {
      state.log = ReadFile(data / name);
    } else if (IsTemporary(name)) {
      state.temporary.push_back(name);
    } else {
      // Whatever is neither the log nor temporary counts as a report, so a stray file would raise
      // the number of reports and fail the checks.
      state.reports.push_back(ReadFile(data / name));
    }
  }
  return state;
}

// Memory-backed when the machine has it: the saving flushes to disk at every step.
std::filesystem::path FastFolder() {
  std::error_code ignored;
  // Needs both write access and a real directory; otherwise an empty path is passed on to
  // TempFolder.
  return ::access("/dev/shm", W_OK) == 0 && fs::is_directory("/dev/shm", ignored)
             ? fs::path("/dev/shm")
             : fs::path();
}

void KillAtEveryStepAndStartAgain(bool links_fail) {
  TempFolder data(FastFolder());
  TempFolder unsaved;
  const ComposedResults results = WorkedExampleResults();
  int killed = 0;
  int whole_after_restart = 0;
  // The loop has no upper bound: each round lets the child get one system call further, and it
  // ends when the child finishes before its stop is reached.
  for (int stop = 1;; ++stop) {
    // Each round needs an empty folder, or the files saved in the round before would hide a loss.
    for (const std::string& name : Names(data.path())) fs::remove(data / name);
    const testing::KillOutcome outcome = testing::KillAtSystemCall(stop, [&] {
      // Set up inside the child, so the parent's FinishLeftoverResults below can still make hard
      // links.
      if (links_fail && !testing::MakeHardLinksFail()) ::_exit(testing::kUnavailable);
      SaveResults(data.DataFolder(), unsaved.DataFolder(), results);
    });
    if (outcome == testing::KillOutcome::kUnavailable) GTEST_SKIP() << "no ptrace here";
    if (outcome == testing::KillOutcome::kFinished) break;
    ++killed;
    // Plays the part of the next program start: the writer is dead by now, so its pending file may
    // be completed.
    FinishLeftoverResults(data.DataFolder());
    const FolderState after = Observe(data);
    EXPECT_TRUE(after.temporary.empty()) << "stop " << stop << ": " << Joined(after.temporary);
    // Neither file is an allowed result, but a log without a report or a report without a log
    // falls through to the checks below.
    if (after.log.empty() && after.reports.empty()) continue;  // killed before anything was kept
    ++whole_after_restart;
    // An exact comparison also finds a block that was written before the kill and then added again
    // at the restart.
    EXPECT_EQ(after.log, results.log_block) << "stop " << stop;
    ASSERT_EQ(after.reports.size(), 1u) << "stop " << stop;
    EXPECT_EQ(after.reports[0], results.report) << "stop " << stop;
  }
  EXPECT_EQ(unsaved.EntryCount(), 0u);
  // Guards against a loop that ends after a few rounds and so would have tested hardly any step.
  EXPECT_GT(killed, 20);
  // Everything from the moment the pending results are on disk survives.
  EXPECT_GT(whole_after_restart, killed / 2);
}

TEST(KilledProgram, AtAnyStepTheNextStartLeavesBothFilesOrNeither) {
  KillAtEveryStepAndStartAgain(false);
}

// Without hard links a report gets its name in another way, with other system calls and so other
// moments for a kill; the rule of both files or neither must hold there too.
TEST(KilledProgram, AtAnyStepWithoutHardLinksTooTheNextStartLeavesBothFilesOrNeither) {
  KillAtEveryStepAndStartAgain(true);
}

pid_t FinishedProcess() {
  const pid_t child = ::fork();
  // The child leaves at once through _exit, so it runs none of the test program's exit handlers.
  // The parent then waits for it, because until then the dead child would remain as a zombie and
  // its id would still count as existing.
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

std::string LeftoverName(std::string_view kind, pid_t pid, const std::string& host) {
  // Builds the form that ParseTemporaryName reads, with 0 as the second number: "results", 4242
  // and "other-pc" give "~zorvikan-results-4242-0-other-pc.tmp".
  return std::string(kTemporaryPrefix) + std::string(kind) + "-" + std::to_string(pid) + "-0-" +
         host + std::string(kTemporarySuffix);
}

TEST(Leftovers, OnlyFilesNoWriterHoldsAreFinishedOrRemoved) {
  const std::string pending =
      EncodePendingResults({kStem, testing::kWorkedExampleLog, testing::kWorkedExampleReport});
  const pid_t gone = FinishedProcess();
  // "finished" and "removed" are separate because a file can be removed without being completed,
  // as with pending results cut short.
  struct Case {
    const char* what;
    std::string name;
    std::string bytes;
    bool old;
    bool locked;
    bool finished;  // both files written
    bool removed;
  };
  // On this computer a file counts as abandoned when its process is gone and nobody holds a lock
  // on it. A process id of another computer says nothing here, so its file is left alone until it
  // is old. Results that cannot be read back and temporary reports are deleted without writing
  // anything, and a name that does not parse is not touched, however old it is.
  const Case cases[] = {
      {"pending results of a killed program here", LeftoverName("results", gone, ThisHost()),
       pending, false, false, true, true},
      {"the same, but locked by a writer", LeftoverName("results", gone, ThisHost()), pending,
       false, true, false, false},
      {"a running program here", LeftoverName("results", ::getpid(), ThisHost()), pending, false,
       false, false, false},
      {"another computer, just now", LeftoverName("results", 4242, "other-pc"), pending, false,
       false, false, false},
      {"another computer, long ago", LeftoverName("results", 4242, "other-pc"), pending, true,
       false, true, true},
      {"pending results cut short", LeftoverName("results", gone, ThisHost()),
       pending.substr(0, pending.size() - 1), false, false, false, true},
      {"a temporary report", LeftoverName("report", gone, ThisHost()), "Ana\r\n", false, false,
       false, true},
      {"a file of another program", "~zorvikan-notes.tmp", pending, true, false, false, false},
  };
  for (const Case& c : cases) {
    TempFolder data;
    const fs::path file = data.Write(c.name, c.bytes);
    if (c.old) {
      // Sets both times of the file back by 3600 seconds, one hour, so that age alone separates
      // the two cases of the other computer.
      const timeval long_ago[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
      ASSERT_EQ(::utimes(file.c_str(), long_ago), 0);
    }
    std::error_code error;
    // The file is opened in every case but locked in one, which shows that the lock counts and not
    // merely an open file. The object stays in scope during the call below, so the lock is held
    // while the leftovers are examined.
    platform::File writer = platform::File::Open(file.string(), platform::OpenMode::kRead, error);
    ASSERT_FALSE(error) << error.message();
    if (c.locked) {
      ASSERT_FALSE(writer.LockExclusive());
    }
    // The return value counts completed results, not removed files: the cut pending file and the
    // temporary report give 0 although both disappear.
    EXPECT_EQ(FinishLeftoverResults(data.DataFolder()), c.finished ? 1 : 0) << c.what;
    const FolderState after = Observe(data);
    EXPECT_EQ(after.log, c.finished ? testing::kWorkedExampleLog : "") << c.what;
    EXPECT_EQ(after.reports.size(), c.finished ? 1u : 0u) << c.what;
    EXPECT_EQ(fs::exists(file), !c.removed) << c.what;
    // The file of the other program has the temporary prefix too, so it is counted here as the one
    // that remains.
    EXPECT_EQ(after.temporary.size(), c.removed ? 0u : 1u) << c.what;
  }
}

TEST(Leftovers, WhatTheFolderAlreadyHoldsIsNotWrittenTwice) {
  TempFolder data;
  const PendingResults results{kStem, testing::kWorkedExampleLog, testing::kWorkedExampleReport};
  // The block already stands in the log after another candidate's line, as if the program had been
  // killed between saving and removing its pending file.
  AppendLogBlock(ResultsLogPath(data.DataFolder()), "Bob\r\n" + results.log_block);
  WriteNewReport(data.DataFolder(), data.DataFolder() + kStem, "an earlier report");
  // The plain name is taken by a different report, so this one becomes copy "-2". The later start
  // has to compare the contents of the numbered copies; looking at the first name alone would make
  // it write a third report.
  WriteNewReport(data.DataFolder(), data.DataFolder() + kStem, results.report);
  data.Write(LeftoverName("results", FinishedProcess(), ThisHost()), EncodePendingResults(results));
  // The results count as completed even though both texts were already there and nothing had to be
  // written.
  EXPECT_EQ(FinishLeftoverResults(data.DataFolder()), 1);
  EXPECT_EQ(ReadFile(data / "zresults.txt"), "Bob\r\n" + results.log_block);
  // The entries are the log and the two reports; the pending file is gone.
  EXPECT_EQ(data.EntryCount(), 3u) << Joined(Names(data.path()));
}

// --- Composing

// The report lists the questions as Start read them, each answer in the box it was shown in; no
// table is read at the end.
TEST(ComposeResults, TheReportListsTheQuestionsAsStartReadThemInTheBoxesShown) {
  auto state = std::make_unique<TestState>();
  state->CandidateName = "Ana";
  state->ComputerLabel = "PC7";
  state->QuestionCount = 2;
  // The first number is the row in the question bank, then comes the answer shown in each box,
  // with entry 0 unused. Box 1 shows answer 2, box 2 answer 3, box 3 answer 1 and box 4 answer 4,
  // so the report must list Saturn, Mars, Mercury, Jupiter.
  state->TestPlan[1] = {17, {0, 2, 3, 1, 4}};
  state->TestPlan[2] = {5, {0, 1, 2, 3, 4}};
  // Questions count from 1, so two questions need three places.
  state->PlanQuestions.resize(3);
  // The texts and flags here are in the order of the bank: answers 2 and 4 are correct. The marks
  // below are in the order of the boxes, where the same two answers stand in boxes 1 and 4.
  state->PlanQuestions[1] =
      PlanQuestion(" Which planets have rings?\r\n", {"", "Mercury", "Saturn", "Mars", "Jupiter"},
                   {false, false, true, false, true});
  state->PlanQuestions[2] = PlanQuestion("Line one\r\nline two", {"", "9", "7", "15", ""}, {});
  state->CorrectMarks[1] = {false, true, false, false, true};
  state->GivenMarks[1] = {false, true, false, false, true};
  // Question 2 gets no correct marks, so its ticked box 1 is a mismatch and shows as "F:T" with
  // the stars.
  state->GivenMarks[2] = {false, true, false, false, false};
  const ComposedResults results = ComposeResults(*state, {2024, 12, 14, 6});
  EXPECT_EQ(results.report_name_stem, kStem);
  // The question text loses its outer blanks and line ends but keeps the break inside it, and the
  // empty fourth answer still gets its line.
  EXPECT_NE(results.report.find(" \r\nQ:1  (17 in DB) Which planets have rings?\r\n"
                                "A1 T:T  Saturn\r\nA2 F:F  Mars\r\nA3 F:F  Mercury\r\n"
                                "A4 T:T  Jupiter\r\n \r\n"
                                "Q:2  (5 in DB) Line one\r\nline two\r\nA1 F:T ******* 9\r\n"
                                "A2 F:F  7\r\nA3 F:F  15\r\nA4 F:F  \r\n \r\n"),
            std::string::npos)
      << results.report;
  // A plan without the questions read (no test ran) lists its rows with empty texts.
  state->PlanQuestions.clear();
  // The row number and the marks come from the plan and the state, so they are still listed when
  // there are no texts.
  EXPECT_NE(ComposeResults(*state, {2024, 12, 14, 6})
                .report.find("Q:2  (5 in DB) \r\nA1 F:T ******* \r\n"),
            std::string::npos);
  // With both paths set and no error text, the outcome counts as complete and gives no message.
  SaveOutcome written;
  written.log.path = "/data/zresults.txt";
  written.report.path = "/data/r.txt";
  EXPECT_EQ(ResultsProblemMessage(results, written), std::nullopt);
}

}  // namespace
}  // namespace app
