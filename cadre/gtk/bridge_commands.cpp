// The shell's commands as pages call them, on GTK. Positions and sizes are
// in physical pixels (logical pixels times the scale factor).
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>

#include "app_impl.hpp"
#include "bridge_state.hpp"
#include "cadre/access.hpp"
#include "cadre/catalogue.hpp"
#include "cadre/paths.hpp"

namespace cadre::gtk {
namespace {

namespace fs = std::filesystem;
using Command = std::function<Result<Json>(Bridge&, const Json&)>;

// --- arguments ----------------------------------------------------------------

Error argument_error(std::string_view name, std::string_view expected) {
  // For "x" and "a number" the page reads: invalid argument "x": expected a number.
  return Error{"invalid argument \"" + std::string(name) + "\": expected " + std::string(expected)};
}

// A missing key and a value of another type give the same error, so null is refused here, while
// `optional_string_arg` accepts it.
Result<std::string> string_arg(const Json& args, const char* name) {
  auto found = args.find(name);
  if (found == args.end() || !found->is_string()) return argument_error(name, "a string");
  return found->get<std::string>();
}

// The answer has two layers. A failed Result means the value has the wrong type; an empty optional
// inside a successful Result means it was missing or null. Callers have to test both, and an empty
// string still counts as given.
Result<std::optional<std::string>> optional_string_arg(const Json& args, const char* name) {
  auto found = args.find(name);
  if (found == args.end() || found->is_null()) return std::optional<std::string>{};
  if (!found->is_string()) return argument_error(name, "a string");
  return std::optional<std::string>(found->get<std::string>());
}

// Whole numbers pass too and are converted to double.
Result<double> number_arg(const Json& args, const char* name) {
  auto found = args.find(name);
  if (found == args.end() || !found->is_number()) return argument_error(name, "a number");
  return found->get<double>();
}

Result<std::int64_t> integer_arg(const Json& args, const char* name) {
  auto found = args.find(name);
  // A number held as floating point is refused even when its value is whole, so 3.0 is an error
  // where 3 is not.
  if (found == args.end() || !(found->is_number_integer() || found->is_number_unsigned())) {
    return argument_error(name, "an integer");
  }
  // The parser keeps non-negative numbers as unsigned, and the largest of them do not fit the
  // signed result. Without this test 9223372036854775808 would come out as a negative number.
  if (found->is_number_unsigned() &&
      found->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return argument_error(name, "an integer");
  }
  return found->get<std::int64_t>();
}

// An empty array is valid and gives an empty list. One item of another type fails the whole
// argument, so callers never see a partial list.
Result<std::vector<std::string>> string_list_arg(const Json& args, const char* name) {
  auto found = args.find(name);
  if (found == args.end() || !found->is_array()) return argument_error(name, "an array of strings");
  std::vector<std::string> out;
  for (const auto& item : *found) {
    if (!item.is_string()) return argument_error(name, "an array of strings");
    out.push_back(item.get<std::string>());
  }
  return out;
}

// --- windows and monitors -----------------------------------------------------

// The window a command is about: the one named by "label", else the caller's.
Result<Bridge*> target_window(Bridge& caller, const Json& args) {
  // Leaving "label" out, or passing null, means the caller's own window. An empty string is looked
  // up like any other label and does not fall back to the caller. The pointer handed back is
  // borrowed, so callers use it within the command and do not keep it.
  auto label = optional_string_arg(args, "label");
  if (!label) return label.error();
  if (!label.value()) return &caller;
  if (Bridge* other = find_bridge(*label.value())) return other;
  return Error{"no window with label \"" + *label.value() + "\""};
}

// GTK counts in logical pixels and gives the scale as a whole number. The geometry answers below
// multiply by it, so a width of 800 at scale 2 is reported as 1600.
double scale_of(GtkWindow* window) { return static_cast<double>(gtk_widget_get_scale_factor(GTK_WIDGET(window))); }

Json position(double x, double y) { return Json{{"x", x}, {"y", y}}; }
Json size(double width, double height) { return Json{{"width", width}, {"height", height}}; }

// A window that is not realized yet has no GdkWindow. It then reports no state bits, which makes
// the fullscreen, minimized and always-on-top queries answer false instead of failing.
GdkWindowState window_state(GtkWindow* window) {
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
  return native ? gdk_window_get_state(native) : static_cast<GdkWindowState>(0);
}

// A null monitor becomes JSON null, so callers can pass on a lookup that found nothing. The scale
// is the monitor's own, not that of the window that asked: a geometry of 1920 by 1080 at scale 2
// is reported as 3840 by 2160. The name is null when the monitor gives no model.
Json monitor_json(GdkMonitor* monitor) {
  if (!monitor) return nullptr;
  const double scale = static_cast<double>(gdk_monitor_get_scale_factor(monitor));
  GdkRectangle geometry{};
  GdkRectangle work_area{};
  gdk_monitor_get_geometry(monitor, &geometry);
  gdk_monitor_get_workarea(monitor, &work_area);
  const char* model = gdk_monitor_get_model(monitor);
  return Json{
      {"name", model ? Json(model) : Json(nullptr)},
      {"position", position(geometry.x * scale, geometry.y * scale)},
      {"size", size(geometry.width * scale, geometry.height * scale)},
      {"workArea",
       {{"position", position(work_area.x * scale, work_area.y * scale)},
        {"size", size(work_area.width * scale, work_area.height * scale)}}},
      {"scaleFactor", scale},
  };
}

GdkDisplay* display_of(GtkWindow* window) { return gtk_widget_get_display(GTK_WIDGET(window)); }

using WindowQuery = std::function<Result<Json>(GtkWindow*)>;

// Turns a function on a GtkWindow into a command. The "label" argument is resolved first, so a
// query built this way works on any window that has a bridge and does not run when the label is
// unknown. The query is moved into the closure because the command table keeps it after this call
// returns.
Command window_query(WindowQuery query) {
  return [query = std::move(query)](Bridge& caller, const Json& args) -> Result<Json> {
    auto target = target_window(caller, args);
    if (!target) return target.error();
    return query(target.value()->window);
  };
}

// The same wrapping for yes-or-no questions; the bool becomes the JSON answer and such a flag has
// no way to report an error of its own.
Command window_flag(std::function<bool(GtkWindow*)> flag) {
  return window_query([flag = std::move(flag)](GtkWindow* window) -> Result<Json> { return Json(flag(window)); });
}

// The origin is that of the window's own GdkWindow in screen coordinates, without the window
// manager's frame. That is where it differs from `outer_position`.
Result<Json> inner_position(GtkWindow* window) {
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
  if (!native) return Error{"the window is not shown"};
  int x = 0, y = 0;
  gdk_window_get_origin(native, &x, &y);
  const double scale = scale_of(window);
  return position(x * scale, y * scale);
}

// The frame extents take in the window manager's decorations, in logical pixels. A window without
// a GdkWindow has none to report, and both outer queries hand that error on to the page.
Result<GdkRectangle> frame_of(GtkWindow* window) {
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
  if (!native) return Error{"the window is not shown"};
  GdkRectangle frame{};
  gdk_window_get_frame_extents(native, &frame);
  return frame;
}

Result<Json> outer_position(GtkWindow* window) {
  auto frame = frame_of(window);
  if (!frame) return frame.error();
  const double scale = scale_of(window);
  return position(frame.value().x * scale, frame.value().y * scale);
}

Result<Json> outer_size(GtkWindow* window) {
  auto frame = frame_of(window);
  if (!frame) return frame.error();
  const double scale = scale_of(window);
  return size(frame.value().width * scale, frame.value().height * scale);
}

// GTK answers this from the GtkWindow itself, so no GdkWindow is needed and the query works before
// the window is shown, unlike `outer_size`.
Result<Json> inner_size(GtkWindow* window) {
  int width = 0, height = 0;
  gtk_window_get_size(window, &width, &height);
  const double scale = scale_of(window);
  return size(width * scale, height * scale);
}

// A window not realized yet is on no monitor, which is reported as null and not as an error.
Result<Json> current_monitor(GtkWindow* window) {
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
  if (!native) return Json(nullptr);
  return monitor_json(gdk_display_get_monitor_at_window(display_of(window), native));
}

Result<Json> primary_monitor(GtkWindow* window) {
  GdkDisplay* display = display_of(window);
  // With no monitors at all the pointer stays null and the page gets null.
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  // X servers need not name a primary monitor; the first one stands in.
  if (!monitor && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
  return monitor_json(monitor);
}

Result<Json> available_monitors(GtkWindow* window) {
  GdkDisplay* display = display_of(window);
  Json list = Json::array();
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    list.push_back(monitor_json(gdk_display_get_monitor(display, i)));
  }
  return list;
}

// A display may have no seat, and a seat no pointer; both end in the same error. The position is
// in screen coordinates, scaled by the factor of the window asked about.
Result<Json> cursor_position(GtkWindow* window) {
  GdkSeat* seat = gdk_display_get_default_seat(display_of(window));
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return Error{"there is no pointer"};
  int x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  const double scale = scale_of(window);
  return position(x * scale, y * scale);
}

// There are two signs of a dark theme, and either is enough: the application's preference for
// dark, or a theme name that ends in "-dark", such as "Adwaita-dark". The comparison is
// case-sensitive.
Result<Json> theme(GtkWindow* window) {
  GtkSettings* settings = gtk_widget_get_settings(GTK_WIDGET(window));
  gboolean prefer_dark = FALSE;
  gchar* theme_name = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &theme_name,
               nullptr);
  // `g_object_get` returns a newly allocated copy of the string, which this pointer frees.
  GCharPtr name(theme_name);
  const bool dark_theme = name && g_str_has_suffix(name.get(), "-dark");
  return Json(prefer_dark || dark_theme ? "dark" : "light");
}

// The point is in physical pixels, so each monitor's rectangle is scaled by that monitor's factor
// before the comparison. Any "label" is ignored: the display is the one the caller's window is on.
Result<Json> monitor_from_point(Bridge& caller, const Json& args) {
  auto x = number_arg(args, "x");
  if (!x) return x.error();
  auto y = number_arg(args, "y");
  if (!y) return y.error();
  GdkDisplay* display = display_of(caller.window);
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    const double scale = static_cast<double>(gdk_monitor_get_scale_factor(monitor));
    GdkRectangle r{};
    gdk_monitor_get_geometry(monitor, &r);
    // The right and lower edges are outside. With a monitor at x 0, 1920 wide at scale 1, x 1919
    // matches and 1920 belongs to a neighbour. Where monitors overlap, the lowest index wins.
    if (x.value() >= r.x * scale && x.value() < (r.x + r.width) * scale && y.value() >= r.y * scale &&
        y.value() < (r.y + r.height) * scale) {
      return monitor_json(monitor);
    }
  }
  // A point on no monitor is a normal answer, null, and not an error.
  return Json(nullptr);
}

