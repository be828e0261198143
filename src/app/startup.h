// Program start: what happens before the main window exists.
#pragma once

#include <QIcon>

namespace app {

// The resource that holds the application icon (an ICO image).
inline constexpr char kMainIconResource[] = ":/MAINICON";

// Fills the fixed answer-order table; the test state itself starts cleared with the window.
void InitialiseMainUnit();

// Registers the application icon with the toolkit under the name MAINICON.
void RegisterApplicationIcon();

// The registered application icon (empty before RegisterApplicationIcon).
QIcon ApplicationIcon();

}  // namespace app
