// SPDX-License-Identifier: GPL-3.0-or-later
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string_view>

#include "platform/process.h"

namespace platform {
namespace {

// Answers questions about the process, the machine and its folders from environment variables,
// /proc and the user database. Unset and empty variables are treated alike, and each folder lookup
// falls back in a fixed order.
std::string HomeVariable() {
  const char* home = std::getenv("HOME");
  return home ? home : "";
}

// $variable when it holds an absolute path.
std::string AbsoluteVariable(const char* variable) {
  const char* folder = std::getenv(variable);
  return folder && folder[0] == '/' ? folder : "";
}

}  // namespace

std::string ProgramFolder() {
  std::string path(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0) return "/";
  // readlink adds no terminator, so the returned length alone marks the end.
  path.resize(static_cast<std::size_t>(length));
  // Keeps the last separator: "/opt/app/bin/exam" becomes "/opt/app/bin/".
  path.erase(path.find_last_of('/') + 1);
  return path;
}

long ProcessId() {
  return static_cast<long>(::getpid());
}

bool ProcessIsGone(long process_id) {
  // Signal 0 sends nothing and only checks. A process of another user fails with EPERM, which
  // still means that it runs.
  return ::kill(static_cast<pid_t>(process_id), 0) != 0 && errno == ESRCH;
}

std::string HostName() {
  char name[256] = {};
  // The last byte is held back and stays zero, so a name cut short is still terminated.
  if (::gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

std::string UserDataFolder() {
  if (std::string folder = AbsoluteVariable("XDG_DATA_HOME"); !folder.empty()) return folder;
  std::string home = HomeVariable();
  if (home.empty()) {
    const passwd* user = ::getpwuid(::getuid());
    home = user && user->pw_dir ? user->pw_dir : ".";
  }
  return home + "/.local/share";
}

std::string UserConfigFolder() {
  if (std::string folder = AbsoluteVariable("XDG_CONFIG_HOME"); !folder.empty()) return folder;
  const std::string home = HomeVariable();
  return home.empty() ? "" : home + "/.config";
}

std::vector<std::string> SystemConfigFolders() {
  const char* variable = std::getenv("XDG_CONFIG_DIRS");
  const std::string_view list = variable && variable[0] != '\0' ? variable : "/etc/xdg";
  std::vector<std::string> folders;
  std::size_t start = 0;
  while (start <= list.size()) {
    // The last folder has no ':' after it, so npos is cut to the list's size and `start` then
    // passes it, ending the loop. "/a:b:/c/" gives "/a" and "/c"; "b" is relative and skipped.
    const std::size_t end = std::min(list.find(':', start), list.size());
    std::string_view folder = list.substr(start, end - start);
    while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
    if (folder.starts_with('/')) folders.emplace_back(folder);
    start = end + 1;
  }
  return folders;
}

}  // namespace platform