Result<Json> toggle_maximize(GtkWindow* window) {
  // A window of fixed size is left alone, and the page gets the same null as after a real change.
  if (!gtk_window_get_resizable(window)) return Json(nullptr);
  if (gtk_window_is_maximized(window)) {
    gtk_window_unmaximize(window);
  } else {
    gtk_window_maximize(window);
  }
  return Json(nullptr);
}

// The list comes from the live bridges, so it names windows that have a page bridge. The arguments
// are not read.
Result<Json> all_windows(Bridge&, const Json&) {
  Json labels = Json::array();
  for (Bridge* bridge : live_bridges()) labels.push_back(bridge->label);
  return labels;
}

// Builds a command that fails with a fixed text, for queries that have a meaning on other
// platforms. `what` starts the sentence, so it needs its article: "an activity name does not exist
// on this platform".
Command not_on_this_platform(std::string what) {
  return [what = std::move(what)](Bridge&, const Json&) -> Result<Json> {
    return Error{what + " does not exist on this platform"};
  };
}

// --- web views ----------------------------------------------------------------

Result<Bridge*> target_webview(Bridge& caller, const Json& args) { return target_window(caller, args); }

// A window and its web view share one label here, hence the same value in both fields.
Result<Json> all_webviews(Bridge&, const Json&) {
  Json list = Json::array();
  for (Bridge* bridge : live_bridges()) {
    list.push_back(Json{{"label", bridge->label}, {"windowLabel", bridge->label}});
  }
  return list;
}

