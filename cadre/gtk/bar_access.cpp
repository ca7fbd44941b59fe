#include "bar_access.hpp"

#include <gdk/gdkkeysyms.h>

#include <memory>
#include <utility>
#include <vector>

#include "cadre/access_keys.hpp"

namespace cadre::gtk {
namespace {

const char* const bars_key = "cadre-bar-access";

struct Entry {
  GtkWidget* bar = nullptr;  // weak: cleared when the bar goes
  GtkWidget* safe = nullptr;
};

struct Bars {
  AccessKeys keys;
  std::vector<std::unique_ptr<Entry>> entries;

  ~Bars() {
    for (auto& entry : entries) {
      if (entry->bar) g_object_remove_weak_pointer(G_OBJECT(entry->bar), reinterpret_cast<gpointer*>(&entry->bar));
    }
  }
};

Bars& bars_of(WebKitWebView* view) {
  if (auto* bars = static_cast<Bars*>(g_object_get_data(G_OBJECT(view), bars_key))) return *bars;
  auto* bars = new Bars;
  g_object_set_data_full(G_OBJECT(view), bars_key, bars, [](gpointer p) { delete static_cast<Bars*>(p); });
  return *bars;
}

// Hiding a bar that held the focus leaves the window with none: the
// keyboard would reach nothing until a click.
void on_bar_hidden(GtkWidget*, gpointer data) {
  GtkWidget* view = GTK_WIDGET(data);
  GtkWidget* top = gtk_widget_get_toplevel(view);
  if (!GTK_IS_WINDOW(top) || gtk_widget_in_destruction(top) || gtk_widget_in_destruction(view)) return;
  if (!gtk_window_get_focus(GTK_WINDOW(top))) gtk_widget_grab_focus(view);
}

bool holds(GtkWidget* area, GtkWidget* focus) {
  return focus && (focus == area || gtk_widget_is_ancestor(focus, area));
}

gboolean on_key_press(GtkWidget* window, GdkEventKey* event, gpointer data) {
  if (event->keyval != GDK_KEY_F6) return FALSE;
  const guint modifiers = event->state & static_cast<guint>(gtk_accelerator_get_default_mod_mask());
  if (modifiers != 0 && modifiers != static_cast<guint>(GDK_SHIFT_MASK)) return FALSE;
  auto* view = WEBKIT_WEB_VIEW(data);
  // The page first, then the bars on show, top to bottom as added.
  std::vector<std::pair<GtkWidget*, GtkWidget*>> stops{{GTK_WIDGET(view), GTK_WIDGET(view)}};
  for (auto& entry : bars_of(view).entries) {
    if (entry->bar && gtk_widget_get_mapped(entry->bar)) stops.emplace_back(entry->bar, entry->safe);
  }
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
  if (stops.size() == 1) {
    if (focus) return FALSE;  // nothing to move to: the page may have the key
    gtk_widget_grab_focus(GTK_WIDGET(view));
    return TRUE;
  }
  std::size_t at = 0;
  for (std::size_t i = 0; i < stops.size(); ++i) {
    if (holds(stops[i].first, focus)) at = i;
  }
  const std::size_t next = (at + (modifiers ? stops.size() - 1 : std::size_t{1})) % stops.size();
  gtk_widget_grab_focus(stops[next].second);
  return TRUE;
}

}  // namespace

std::string bar_button_label(WebKitWebView* view, const std::string& text) {
  const auto letter = bars_of(view).keys.letter_of(text);
  std::string label;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (letter && i == *letter) label += '_';
    label += text[i];
    if (text[i] == '_') label += '_';
  }
  return label;
}

void add_bar_to_focus_cycle(WebKitWebView* view, GtkWidget* bar, GtkWidget* safe) {
  auto& entries = bars_of(view).entries;
  std::erase_if(entries, [](const auto& gone) { return !gone->bar; });
  auto& entry = entries.emplace_back(std::make_unique<Entry>(Entry{bar, safe}));
  g_object_add_weak_pointer(G_OBJECT(bar), reinterpret_cast<gpointer*>(&entry->bar));
  g_signal_connect_object(bar, "hide", G_CALLBACK(on_bar_hidden), view, G_CONNECT_AFTER);
  // Screen readers speak an alert as it shows; GTK's own role for an info
  // bar is spoken by some readers only.
  atk_object_set_role(gtk_widget_get_accessible(bar), ATK_ROLE_ALERT);
}

void name_bar(GtkWidget* bar, const std::string& text) {
  atk_object_set_name(gtk_widget_get_accessible(bar), text.c_str());
}

void install_bar_keys(GtkWindow* window, WebKitWebView* view) {
  g_signal_connect(window, "key-press-event", G_CALLBACK(on_key_press), view);
}

}  // namespace cadre::gtk
