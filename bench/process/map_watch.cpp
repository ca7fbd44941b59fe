// Reports, on standard output, each top-level window mapped on the X
// display: "<CLOCK_MONOTONIC seconds> <window id> <width>x<height>", one line
// per window, flushed at once. The benchmark harness starts it once, waits
// for its "ready" line, then times programs against these lines: events,
// not polling, so the watcher costs the measured programs nothing.
//
// Run without a window manager, so that a program's own map request is the
// map: windows of the root are the programs' top-level windows.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>

namespace {
// A window can be destroyed between its map and our query; that is no error.
int ignore_errors(Display*, XErrorEvent*) { return 0; }
}  // namespace

int main() {
  XSetErrorHandler(ignore_errors);
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "map_watch: cannot open display\n");
    return 1;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  std::printf("ready\n");
  std::fflush(stdout);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != MapNotify || event.xmap.override_redirect) continue;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    XWindowAttributes attributes{};
    // A window may be gone already; it still counts as mapped.
    XGetWindowAttributes(display, event.xmap.window, &attributes);
    std::printf("%.6f 0x%lx %dx%d\n", seconds, event.xmap.window, attributes.width, attributes.height);
    std::fflush(stdout);
  }
}