Result<Json> webview_position(Bridge& caller, const Json& args) {
  auto target = target_webview(caller, args);
  if (!target) return target.error();
  Bridge& bridge = *target.value();
  int x = 0, y = 0;
  // Maps the view's top left corner into the window's coordinates, so the answer is relative to
  // the window and not to the screen. When GTK cannot translate, it stores nothing and x and y
  // keep their 0.
  gtk_widget_translate_coordinates(GTK_WIDGET(bridge.view), GTK_WIDGET(bridge.window), 0, 0, &x, &y);
  const double scale = scale_of(bridge.window);
  return position(x * scale, y * scale);
}

Result<Json> webview_size(Bridge& caller, const Json& args) {
  auto target = target_webview(caller, args);
  if (!target) return target.error();
  Bridge& bridge = *target.value();
  const double scale = scale_of(bridge.window);
  // The size is the space GTK last allotted to the view, which follows the window's layout.
  return size(gtk_widget_get_allocated_width(GTK_WIDGET(bridge.view)) * scale,
              gtk_widget_get_allocated_height(GTK_WIDGET(bridge.view)) * scale);
}

Result<Json> toggle_devtools(Bridge& caller, const Json& args) {
  auto target = target_webview(caller, args);
  if (!target) return target.error();
  WebKitWebView* view = target.value()->view;
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  // The inspector is available only with the developer extras on, so they are enabled before it is
  // asked for. They stay on after the inspector is closed again.
  webkit_settings_set_enable_developer_extras(settings, TRUE);
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(view);
  // The inspector has a web view of its own only while it exists, which serves as the test for
  // open or closed.
  if (webkit_web_inspector_get_web_view(inspector)) {
    webkit_web_inspector_close(inspector);
  } else {
    webkit_web_inspector_show(inspector);
  }
  return Json(nullptr);
}

