#pragma once
// What the page bridge asks of a platform backend, for one web view and the
// window that holds it. The bridge itself (message format, origin rule,
// access check, commands, events) is portable; a backend implements this
// interface once and hands messages to an Endpoint (endpoint.hpp).
//
// Every call happens on the thread that runs the window's event loop, from
// inside Endpoint::receive. Positions and sizes are in physical pixels
// (logical pixels times the scale factor), in the desktop's coordinates.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cadre/result.hpp"

namespace cadre::bridge {

struct Point {
  double x = 0;
  double y = 0;
};

struct Size {
  double width = 0;
  double height = 0;
};

struct Monitor {
  std::optional<std::string> name;  // as the system names it, if it does
  Point position;
  Size size;
  Point work_area_position;  // the area not taken by task bars and panels
  Size work_area_size;
  double scale_factor = 1;
};

enum class WindowFlag {
  fullscreen,
  minimized,
  maximized,
  always_on_top,
  focused,
  decorated,
  resizable,
  maximizable,
  minimizable,
  closable,
  visible,
  enabled,
};

enum class Theme { light, dark };

class Backend {
 public:
  virtual ~Backend() = default;

  // --- the window --------------------------------------------------------
  virtual std::string title() const = 0;
  // The client area's top-left corner; an error (e.g. "the window is not
  // shown") when the system cannot tell yet.
  virtual Result<Point> inner_position() const = 0;
  // The top-left corner of the window with its frame.
  virtual Result<Point> outer_position() const = 0;
  virtual Size inner_size() const = 0;
  virtual Result<Size> outer_size() const = 0;
  virtual double scale_factor() const = 0;
  virtual bool flag(WindowFlag which) const = 0;
  virtual Theme theme() const = 0;
  // Where the pointer is; an error when there is none.
  virtual Result<Point> cursor_position() const = 0;

  // --- monitors ----------------------------------------------------------
  // The monitor the window is on; nothing when the system cannot tell.
  virtual std::optional<Monitor> current_monitor() const = 0;
  // The system's primary monitor (or the one that stands in for it).
  virtual std::optional<Monitor> primary_monitor() const = 0;
  virtual std::vector<Monitor> monitors() const = 0;

  // --- the web view in its window ----------------------------------------
  // Relative to the window's client area.
  virtual Point webview_position() const = 0;
  virtual Size webview_size() const = 0;

  // --- actions -----------------------------------------------------------
  // Only the commands the access table grants call these.
  virtual void set_title(std::string_view title) = 0;
  virtual void set_maximized(bool maximized) = 0;
  virtual void toggle_devtools() = 0;
  // Asks the window to close, as its close button would. May destroy the
  // window later, never from inside this call.
  virtual void close() = 0;

  // --- the page ----------------------------------------------------------
  // Hands `text` (an event for a callback the page registered) to the top
  // document of the web view, which passes it to the entry-point script as
  // the detail of a "__cadre_reply" event (scripts.hpp). Delivery may be
  // asynchronous; a document that has gone meanwhile simply never sees it.
  virtual void deliver(std::string_view text) = 0;
};

}  // namespace cadre::bridge
