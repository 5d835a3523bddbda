// Whether the window has a display to open on. Without one Qt aborts on its platform
// plugin; the program says what is missing instead, in one line.
#pragma once

#include <string>

// Empty when there is a display, or when the user chose Qt's platform outright
// (QT_QPA_PLATFORM, as the tests' offscreen one): then Qt speaks for itself. Otherwise the
// line to print.
std::string DisplayProblem();