// --- application --------------------------------------------------------------

Command app_value(std::function<Json(const Context&)> value) {
  // The context is read when the page calls, not when the table is built, so one table serves
  // every caller. The arguments are ignored.
  return [value = std::move(value)](Bridge& caller, const Json&) -> Result<Json> { return value(*caller.context); };
}

// One counter serves both `listen` and `register_app_listener`, so an id is not repeated between
// the two lists or between windows. The first id is 1. The counter has no lock, so calls must come
// from one thread.
std::uint64_t next_listener_id() {
  static std::uint64_t next = 0;
  return ++next;
}

// The ASCII test does not depend on the locale. "tab:open/2" is valid; the empty name, "a.b" and
// "a b" are not.
bool valid_event_name(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return g_ascii_isalnum(c) || c == '-' || c == '/' || c == ':' || c == '_';
  });
}

Result<std::string> event_name_arg(const Json& args) {
  auto name = string_arg(args, "event");
  if (!name) return name.error();
  // The commands that take an event name check it here before they touch a listener list, so
  // registering and sending accept the same names.
  if (!valid_event_name(name.value())) {
    return Error{"invalid event name \"" + name.value() +
                 "\": use letters, digits and the characters - / : _"};
  }
  return name;
}

// The arguments are checked before the list changes, so a failed call leaves nothing behind. The
// returned id is what `remove_app_listener` expects as "channelId"; `handler` is a number the page
// chose and is stored as given.
Result<Json> register_app_listener(Bridge& caller, const Json& args) {
  auto event = event_name_arg(args);
  if (!event) return event.error();
  auto handler = integer_arg(args, "handler");
  if (!handler) return handler.error();
  const auto id = next_listener_id();
  caller.app_listeners.push_back(AppListener{id, event.value(), handler.value()});
  return Json(id);
}

Result<Json> remove_app_listener(Bridge& caller, const Json& args) {
  auto event = event_name_arg(args);
  if (!event) return event.error();
  auto id = integer_arg(args, "channelId");
  if (!id) return id.error();
  auto& listeners = caller.app_listeners;
  auto found = std::find_if(listeners.begin(), listeners.end(), [&](const AppListener& l) {
    // The event name and the id must both match. Ids count up from 1, so the cast to signed keeps
    // their value and a negative argument matches nothing.
    return l.event == event.value() && static_cast<std::int64_t>(l.id) == id.value();
  });
  // An unknown id is an error here, whereas `unlisten` lets it pass.
  if (found == listeners.end()) return Error{"no listener " + std::to_string(id.value()) + " for " + event.value()};
  listeners.erase(found);
  return Json(nullptr);
}

// --- events -------------------------------------------------------------------

Result<EventTarget> target_arg(const Json& args, bool required) {
  // `emit_to` needs a target and gets an error without one; `listen` may leave it out and gets a
  // default EventTarget.
  auto found = args.find("target");
  if (found == args.end() || found->is_null()) {
    if (required) return argument_error("target", "a label or an object with \"kind\"");
    return EventTarget{};
  }
  // A plain string is short for an object: "main" becomes kind "AnyLabel" with label "main".
  if (found->is_string()) return EventTarget{"AnyLabel", found->get<std::string>()};
  if (!found->is_object()) return argument_error("target", "a label or an object with \"kind\"");
  auto kind = string_arg(*found, "kind");
  // The nested error would speak of "kind" alone, so it is replaced by one that gives the full
  // name "target.kind". The label below is treated the same way.
  if (!kind) return argument_error("target.kind", "a string");
  static const char* const kinds[] = {"Any", "AnyLabel", "Window", "Webview", "WebviewWindow"};
  if (std::none_of(std::begin(kinds), std::end(kinds), [&](const char* k) { return kind.value() == k; })) {
    return argument_error("target.kind", "Any, AnyLabel, Window, Webview or WebviewWindow");
  }
  EventTarget target{kind.value(), {}};
  // "Any" has no label, and one sent along with it is ignored. The other four kinds require one.
  if (target.kind != "Any") {
    auto label = string_arg(*found, "label");
    if (!label) return argument_error("target.label", "a string");
    target.label = label.value();
  }
  return target;
}

