// SPDX-License-Identifier: GPL-3.0-or-later
// Program start: what happens before the main window exists.
#pragma once

#include <QIcon>
#include <functional>
#include <memory>

#include "toolkit/error_box.h"

namespace app {

// The resource that holds the application icon (an ICO image).
inline constexpr char kMainIconResource[] = ":/MAINICON";

// Fills the fixed answer-order table; the test state itself starts cleared with the window.
void InitialiseMainUnit();

// Registers the application icon with the toolkit under the name MAINICON.
void RegisterApplicationIcon();

// The registered application icon (empty before RegisterApplicationIcon).
QIcon ApplicationIcon();

// What the program says, and its exit code, when it finds no window system to open its window
// on.
inline constexpr char kNoDisplayMessage[] =
    "zorvikan needs a graphical display (X11 or Wayland); for a test without one, see README";
inline constexpr int kExitNoDisplay = 1;

// Whether the environment names a window system: a Qt platform in QT_QPA_PLATFORM, an X11
// display in DISPLAY or a Wayland one in WAYLAND_DISPLAY (each counts when not empty). Always
// true on Windows and macOS, which have one. `variable` gives a variable's value or nullptr.
bool EnvironmentNamesDisplay(const std::function<const char*(const char*)>& variable);

// The toolkit's application object, with Qt's own texts in the system's language. Where there
// is no display, named or reachable, prints kNoDisplayMessage on the standard error and ends the
// process with kExitNoDisplay, rather than letting Qt abort with its advice to reinstall.
std::unique_ptr<toolkit::TApplication> StartToolkit(int& argc, char** argv);

}  // namespace app
