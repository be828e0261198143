// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include "platform/paths.h"
#include "platform/process.h"

namespace platform {
namespace {

// Gets process, machine and folder facts from Windows as UTF-16 and hands them out as UTF-8.
// Failed lookups become an empty string or list, except the program folder, which becomes a lone
// separator.
std::string Utf8(const std::wstring& text) {
  return Utf8Path(std::filesystem::path(text));
}

std::string Environment(const wchar_t* variable) {
  wchar_t value[MAX_PATH * 4] = {};
  const DWORD length = GetEnvironmentVariableW(variable, value, MAX_PATH * 4);
  // When the buffer is too small the call returns the size it needs, so an overlong value counts
  // as unset.
  if (length == 0 || length >= MAX_PATH * 4) return "";
  return Utf8(std::wstring(value, length));
}

}  // namespace

std::string ProgramFolder() {
  std::wstring path(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  // A length equal to the buffer's size means that the path was cut off.
  if (length == 0 || length >= path.size()) return "\\";
  path.resize(length);
  path.erase(path.find_last_of(L"\\/") + 1);
  return Utf8(path);
}

long ProcessId() {
  return static_cast<long>(GetCurrentProcessId());
}

bool ProcessIsGone(long process_id) {
  const HANDLE process =
      OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process_id));
  // This error means that no process has the id; others, such as access denied, leave it counted
  // as running.
  if (!process) return GetLastError() == ERROR_INVALID_PARAMETER;
  DWORD exit_code = 0;
  // A process that has ended can still be opened while some handle to it remains, so the exit code
  // decides.
  const bool gone = GetExitCodeProcess(process, &exit_code) && exit_code != STILL_ACTIVE;
  CloseHandle(process);
  return gone;
}

std::string HostName() {
  wchar_t name[256] = {};
  DWORD length = 256;
  if (!GetComputerNameExW(ComputerNameDnsHostname, name, &length)) return "";
  return Utf8(std::wstring(name, length));
}

std::string UserDataFolder() {
  return Environment(L"LOCALAPPDATA");
}

std::string UserConfigFolder() {
  return Environment(L"APPDATA");
}

std::vector<std::string> SystemConfigFolders() {
  std::string folder = Environment(L"PROGRAMDATA");
  if (folder.empty()) return {};
  return {std::move(folder)};
}

}  // namespace platform