// Adds the listener to the calling window's own list, whatever target it names; the target matters
// later, when `reaches` picks the receivers. The id goes back to the page for `unlisten`.
Result<Json> listen(Bridge& caller, const Json& args) {
  auto event = event_name_arg(args);
  if (!event) return event.error();
  auto target = target_arg(args, false);
  if (!target) return target.error();
  auto handler = integer_arg(args, "handler");
  if (!handler) return handler.error();
  const auto id = next_listener_id();
  caller.listeners.push_back(EventListener{id, event.value(), target.value(), handler.value()});
  return Json(id);
}

Result<Json> unlisten(Bridge& caller, const Json& args) {
  auto event = event_name_arg(args);
  if (!event) return event.error();
  auto id = integer_arg(args, "eventId");
  if (!id) return id.error();
  // Removing a listener that is not there succeeds, so a page may call this twice. Only the
  // caller's own list is searched, so one window cannot remove another's listener.
  std::erase_if(caller.listeners, [&](const EventListener& l) {
    return l.event == event.value() && static_cast<std::int64_t>(l.id) == id.value();
  });
  return Json(nullptr);
}

// Whether an event sent to `to` reaches `listener`, which lives in `where`.
bool reaches(const EventTarget& to, const EventListener& listener, const Bridge& where) {
  // An event sent to "main" reaches every listener of that name living in window "main", whatever
  // target it was registered with, and listeners in other windows that registered for the label
  // "main". The kinds Window, Webview and the like are not told apart, only "Any" from the rest.
  if (to.kind == "Any") return true;
  if (where.label == to.label) return true;  // the window and its web view share the label
  // A listener elsewhere that registered for "Any" does not overhear an event meant for one label.
  return listener.target.kind != "Any" && listener.target.label == to.label;
}

// Works in two passes: the first collects the matching listeners of all live bridges, the second
// sends to them. A page with two listeners for the event gets two callbacks, which differ in their
// id.
void emit_event(const std::string& event, const EventTarget& to, const Json& payload) {
  // Listeners may come and go while callbacks are queued; copy first.
  struct Delivery {
    // Borrowed from the list of live bridges, so the bridge has to stay alive until the second
    // pass has used it.
    Bridge* bridge;
    std::int64_t handler;
    std::uint64_t id;
  };
  std::vector<Delivery> deliveries;
  for (Bridge* bridge : live_bridges()) {
    for (const auto& listener : bridge->listeners) {
      if (listener.event == event && reaches(to, listener, *bridge)) {
        deliveries.push_back({bridge, listener.handler, listener.id});
      }
    }
  }
  for (const auto& d : deliveries) {
    // The callback gets the event's name, the listener's id and the payload in one object.
    deliver_callback(*d.bridge, d.handler, Json{{"event", event}, {"id", d.id}, {"payload", payload}});
  }
}

Result<Json> emit(Bridge&, const Json& args) {
  auto event = event_name_arg(args);
  if (!event) return event.error();
  auto payload = args.find("payload");
  // A missing payload is sent as null, so receivers find the field in either case. The default
  // target is the one `listen` uses when none is given.
  emit_event(event.value(), EventTarget{}, payload == args.end() ? Json(nullptr) : *payload);
  return Json(nullptr);
}

Result<Json> emit_to(Bridge&, const Json& args) {
  auto event = event_name_arg(args);
  if (!event) return event.error();
  // The target is required, so leaving it out is an error and does not turn the call into a
  // broadcast.
  auto target = target_arg(args, true);
  if (!target) return target.error();
  auto payload = args.find("payload");
  emit_event(event.value(), target.value(), payload == args.end() ? Json(nullptr) : *payload);
  return Json(nullptr);
}

// --- paths --------------------------------------------------------------------

std::string path_text(const fs::path& path) { return path.string(); }

Result<std::string> path_arg(const Json& args) { return string_arg(args, "path"); }

// Drops trailing separators, but keeps a lone root.
std::string trim_trailing_separators(std::string text) {
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  // By now "/a/b//" has become "/a/b" and "//" a lone "/"; empty text comes back empty.
  return text;
}

std::optional<fs::path> executable_path() {
  std::error_code error;
  // On Linux this link names the running program's file. The error code form is used so that a
  // failure gives no value instead of an exception.
  fs::path path = fs::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return path;
}

std::optional<fs::path> special_dir(GUserDirectory directory) {
  // GLib returns null for a folder the user has not set up, and it keeps ownership of the string,
  // which is copied into the path here.
  const gchar* dir = g_get_user_special_dir(directory);
  if (!dir || !*dir) return std::nullopt;
  return fs::path(dir);
}

