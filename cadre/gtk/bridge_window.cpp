// Window, monitor and web-view facts for the page bridge, from GTK. GTK
// speaks logical pixels; the bridge wants physical ones.
#include "bridge_window.hpp"

#include "gobject_ptr.hpp"

namespace cadre::gtk {
namespace {

using bridge::Monitor;
using bridge::Point;
using bridge::Size;

// Upcasts for the GtkWidget calls below, with GTK's runtime type check when cast checks are built
// in.
GtkWidget* widget(GtkWindow* window) { return GTK_WIDGET(window); }

// GTK reports a whole-number scale. Multiplying by it turns logical into physical pixels: a window
// 800 by 600 at scale 2 is reported as 1600 by 1200.
double scale_of(GtkWindow* window) { return static_cast<double>(gtk_widget_get_scale_factor(widget(window))); }

// A window that is not yet realized has no GdkWindow. Its state then reads as no bits set, so the
// flags tested against it come out false instead of failing.
GdkWindowState window_state(GtkWindow* window) {
  GdkWindow* native = gtk_widget_get_window(widget(window));
  return native ? gdk_window_get_state(native) : static_cast<GdkWindowState>(0);
}

GdkDisplay* display_of(GtkWindow* window) { return gtk_widget_get_display(widget(window)); }

// Accepts null, so callers can pass on whatever GDK returned and get an empty optional. The factor
// is the monitor's own, not that of the bridge's window: a monitor at logical x 1920 with scale 2
// gets position 3840.
std::optional<Monitor> monitor_facts(GdkMonitor* monitor) {
  if (!monitor) return std::nullopt;
  const double scale = static_cast<double>(gdk_monitor_get_scale_factor(monitor));
  GdkRectangle geometry{};
  GdkRectangle work_area{};
  gdk_monitor_get_geometry(monitor, &geometry);
  // The work area is the part of the geometry left over by panels and docks, so it can start at a
  // different position as well as be smaller.
  gdk_monitor_get_workarea(monitor, &work_area);
  const char* model = gdk_monitor_get_model(monitor);
  Monitor facts;
  // GDK may know no model, and a std::string must not be assigned a null pointer; the name then
  // keeps its default.
  if (model) facts.name = model;
  facts.position = Point{geometry.x * scale, geometry.y * scale};
  facts.size = Size{geometry.width * scale, geometry.height * scale};
  facts.work_area_position = Point{work_area.x * scale, work_area.y * scale};
  facts.work_area_size = Size{work_area.width * scale, work_area.height * scale};
  facts.scale_factor = scale;
  return facts;
}

// Shared by outer_position and outer_size. The extents include the window manager's frame and are
// in logical root coordinates, so both callers still have to scale them.
Result<GdkRectangle> frame_of(GtkWindow* window) {
  GdkWindow* native = gtk_widget_get_window(widget(window));
  if (!native) return Error{"the window is not shown"};
  GdkRectangle frame{};
  gdk_window_get_frame_extents(native, &frame);
  return frame;
}

}  // namespace

std::string GtkBridgeWindow::title() const {
  const gchar* title = gtk_window_get_title(window_);
  // An untitled window gives null, from which a std::string must not be built.
  return title ? title : "";
}

// Uses the origin of the GdkWindow itself, where outer_position uses the frame around it. Fails
// until the window has been realized, because there is no origin to ask for.
Result<Point> GtkBridgeWindow::inner_position() const {
  GdkWindow* native = gtk_widget_get_window(widget(window_));
  if (!native) return Error{"the window is not shown"};
  int x = 0, y = 0;
  gdk_window_get_origin(native, &x, &y);
  const double scale = scale_of(window_);
  return Point{x * scale, y * scale};
}

Result<Point> GtkBridgeWindow::outer_position() const {
  auto frame = frame_of(window_);
  if (!frame) return frame.error();
  const double scale = scale_of(window_);
  return Point{frame.value().x * scale, frame.value().y * scale};
}

// Asks GTK rather than GDK, so it needs no GdkWindow and has no failure to report, unlike
// outer_size.
Size GtkBridgeWindow::inner_size() const {
  int width = 0, height = 0;
  gtk_window_get_size(window_, &width, &height);
  const double scale = scale_of(window_);
  return Size{width * scale, height * scale};
}

Result<Size> GtkBridgeWindow::outer_size() const {
  auto frame = frame_of(window_);
  if (!frame) return frame.error();
  const double scale = scale_of(window_);
  return Size{frame.value().width * scale, frame.value().height * scale};
}

double GtkBridgeWindow::scale_factor() const { return scale_of(window_); }

// Fullscreen, minimized and always_on_top come from the GdkWindow's state bits, as last reported
// by the windowing system; the others are asked of GTK directly and need no GdkWindow here.
bool GtkBridgeWindow::flag(bridge::WindowFlag which) const {
  using bridge::WindowFlag;
  switch (which) {
    case WindowFlag::fullscreen: return (window_state(window_) & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    case WindowFlag::minimized: return (window_state(window_) & GDK_WINDOW_STATE_ICONIFIED) != 0;
    case WindowFlag::always_on_top: return (window_state(window_) & GDK_WINDOW_STATE_ABOVE) != 0;
    case WindowFlag::maximized: return gtk_window_is_maximized(window_) != FALSE;
    case WindowFlag::focused: return gtk_window_is_active(window_) != FALSE;
    case WindowFlag::decorated: return gtk_window_get_decorated(window_) != FALSE;
    case WindowFlag::resizable: return gtk_window_get_resizable(window_) != FALSE;
    // GTK has no separate maximize switch: a resizable window can be maximized.
    case WindowFlag::maximizable: return gtk_window_get_resizable(window_) != FALSE;
    // Nor a minimize switch: every normal window can be minimized.
    case WindowFlag::minimizable: return gtk_window_get_type_hint(window_) == GDK_WINDOW_TYPE_HINT_NORMAL;
    case WindowFlag::closable: return gtk_window_get_deletable(window_) != FALSE;
    // This is the widget's visible flag: a minimized window still counts as visible.
    case WindowFlag::visible: return gtk_widget_is_visible(widget(window_)) != FALSE;
    case WindowFlag::enabled: return gtk_widget_is_sensitive(widget(window_)) != FALSE;
  }
  // Each case returns, so this is reached only for a value outside the listed ones.
  return false;
}

// Either sign is enough for dark: the application's preference, or a theme name ending in "-dark".
// "Adwaita-dark" is dark by itself, while "Adwaita" is light unless the preference is set.
bridge::Theme GtkBridgeWindow::theme() const {
  GtkSettings* settings = gtk_widget_get_settings(widget(window_));
  gboolean prefer_dark = FALSE;
  gchar* theme_name = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &theme_name,
               nullptr);
  // g_object_get hands out a copy of the string, which this pointer frees. It may be null, hence
  // the test before the suffix check.
  GCharPtr name(theme_name);
  const bool dark_theme = name && g_str_has_suffix(name.get(), "-dark");
  return prefer_dark || dark_theme ? bridge::Theme::dark : bridge::Theme::light;
}

// The position is in root coordinates, scaled by this window's factor even when the pointer is
// over another monitor. A display without a seat, or a seat without a pointer, gives an error.
Result<Point> GtkBridgeWindow::cursor_position() const {
  GdkSeat* seat = gdk_display_get_default_seat(display_of(window_));
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return Error{"there is no pointer"};
  int x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  const double scale = scale_of(window_);
  return Point{x * scale, y * scale};
}

// Without a GdkWindow there is nothing to locate on a monitor, so the result is empty rather than
// a guess.
std::optional<Monitor> GtkBridgeWindow::current_monitor() const {
  GdkWindow* native = gtk_widget_get_window(widget(window_));
  if (!native) return std::nullopt;
  return monitor_facts(gdk_display_get_monitor_at_window(display_of(window_), native));
}

std::optional<Monitor> GtkBridgeWindow::primary_monitor() const {
  GdkDisplay* display = display_of(window_);
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  // X servers need not name a primary monitor; the first one stands in.
  if (!monitor && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
  return monitor_facts(monitor);
}

// Keeps GDK's index order. An index that yields no monitor is skipped, so the list holds only real
// entries.
std::vector<Monitor> GtkBridgeWindow::monitors() const {
  GdkDisplay* display = display_of(window_);
  std::vector<Monitor> list;
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    if (auto facts = monitor_facts(gdk_display_get_monitor(display, i))) list.push_back(std::move(*facts));
  }
  return list;
}

// Maps the view's top-left corner into the window's coordinates, so the result is relative to the
// window, not the screen. If GTK cannot translate, x and y keep their initial 0.
Point GtkBridgeWindow::webview_position() const {
  int x = 0, y = 0;
  gtk_widget_translate_coordinates(GTK_WIDGET(view_), widget(window_), 0, 0, &x, &y);
  const double scale = scale_of(window_);
  return Point{x * scale, y * scale};
}

Size GtkBridgeWindow::webview_size() const {
  const double scale = scale_of(window_);
  return Size{gtk_widget_get_allocated_width(GTK_WIDGET(view_)) * scale,
              gtk_widget_get_allocated_height(GTK_WIDGET(view_)) * scale};
}

void GtkBridgeWindow::set_title(std::string_view title) {
  // A string_view need not end in a null byte, so it is copied; the temporary lives until the call
  // returns.
  gtk_window_set_title(window_, std::string(title).c_str());
}

// Both calls are requests to the window manager, so flag(maximized) may still give the old answer
// right after this returns.
void GtkBridgeWindow::set_maximized(bool maximized) {
  if (maximized) {
    gtk_window_maximize(window_);
  } else {
    gtk_window_unmaximize(window_);
  }
}

void GtkBridgeWindow::toggle_devtools() {
  // Only where the window offers developer tools at all.
  if (!webkit_settings_get_enable_developer_extras(webkit_web_view_get_settings(view_))) return;
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(view_);
  // The inspector has a web view while it is open, so this test picks which way to toggle.
  if (webkit_web_inspector_get_web_view(inspector)) {
    webkit_web_inspector_close(inspector);
  } else {
    webkit_web_inspector_show(inspector);
  }
}

// gtk_window_close queues the delete event, as the close button does; the
// window is destroyed later, from the main loop.
void GtkBridgeWindow::close() { gtk_window_close(window_); }

}  // namespace cadre::gtk
