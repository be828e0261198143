// SPDX-License-Identifier: GPL-3.0-or-later
// A zorvikan-bank command run as a teacher runs it, in a process of its own on one processor:
// the time it takes, its processor time and its peak memory, as the system counts them.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_support.h"

namespace bench {

struct CommandRun {
  double elapsed_ms = 0;
  double cpu_ms = 0;   // user and system
  double peak_mb = 0;  // the largest resident memory
  int exit_code = -1;
};

// Runs `arguments` (the program first) with its output and errors going to `output_file`, bound
// to the first processor this process may use.
inline CommandRun RunOnOneProcessor(const std::vector<std::string>& arguments,
                                    const std::string& output_file) {
  const Clock::time_point start = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
      for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &allowed)) continue;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        ::sched_setaffinity(0, sizeof one, &one);
        break;
      }
    }
    const int out = ::open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    ::dup2(out, 2);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  CommandRun run;
  run.elapsed_ms = MillisecondsSince(start);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  run.cpu_ms = ms(usage.ru_utime) + ms(usage.ru_stime);
  run.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024;
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The best times and the largest peak of several runs.
inline void KeepBest(CommandRun& best, const CommandRun& run) {
  if (best.exit_code == -1 || run.elapsed_ms < best.elapsed_ms) best.elapsed_ms = run.elapsed_ms;
  if (best.exit_code == -1 || run.cpu_ms < best.cpu_ms) best.cpu_ms = run.cpu_ms;
  if (run.peak_mb > best.peak_mb) best.peak_mb = run.peak_mb;
  best.exit_code = run.exit_code;
}

}  // namespace bench