// Maps a folder name used by pages to a path. No value means either that the name is unknown or
// that the folder is not available, and the caller reports both with one message. Names are
// case-sensitive, and nothing is created on disk.
std::optional<fs::path> base_directory(std::string_view name, const Context& context) {
  const std::string& id = context.config.identifier;
  const fs::path data = g_get_user_data_dir();
  const fs::path config = g_get_user_config_dir();
  const fs::path cache = g_get_user_cache_dir();
  if (name == "home") return fs::path(g_get_home_dir());
  if (name == "data" || name == "localData") return data;
  if (name == "config") return config;
  if (name == "cache") return cache;
  if (name == "temp") return fs::path(g_get_tmp_dir());
  if (name == "runtime") return fs::path(g_get_user_runtime_dir());
  if (name == "font") return data / "fonts";
  // Both names lead to one folder, the same one the web profile is placed in by
  // `make_web_context`.
  if (name == "appData" || name == "appLocalData") return app_local_data_dir(id);
  if (name == "appConfig") return config / id;
  if (name == "appCache") return app_cache_dir(id);
  if (name == "appLog") return data / id / "logs";
  if (name == "executable" || name == "resource") {
    auto exe = executable_path();
    if (!exe) return std::nullopt;
    // Program and resources share a folder: for /opt/demo/bin/demo both names give /opt/demo/bin.
    return exe->parent_path();
  }
  if (name == "desktop") return special_dir(G_USER_DIRECTORY_DESKTOP);
  if (name == "document") return special_dir(G_USER_DIRECTORY_DOCUMENTS);
  if (name == "download") return downloads_dir();
  if (name == "audio") return special_dir(G_USER_DIRECTORY_MUSIC);
  if (name == "picture") return special_dir(G_USER_DIRECTORY_PICTURES);
  if (name == "public") return special_dir(G_USER_DIRECTORY_PUBLIC_SHARE);
  if (name == "template") return special_dir(G_USER_DIRECTORY_TEMPLATES);
  if (name == "video") return special_dir(G_USER_DIRECTORY_VIDEOS);
  return std::nullopt;
}

Result<Json> resolve_directory(Bridge& caller, const Json& args) {
  auto directory = string_arg(args, "directory");
  if (!directory) return directory.error();
  auto relative = optional_string_arg(args, "path");
  if (!relative) return relative.error();
  auto base = base_directory(directory.value(), *caller.context);
  if (!base) return Error{"unknown or unavailable directory \"" + directory.value() + "\""};
  // Without a relative part the folder is returned as it is, not normalized.
  if (!relative.value() || relative.value()->empty()) return Json(path_text(*base));
  const fs::path rest(*relative.value());
  // Joining an absolute path would discard the base and give back the path alone, so it is
  // refused.
  if (rest.is_absolute()) return Error{"the path joined to a directory must be relative"};
  // Normalizing works on the text alone: the path need not exist and links are not followed.
  // "a/../b" under /tmp gives /tmp/b.
  return Json(path_text((*base / rest).lexically_normal()));
}

// Normalizing an empty path leaves it empty; "." stands for it, so that pages get a usable path.
fs::path normalized(const fs::path& path) {
  fs::path normal = path.lexically_normal();
  return normal.empty() ? fs::path(".") : normal;
}

// Builds an absolute path from left to right, starting at the process's current folder. From
// /home, the parts "a", "/b" and "c" give "/b/c". An empty list gives the current folder itself.
Result<Json> resolve(Bridge&, const Json& args) {
  auto paths = string_list_arg(args, "paths");
  if (!paths) return paths.error();
  std::error_code error;
  fs::path result = fs::current_path(error);
  if (error) return Error{"the current folder is unknown: " + error.message()};
  for (const auto& part : paths.value()) {
    // Appending an empty part would only add a trailing separator, so it is skipped.
    if (!part.empty()) result /= part;  // an absolute part starts afresh
  }
  return Json(trim_trailing_separators(path_text(normalized(result))));
}

Result<Json> normalize(Bridge&, const Json& args) {
  auto path = path_arg(args);
  if (!path) return path.error();
  // A trailing separator survives here, unlike in `resolve`: "a//b/../c/" becomes "a/c/".
  return Json(path_text(normalized(path.value())));
}

