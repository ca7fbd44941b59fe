#pragma once
// The GTK backend's application state.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <set>
#include <string>

#include "cadre/app.hpp"
#include "gobject_ptr.hpp"

namespace cadre {

// The scheme that serves the embedded files; pages loaded from it are local.
inline constexpr const char* embedded_scheme = "cadre";
inline constexpr const char* embedded_origin = "cadre://localhost";

struct App::Impl {
  Context context;
  SetupHook setup_hook;
  bool set_up = false;
  gtk::GObjectPtr<GtkApplication> application;
  gtk::GObjectPtr<WebKitWebContext> web_context;
  std::set<std::string, std::less<>> window_labels;
};

class Webview {
 public:
  explicit Webview(WebKitWebView* view) : view_(view) {}
  WebKitWebView* native() const { return view_; }

 private:
  WebKitWebView* view_;
};

namespace gtk {

// Registers the embedded-files scheme on `context`.
void register_embedded_scheme(WebKitWebContext* context, const Context& app_context);

}  // namespace gtk
}  // namespace cadre
