// SPDX-License-Identifier: GPL-3.0-or-later
// A command-line program's arguments and standard streams.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The program's arguments after its name, as UTF-8: on POSIX as given; on Windows from the
// UTF-16 command line, since `argv` holds them in the ANSI code page, which loses the
// characters outside it.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Standard output and error take the program's bytes as they are: on Windows, without the
// text mode that turns "\n" into "\r\n", and with a console that shows them as UTF-8. Nothing
// to do on POSIX. Call it before anything is written.
void UseBytesOnStandardStreams();

}  // namespace platform
