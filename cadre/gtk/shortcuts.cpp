// WebKit hands each key and wheel event to the page first and, when the
// page leaves it alone, sends it once more through GTK with the web view
// letting it pass; only that second round reaches the window's handlers
// connected after the default ones. A page that binds Ctrl+minus to its own
// canvas zoom therefore keeps it, and the whole page zooms out only when
// nothing on the page claimed the key.
#include "shortcuts.hpp"

#include <gdk/gdkkeysyms.h>

#include <algorithm>

#include "printing.hpp"

namespace cadre::gtk {
namespace {

constexpr double zoom_step = 1.1;
constexpr double min_zoom = 0.25;
constexpr double max_zoom = 5.0;

void zoom_by(WebKitWebView* view, double factor) {
  const double level = webkit_web_view_get_zoom_level(view) * factor;
  webkit_web_view_set_zoom_level(view, std::clamp(level, min_zoom, max_zoom));
}

// Without these a page the application opened (a PDF, say) would leave no
// way back.
gboolean on_key_press(GtkWidget*, GdkEventKey* event, gpointer user_data) {
  auto* view = static_cast<WebKitWebView*>(user_data);
  const guint modifiers = event->state & static_cast<guint>(gtk_accelerator_get_default_mod_mask());
  const bool ctrl = modifiers == static_cast<guint>(GDK_CONTROL_MASK);
  // "+" needs Shift on many layouts; zoom keys take Ctrl with or without it.
  const bool ctrl_any_shift = (modifiers & ~static_cast<guint>(GDK_SHIFT_MASK)) == static_cast<guint>(GDK_CONTROL_MASK);
  const guint key = gdk_keyval_to_lower(event->keyval);
  if (key == GDK_KEY_Back) {
    webkit_web_view_go_back(view);
  } else if (key == GDK_KEY_Forward) {
    webkit_web_view_go_forward(view);
  } else if ((modifiers == 0 && key == GDK_KEY_F5) || (ctrl && key == GDK_KEY_r)) {
    webkit_web_view_reload(view);
  } else if (ctrl_any_shift && (key == GDK_KEY_plus || key == GDK_KEY_equal || key == GDK_KEY_KP_Add)) {
    zoom_by(view, zoom_step);
  } else if (ctrl_any_shift && (key == GDK_KEY_minus || key == GDK_KEY_KP_Subtract)) {
    zoom_by(view, 1 / zoom_step);
  } else if (ctrl && (key == GDK_KEY_0 || key == GDK_KEY_KP_0)) {
    webkit_web_view_set_zoom_level(view, 1.0);
  } else if (ctrl && key == GDK_KEY_p) {
    print_page(view);
  } else {
    return FALSE;
  }
  return TRUE;
}

// WebKit never hands arrow keys back, handled or not (GTK would move the
// focus with them), so Alt+Left and Alt+Right are the window's before the
// page sees them.
gboolean on_arrow_key_press(GtkWidget*, GdkEventKey* event, gpointer user_data) {
  auto* view = static_cast<WebKitWebView*>(user_data);
  const guint modifiers = event->state & static_cast<guint>(gtk_accelerator_get_default_mod_mask());
  if (modifiers != static_cast<guint>(GDK_MOD1_MASK)) return FALSE;
  if (event->keyval == GDK_KEY_Left) {
    webkit_web_view_go_back(view);
  } else if (event->keyval == GDK_KEY_Right) {
    webkit_web_view_go_forward(view);
  } else {
    return FALSE;
  }
  return TRUE;
}

gboolean on_scroll(GtkWidget*, GdkEventScroll* event, gpointer user_data) {
  const guint modifiers = event->state & static_cast<guint>(gtk_accelerator_get_default_mod_mask());
  if (modifiers != static_cast<guint>(GDK_CONTROL_MASK)) return FALSE;
  auto* view = static_cast<WebKitWebView*>(user_data);
  double delta = 0;
  if (event->direction == GDK_SCROLL_UP) {
    delta = -1;
  } else if (event->direction == GDK_SCROLL_DOWN) {
    delta = 1;
  } else if (event->direction == GDK_SCROLL_SMOOTH) {
    delta = event->delta_y;
  }
  if (delta < 0) {
    zoom_by(view, zoom_step);
  } else if (delta > 0) {
    zoom_by(view, 1 / zoom_step);
  }
  return TRUE;
}

}  // namespace

void install_browser_shortcuts(GtkWindow* window, WebKitWebView* view) {
  // After the default handler, which offers the key to the focused web view
  // first: the web view stops the page's keys there.
  g_signal_connect_after(window, "key-press-event", G_CALLBACK(on_key_press), view);
  g_signal_connect(window, "key-press-event", G_CALLBACK(on_arrow_key_press), view);
  // Wheel events the page left alone travel up from the web view.
  g_signal_connect(window, "scroll-event", G_CALLBACK(on_scroll), view);
}

}  // namespace cadre::gtk
