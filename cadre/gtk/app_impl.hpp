#pragma once
// The GTK backend's application state.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cadre/app.hpp"
#include "cadre/bridge/endpoint.hpp"
#include "cadre/paths.hpp"
#include "gobject_ptr.hpp"
#include "session_client.hpp"

namespace cadre {

// The scheme that serves the embedded files; pages loaded from it are local.
inline constexpr const char* embedded_scheme = "cadre";
inline constexpr const char* embedded_origin = "cadre://localhost";

struct App::Impl {
  Context context;
  SetupHook setup_hook;
  WebStorage web_storage;
  std::vector<std::string> spelling_languages;  // checked besides the user's
  bool set_up = false;
  bool signalled = false;  // a signal has asked the windows to close
  // A plain GApplication: it gives the one-instance-per-identifier rule on
  // the session bus. A GtkApplication would also set up session-manager and
  // desktop-portal proxies before the first window, starting the portal
  // service when it is not running yet (over half a second here), for
  // features this shell does not use.
  gtk::GObjectPtr<GApplication> application;
  // Made with the first window, once that window is on screen: creating it
  // is the engine's own slow start, which need not hold the window back.
  // Use gtk::web_context_of().
  gtk::GObjectPtr<WebKitWebContext> web_context;
  std::string test_certificate_host;
  std::string test_certificate_file;
  // Answers the pages of every web view; refers to `context` above.
  bridge::Hub hub{context, embedded_origin, user_folder};
  std::set<std::string, std::less<>> window_labels;
  std::vector<GtkWindow*> windows;  // open windows built by the shell; each holds the application
  // Registered once the first window is up; answers the end of the session
  // as it goes.
  std::unique_ptr<gtk::SessionClient> session_client;
};

class Webview {
 public:
  explicit Webview(WebKitWebView* view) : view_(view) {}
  WebKitWebView* native() const { return view_; }

 private:
  WebKitWebView* view_;
};

namespace gtk {

// The data key, on a web view, of the text of its stopped page (a
// std::string owned by the view's window), which the scheme serves.
inline constexpr const char* stopped_page_key = "cadre-stopped-page";

// The web views' shared context and profile, made on first use.
WebKitWebContext* web_context_of(App::Impl& app);

// Registers the embedded-files scheme on `context`.
void register_embedded_scheme(WebKitWebContext* context, const Context& app_context);

}  // namespace gtk
}  // namespace cadre
