// The window and web-view commands: facts the backend reads from the
// system, in physical pixels.
#include "commands.hpp"

namespace cadre::bridge {
namespace {

Json position(Point p) { return Json{{"x", p.x}, {"y", p.y}}; }
Json size(Size s) { return Json{{"width", s.width}, {"height", s.height}}; }

// No monitor becomes JSON null as a whole, while a monitor without a name keeps its other fields
// and has only "name" set to null.
Json monitor_json(const std::optional<Monitor>& monitor) {
  if (!monitor) return nullptr;
  return Json{
      {"name", monitor->name ? Json(*monitor->name) : Json(nullptr)},
      {"position", position(monitor->position)},
      {"size", size(monitor->size)},
      {"workArea", {{"position", position(monitor->work_area_position)}, {"size", size(monitor->work_area_size)}}},
      {"scaleFactor", monitor->scale_factor},
  };
}

// Lets a query whose system call can fail end in one expression: an error passes through
// unchanged, and only a present value reaches the converter.
template <class T>
Result<Json> as_json(const Result<T>& value, Json (*convert)(T)) {
  if (!value) return value.error();
  return convert(value.value());
}

// A command about the window named by "label", or the caller's.
Command window_query(std::function<Result<Json>(Backend&)> query) {
  // The query is moved into the closure because the command outlives this call, staying in the
  // table. The target is looked up anew on each call, and when that fails the error is returned
  // before the query runs.
  return [query = std::move(query)](Endpoint& caller, Json& args) -> Result<Json> {
    auto target = target_endpoint(caller, args);
    if (!target) return target.error();
    return query(target.value()->backend());
  };
}

// Captures the flag by value, so one function serves the whole row of "is_" commands and the state
// is read from the window at call time.
Command window_flag(WindowFlag which) {
  return window_query([which](Backend& window) -> Result<Json> { return Json(window.flag(which)); });
}

// These commands are among the window group's defaults, so a page may be allowed to call them; the
// entry gives it a specific reason in place of the general "does not implement" error.
Command not_on_this_platform(std::string what) {
  return [what = std::move(what)](Endpoint&, Json&) -> Result<Json> {
    return Error{what + " does not exist on this platform"};
  };
}

// Looks through the monitors of the caller's own backend and takes no label. A missing or unusable
// coordinate is an error, with "x" reported before "y".
Result<Json> monitor_from_point(Endpoint& caller, Json& args) {
  auto x = number_arg(args, "x");
  if (!x) return x.error();
  auto y = number_arg(args, "y");
  if (!y) return y.error();
  for (const Monitor& monitor : caller.backend().monitors()) {
    const Point& p = monitor.position;
    // Left and top edges are inside, right and bottom edges outside, so side-by-side monitors
    // never both claim a point: with one at x 0 and 1920 wide, x 1919 is on it and x 1920 belongs
    // to a neighbour starting there.
    if (x.value() >= p.x && x.value() < p.x + monitor.size.width && y.value() >= p.y &&
        y.value() < p.y + monitor.size.height) {
      return monitor_json(monitor);
    }
  }
  // A point on no monitor is a valid question with the answer null, not an error.
  return Json(nullptr);
}

Result<Json> all_windows(Endpoint& caller, Json&) {
  Json labels = Json::array();
  for (const Endpoint* endpoint : caller.hub().endpoints()) labels.push_back(endpoint->labels().window);
  return labels;
}

// A window that cannot be resized is left as it is, yet the page still gets the same null answer
// as after a toggle.
Result<Json> toggle_maximize(Backend& window) {
  if (window.flag(WindowFlag::resizable)) window.set_maximized(!window.flag(WindowFlag::maximized));
  return Json(nullptr);
}

// Both the title and the target are checked before anything changes; with both wrong, the page
// hears about the title.
Result<Json> set_title(Endpoint& caller, Json& args) {
  auto title = string_arg(args, "value");
  if (!title) return title.error();
  auto target = target_endpoint(caller, args);
  if (!target) return target.error();
  target.value()->backend().set_title(title.value());
  return Json(nullptr);
}

// Gives each web view together with the label of the window that holds it, where all_windows gives
// the window label alone.
Result<Json> all_webviews(Endpoint& caller, Json&) {
  Json list = Json::array();
  for (const Endpoint* endpoint : caller.hub().endpoints()) {
    list.push_back(Json{{"label", endpoint->labels().webview}, {"windowLabel", endpoint->labels().window}});
  }
  return list;
}

}  // namespace

void add_window_commands(CommandTable& t) {
  // Keys go through command_key, as the catalogue's permissions do, so "title" is stored as
  // "plugin:window|title" in both places. A name spelled differently here than in the catalogue
  // could not be granted by its permission.
  auto add = [&t](std::string_view name, Command command) { t.emplace(command_key("window", name), std::move(command)); };
  add("title", window_query([](Backend& w) -> Result<Json> { return Json(w.title()); }));
  add("inner_position", window_query([](Backend& w) { return as_json(w.inner_position(), position); }));
  add("outer_position", window_query([](Backend& w) { return as_json(w.outer_position(), position); }));
  add("inner_size", window_query([](Backend& w) -> Result<Json> { return size(w.inner_size()); }));
  add("outer_size", window_query([](Backend& w) { return as_json(w.outer_size(), size); }));
  add("scale_factor", window_query([](Backend& w) -> Result<Json> { return Json(w.scale_factor()); }));
  add("current_monitor", window_query([](Backend& w) -> Result<Json> { return monitor_json(w.current_monitor()); }));
  add("primary_monitor", window_query([](Backend& w) -> Result<Json> { return monitor_json(w.primary_monitor()); }));
  add("available_monitors", window_query([](Backend& w) -> Result<Json> {
        Json list = Json::array();
        // The monitor is wrapped in an optional that holds a value, so this list has no null
        // entries.
        for (const Monitor& monitor : w.monitors()) list.push_back(monitor_json(monitor));
        return list;
      }));
  add("monitor_from_point", monitor_from_point);
  add("cursor_position", window_query([](Backend& w) { return as_json(w.cursor_position(), position); }));
  add("theme", window_query([](Backend& w) -> Result<Json> {
        // Any theme other than dark is reported as "light", so the page sees just these two words.
        return Json(w.theme() == Theme::dark ? "dark" : "light");
      }));
  add("get_all_windows", all_windows);
  add("internal_toggle_maximize", window_query(toggle_maximize));
  add("is_fullscreen", window_flag(WindowFlag::fullscreen));
  add("is_minimized", window_flag(WindowFlag::minimized));
  add("is_always_on_top", window_flag(WindowFlag::always_on_top));
  add("is_maximized", window_flag(WindowFlag::maximized));
  add("is_focused", window_flag(WindowFlag::focused));
  add("is_decorated", window_flag(WindowFlag::decorated));
  add("is_resizable", window_flag(WindowFlag::resizable));
  add("is_maximizable", window_flag(WindowFlag::maximizable));
  add("is_minimizable", window_flag(WindowFlag::minimizable));
  add("is_closable", window_flag(WindowFlag::closable));
  add("is_visible", window_flag(WindowFlag::visible));
  add("is_enabled", window_flag(WindowFlag::enabled));
  add("activity_name", not_on_this_platform("an activity name"));
  add("scene_identifier", not_on_this_platform("a scene identifier"));
  // Offered for capabilities that grant them; this program's grants none.
  add("set_title", set_title);
  // Listed in the catalogue outside the defaults, so "core:default" does not grant it; it takes
  // "core:window:allow-close".
  add("close", window_query([](Backend& w) -> Result<Json> {
        w.close();
        return Json(nullptr);
      }));
}

void add_webview_commands(CommandTable& t) {
  auto add = [&t](std::string_view name, Command command) { t.emplace(command_key("webview", name), std::move(command)); };
  add("get_all_webviews", all_webviews);
  add("webview_position", window_query([](Backend& w) -> Result<Json> { return position(w.webview_position()); }));
  add("webview_size", window_query([](Backend& w) -> Result<Json> { return size(w.webview_size()); }));
  add("internal_toggle_devtools", window_query([](Backend& w) -> Result<Json> {
        w.toggle_devtools();
        return Json(nullptr);
      }));
}

}  // namespace cadre::bridge