// Joins the parts as text, so an absolute part does not start afresh as it does in `resolve`: "/a"
// and "/b" give "/a/b". The doubled separator goes when the result is normalized. If every part is
// empty, the answer is ".".
Result<Json> join(Bridge&, const Json& args) {
  auto paths = string_list_arg(args, "paths");
  if (!paths) return paths.error();
  std::string joined;
  for (const auto& part : paths.value()) {
    if (part.empty()) continue;
    if (!joined.empty()) joined += '/';
    joined += part;
  }
  return Json(path_text(normalized(joined)));
}

Result<Json> dirname(Bridge&, const Json& args) {
  auto path = path_arg(args);
  if (!path) return path.error();
  // Trailing separators go first, since the parent of "/a/b/" would otherwise be "/a/b" and not
  // "/a".
  const fs::path trimmed = trim_trailing_separators(path.value());
  if (trimmed == "/") return Json("/");
  const fs::path parent = trimmed.parent_path();
  // A bare name such as "notes.txt" has no parent in its text and gives ".", as does an empty
  // path.
  return Json(parent.empty() ? std::string(".") : trim_trailing_separators(path_text(parent)));
}

Result<Json> extname(Bridge&, const Json& args) {
  auto path = path_arg(args);
  if (!path) return path.error();
  // The answer includes the dot and covers the last extension only: "a.tar.gz" gives ".gz". A name
  // like ".profile", whose only dot comes first, has none and gives an empty string.
  return Json(path_text(fs::path(trim_trailing_separators(path.value())).extension()));
}

Result<Json> basename(Bridge&, const Json& args) {
  auto path = path_arg(args);
  if (!path) return path.error();
  auto ext = optional_string_arg(args, "ext");
  if (!ext) return ext.error();
  // Trimming first makes "/a/b.txt/" give "b.txt"; with the separator left on, the file name would
  // be empty.
  std::string name = path_text(fs::path(trim_trailing_separators(path.value())).filename());
  if (name == "/") name.clear();
  // The ending is cut only when something remains: ".txt" takes "b.txt" to "b" but leaves a file
  // named ".txt" whole. It is compared as plain text, so any ending works, with or without a dot.
  if (ext.value() && name.size() > ext.value()->size() && name.ends_with(*ext.value())) {
    name.resize(name.size() - ext.value()->size());
  }
  return Json(name);
}

Result<Json> is_absolute(Bridge&, const Json& args) {
  auto path = path_arg(args);
  if (!path) return path.error();
  // Looks at the text only; the path need not exist.
  return Json(fs::path(path.value()).is_absolute());
}

// --- groups whose objects this program never creates ------------------------

Command creates_none(std::string what) {
  // The command ignores its arguments and fails with a fixed text, for example "this program
  // creates no menus". This tells a page why the call cannot work, where `run_command` would only
  // say that it is not implemented.
  return [what = std::move(what)](Bridge&, const Json&) -> Result<Json> {
    return Error{"this program creates no " + what};
  };
}

// --- the table ----------------------------------------------------------------

