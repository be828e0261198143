// SPDX-License-Identifier: GPL-3.0-or-later
// The running program and the user and machine it runs for.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The folder of the program file, ending with a separator ('/' on POSIX, '\' on Windows).
std::string ProgramFolder();

long ProcessId();
// True only when no process `process_id` runs on this machine any more.
bool ProcessIsGone(long process_id);

// This computer's network name; "" when the system does not tell.
std::string HostName();

// The user's folders for program data and settings, without a trailing separator. POSIX:
// $XDG_DATA_HOME or ~/.local/share (the home from $HOME, else the user database, else "."),
// $XDG_CONFIG_HOME or $HOME/.config ("" without $HOME); Windows: %LOCALAPPDATA% and %APPDATA%
// ("" when unset).
std::string UserDataFolder();
std::string UserConfigFolder();

// The machine's folders for settings that every user shares, in order of preference, without
// a trailing separator. POSIX: each absolute folder of $XDG_CONFIG_DIRS (its folders separated
// by ':'; relative ones are ignored), /etc/xdg when it is unset or empty; Windows:
// %PROGRAMDATA% (none when unset).
std::vector<std::string> SystemConfigFolders();

}  // namespace platform
