#include "app/display_check.h"

#include <cstdlib>

#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#define PLOVENAR_HAVE_X11 1
#endif

namespace {

constexpr const char* kWithout =
    "; to render without a window use plovenar --render PARAMS.plv (plovenar --help)";

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

std::string DisplayProblem() {
  if (Set("QT_QPA_PLATFORM") || Set("WAYLAND_DISPLAY")) return {};
  if (!Set("DISPLAY")) {
    return std::string("plovenar: the window needs a display, and DISPLAY is not set") + kWithout;
  }
#ifdef PLOVENAR_HAVE_X11
  // A display named but not there (a closed session, a wrong number) aborts Qt the same way.
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    return std::string("plovenar: cannot open the display ") + std::getenv("DISPLAY") + kWithout;
  }
  XCloseDisplay(display);
#endif
  return {};
}