const std::map<std::string, Command, std::less<>>& commands() {
  // Built once, on the first call, by the lambda that is invoked at the end of the initializer,
  // and constant from then on. The transparent comparison lets `run_command` search with a
  // string_view without making a string.
  static const std::map<std::string, Command, std::less<>> table = [] {
    std::map<std::string, Command, std::less<>> t;
    auto add = [&t](std::string_view group, std::string_view name, Command command) {
      // `emplace` keeps an entry that is already there, so the first command added under a key
      // wins and a second one is dropped without notice.
      t.emplace(command_key(group, name), std::move(command));
    };

    add("app", "version", app_value([](const Context& c) { return Json(c.config.version.to_string()); }));
    add("app", "name", app_value([](const Context& c) { return Json(c.config.product_name); }));
    add("app", "identifier", app_value([](const Context& c) { return Json(c.config.identifier); }));
    add("app", "bundle_type", app_value([](const Context& c) { return Json(c.config.bundle_type); }));
    add("app", "cadre_version", app_value([](const Context&) { return Json(std::string(shell_version)); }));
    add("app", "supports_multiple_windows", app_value([](const Context&) { return Json(true); }));
    add("app", "register_listener", register_app_listener);
    add("app", "remove_listener", remove_app_listener);

    add("event", "listen", listen);
    add("event", "unlisten", unlisten);
    add("event", "emit", emit);
    add("event", "emit_to", emit_to);

    add("path", "resolve_directory", resolve_directory);
    add("path", "resolve", resolve);
    add("path", "normalize", normalize);
    add("path", "join", join);
    add("path", "dirname", dirname);
    add("path", "extname", extname);
    add("path", "basename", basename);
    add("path", "is_absolute", is_absolute);

    add("webview", "get_all_webviews", all_webviews);
    add("webview", "webview_position", webview_position);
    add("webview", "webview_size", webview_size);
    add("webview", "internal_toggle_devtools", toggle_devtools);

    add("window", "title", window_query([](GtkWindow* w) -> Result<Json> {
          const gchar* title = gtk_window_get_title(w);
          // A window without a title gives null in GTK and an empty string to the page.
          return Json(title ? title : "");
        }));
    add("window", "inner_position", window_query(inner_position));
    add("window", "outer_position", window_query(outer_position));
    add("window", "inner_size", window_query(inner_size));
    add("window", "outer_size", window_query(outer_size));
    add("window", "scale_factor", window_query([](GtkWindow* w) -> Result<Json> { return Json(scale_of(w)); }));
    add("window", "current_monitor", window_query(current_monitor));
    add("window", "primary_monitor", window_query(primary_monitor));
    add("window", "available_monitors", window_query(available_monitors));
    add("window", "monitor_from_point", monitor_from_point);
    add("window", "cursor_position", window_query(cursor_position));
    add("window", "theme", window_query(theme));
    add("window", "get_all_windows", all_windows);
    add("window", "internal_toggle_maximize", window_query(toggle_maximize));
    // This flag and the next two read the state bits of the GdkWindow, while most of those below
    // ask the GtkWindow, which can answer before there is a GdkWindow.
    add("window", "is_fullscreen", window_flag([](GtkWindow* w) { return (window_state(w) & GDK_WINDOW_STATE_FULLSCREEN) != 0; }));
    add("window", "is_minimized", window_flag([](GtkWindow* w) { return (window_state(w) & GDK_WINDOW_STATE_ICONIFIED) != 0; }));
    add("window", "is_always_on_top", window_flag([](GtkWindow* w) { return (window_state(w) & GDK_WINDOW_STATE_ABOVE) != 0; }));
    add("window", "is_maximized", window_flag([](GtkWindow* w) { return gtk_window_is_maximized(w) != FALSE; }));
    add("window", "is_focused", window_flag([](GtkWindow* w) { return gtk_window_is_active(w) != FALSE; }));
    add("window", "is_decorated", window_flag([](GtkWindow* w) { return gtk_window_get_decorated(w) != FALSE; }));
    add("window", "is_resizable", window_flag([](GtkWindow* w) { return gtk_window_get_resizable(w) != FALSE; }));
    // GTK has no separate maximize switch: a resizable window can be maximized.
    add("window", "is_maximizable", window_flag([](GtkWindow* w) { return gtk_window_get_resizable(w) != FALSE; }));
    // Nor a minimize switch: every normal window can be minimized.
    add("window", "is_minimizable", window_flag([](GtkWindow* w) {
          return gtk_window_get_type_hint(w) == GDK_WINDOW_TYPE_HINT_NORMAL;
        }));
    add("window", "is_closable", window_flag([](GtkWindow* w) { return gtk_window_get_deletable(w) != FALSE; }));
    add("window", "is_visible", window_flag([](GtkWindow* w) { return gtk_widget_is_visible(GTK_WIDGET(w)) != FALSE; }));
    add("window", "is_enabled", window_flag([](GtkWindow* w) { return gtk_widget_is_sensitive(GTK_WIDGET(w)) != FALSE; }));
    add("window", "activity_name", not_on_this_platform("an activity name"));
    add("window", "scene_identifier", not_on_this_platform("a scene identifier"));

    // Gives the default commands of four groups the fixed error from `creates_none`. It runs after
    // the entries above, so a command already added under the same key is kept.
    for (const auto& group : command_catalogue()) {
      std::string what;
      if (group.name == "image") what = "images";
      if (group.name == "menu") what = "menus";
      if (group.name == "tray") what = "tray icons";
      if (group.name == "resources") what = "resources that could be closed";
      // An empty text marks a group that is not one of the four. Its commands exist only if they
      // were added above; otherwise `run_command` reports them as not implemented.
      if (what.empty()) continue;
      for (auto name : group.default_commands) add(group.name, name, creates_none(what));
    }
    return t;
  }();
  return table;
}

}  // namespace

Result<Json> run_command(Bridge& caller, std::string_view key, const Json& args) {
  // Answered before the table is searched, so an entry under this key would have no effect.
  if (key == channel_data_command) return Error{"there is no channel data to fetch"};
  const auto& table = commands();
  auto found = table.find(key);
  // The message carries the key, so the page can tell which call failed.
  if (found == table.end()) return Error{"the shell does not implement " + std::string(key)};
  // Runs the command directly and returns its result or error unchanged.
  return found->second(caller, args);
}

}  // namespace cadre::gtk
