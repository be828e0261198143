// SPDX-License-Identifier: GPL-3.0-or-later
// Child processes for the tests of result saving: a scenario run in a child that reports back a
// text, a child with its own mount namespace (a read-only bind mount, a small full tmpfs), a child
// whose hard links fail as on FAT or SMB, and a child killed at its n-th system call.
#pragma once

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace app::testing {

// The exit code of a child whose scenario needs what this machine does not offer.
inline constexpr int kUnavailable = 77;

// Runs `scenario` in a child process and returns the text it returned, or nothing when it found
// its setup unavailable (it returned nothing).
inline std::optional<std::string> InChild(
    const std::function<std::optional<std::string>()>& scenario) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_ends[0]);
    std::optional<std::string> text;
    try {
      text = scenario();
    } catch (const std::exception& error) {
      text = std::string("exception: ") + error.what();
    }
    if (!text) ::_exit(kUnavailable);
    for (std::size_t done = 0; done < text->size();) {
      const ssize_t written = ::write(pipe_ends[1], text->data() + done, text->size() - done);
      if (written <= 0) ::_exit(1);
      done += static_cast<std::size_t>(written);
    }
    ::_exit(0);
  }
  ::close(pipe_ends[1]);
  std::string text;
  char piece[4096];
  for (ssize_t got; (got = ::read(pipe_ends[0], piece, sizeof piece)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    text.append(piece, static_cast<std::size_t>(got));
  }
  ::close(pipe_ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kUnavailable) return std::nullopt;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed: " + text;
  return text;
}

// In a child: a mount namespace of its own, as root or as root of a new user namespace, whose
// mounts are seen by nobody else.
inline bool EnterOwnMountNamespace() {
  if (::unshare(CLONE_NEWNS) != 0) {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
    std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
  }
  return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// In a child with its own mount namespace: `folder` becomes read-only.
inline bool MountReadOnly(const std::string& folder) {
  return ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
         ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

// In a child with its own mount namespace: a tmpfs of a few pages at `folder`, filled up.
inline bool MountFullDisk(const std::string& folder) {
  if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0) return false;
  const std::string filler = folder + "/filler";
  const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT, 0644);
  if (fd < 0) return false;
  const std::string block(4096, 'x');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  ::close(fd);
  return true;
}

// In a child: link() and linkat() fail with EPERM from now on, as on a file system without hard
// links.
inline bool MakeHardLinksFail() {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
#ifdef __NR_link
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_link, 2, 0),
#endif
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_linkat, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
  };
  sock_fprog program = {static_cast<unsigned short>(std::size(filter)), filter};
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
    return false;
  }
  // The filter holds: a link of a file that does not exist fails with EPERM, not ENOENT.
  return ::link("/nonexistent-zorvikan-file", "/nonexistent-zorvikan-link") != 0 && errno == EPERM;
}

enum class KillOutcome { kKilled, kFinished, kUnavailable };

// Runs `work` in a traced child and kills it with SIGKILL at its `stop`-th system call stop
// (entries and exits both count: a call is cut before it runs, or right after). kFinished when
// the child ended before.
inline KillOutcome KillAtSystemCall(int stop, const std::function<void()>& work) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(kUnavailable);
    ::raise(SIGSTOP);
    work();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFSTOPPED(status)) return KillOutcome::kUnavailable;
  ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  int seen = 0;
  long signal_to_pass = 0;
  for (;;) {
    ::ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(signal_to_pass));
    signal_to_pass = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) || WIFSIGNALED(status)) return KillOutcome::kFinished;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      signal_to_pass = WSTOPSIG(status);
      continue;
    }
    if (++seen == stop) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return KillOutcome::kKilled;
    }
  }
}

}  // namespace app::testing
