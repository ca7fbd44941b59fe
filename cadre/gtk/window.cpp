// A top-level window whose whole client area is one web view, with the
// web view's navigation, new-window and download notifications routed to
// the hooks given to the builder.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <system_error>

#include "app_impl.hpp"
#include "bridge.hpp"
#include "cadre/crash_capture.hpp"
#include "cadre/recovery.hpp"
#include "cadre/stopped_page.hpp"
#include "download_end.hpp"
#include "download_notifier.hpp"
#include "cadre/window.hpp"
#include "bar_access.hpp"
#include "info_area.hpp"
#include "permissions.hpp"
#include "printing.hpp"
#include "shortcuts.hpp"
#include "spelling.hpp"
#include "storage.hpp"
#include "unresponsive_bar.hpp"
#include "web_settings.hpp"
#include "window_close.hpp"

namespace cadre {
namespace {

struct Hooks {
  NavigationHook navigation;
  NewWindowHook new_window;
  DownloadHook download;
};
using SharedHooks = std::shared_ptr<const Hooks>;

struct WindowState {
  SharedHooks hooks;
  std::string label;
  App::Impl* app = nullptr;
  std::string first_page_uri;
  RenderRecovery recovery;
  std::string stopped_page_html;
  bool stopped_page_shown = false;
  std::shared_ptr<gtk::DownloadNotifier> notifier;  // none unless the builder asked for notices
};

const char* const window_state_key = "cadre-window-state";
const char* const download_state_key = "cadre-download-state";

WindowState* state_of(WebKitWebView* view) {
  return static_cast<WindowState*>(g_object_get_data(G_OBJECT(view), window_state_key));
}

std::string uri_of_navigation(WebKitNavigationAction* action) {
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const gchar* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  return uri ? uri : "";
}

// --- navigation -------------------------------------------------------------

gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    // A page the web view cannot show (application/octet-stream, say) is a
    // download, as in a browser; WebKit's default would drop it silently.
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    if (webkit_response_policy_decision_is_main_frame_main_resource(response) &&
        !webkit_response_policy_decision_is_mime_type_supported(response)) {
      webkit_policy_decision_download(decision);
      return TRUE;
    }
    return FALSE;
  }
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;  // WebKit's default
  WindowState* state = state_of(view);
  if (!state || !state->hooks->navigation) return FALSE;
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
  // An address that does not parse goes on without the hook.
  std::optional<Url> url = parse_url(uri_of_navigation(action));
  if (!url) return FALSE;
  if (!state->hooks->navigation(*url)) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  return FALSE;
}

// A download that starts from a navigation interrupts that navigation; that
// is no error worth an error page.
gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer) {
  return g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE);
}

// --- render process failures ----------------------------------------------

const char* termination_reason(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED:
      return "crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return "exceeded its memory limit";
    default:
      return "was terminated";
  }
}

// Without this the window would keep showing its last picture, deaf to
// clicks, until the user restarts the program.
void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer) {
  WindowState* state = state_of(view);
  // Ending it on purpose is its owner's business.
  if (!state || reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  const RecoveryAction action = state->recovery.on_render_process_gone(RenderRecovery::Clock::now());
  const char* what = action == RecoveryAction::reload            ? "reloading the page"
                     : action == RecoveryAction::show_first_page ? "it keeps failing, showing the first page"
                                                                 : "it keeps failing, showing the stopped page";
  std::fprintf(stderr, "cadre: the web view's render process %s; %s\n", termination_reason(reason), what);
  const char* uri = webkit_web_view_get_uri(view);
  if (reason == WEBKIT_WEB_PROCESS_CRASHED) record_web_process_end("crashed", uri ? uri : "");
  else if (reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT) record_web_process_end("memory-limit", uri ? uri : "");
  switch (action) {
    case RecoveryAction::reload:
      webkit_web_view_reload(view);
      break;
    case RecoveryAction::show_first_page:
      webkit_web_view_load_uri(view, state->first_page_uri.c_str());
      break;
    case RecoveryAction::give_up:
      state->stopped_page_shown = true;
      webkit_web_view_load_uri(view, (std::string(embedded_origin) + std::string(stopped_page_path)).c_str());
      break;
  }
}

// The stopped page's button goes to the first page: a fresh start, with
// every reload available again. Any other page the user goes to from there
// (a key going back, say) is no fresh start.
void on_stopped_page_left(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  WindowState* state = state_of(view);
  if (!state || !state->stopped_page_shown || event != WEBKIT_LOAD_STARTED) return;
  const gchar* uri = webkit_web_view_get_uri(view);
  const std::string stopped = std::string(embedded_origin) + std::string(stopped_page_path);
  if (!uri || stopped == uri) return;
  state->stopped_page_shown = false;
  if (state->first_page_uri == uri) state->recovery.restart();
}

// --- new windows ------------------------------------------------------------

GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer) {
  WindowState* state = state_of(view);
  // Without a hook, or for an address that does not parse, no window opens.
  if (!state || !state->hooks->new_window) return nullptr;
  std::optional<Url> url = parse_url(uri_of_navigation(action));
  if (!url) return nullptr;
  // WebKit tells the requested geometry only to the new view, once it exists,
  // so the hook gets no features here.
  if (state->hooks->new_window(*url, NewWindowFeatures{}) == NewWindowResponse::deny) return nullptr;

  // Allowed: a plain window of the web view's own, sharing its session.
  GtkWidget* related = webkit_web_view_new_with_related_view(view);
  g_signal_connect(related, "ready-to-show", G_CALLBACK(+[](WebKitWebView* child, gpointer) {
                     GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
                     gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(child));
                     gtk_widget_show_all(window);
                   }),
                   nullptr);
  return related;
}

// --- downloads --------------------------------------------------------------

// WebKit writes a download under its destination's name with this suffix and
// renames it when complete; an existing file of that name it moves aside.
constexpr const char* partial_download_suffix = ".wkdownload";

struct DownloadState {
  SharedHooks hooks;
  std::string label;
  bool failed = false;
  bool requested = false;  // the hook let the download go on (and may hold a reservation)
  bool reported = false;   // the hook has heard of its end
  bool closing = false;    // cancelled because its window closes: no notice
  std::optional<std::filesystem::path> destination{};  // as handed to WebKit
};

DownloadState* state_of(WebKitDownload* download) {
  return static_cast<DownloadState*>(g_object_get_data(G_OBJECT(download), download_state_key));
}

std::string uri_of(WebKitDownload* download) {
  WebKitURIRequest* request = webkit_download_get_request(download);
  const gchar* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  return uri ? uri : "";
}

// The URL handed to the download hook; an address that does not parse is
// kept as its text so the hook still decides the destination.
Url download_url(WebKitDownload* download) {
  std::string text = uri_of(download);
  if (std::optional<Url> url = parse_url(text)) return *url;
  return Url{"", text, std::nullopt};
}

// The path WebKit would pick by itself: the suggested name in the XDG
// Downloads folder, or in the home folder without one.
std::filesystem::path proposed_destination(const gchar* suggested_filename) {
  std::filesystem::path proposal(suggested_filename ? suggested_filename : "");
  if (proposal.is_absolute()) return proposal;
  const gchar* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  return std::filesystem::path(folder && *folder ? folder : g_get_home_dir()) / proposal;
}

// Claims `path` for a download with an empty file created exclusively
// (never through a link); false when anything is there, its partial file
// included, or the file cannot be created.
bool claim_destination(const std::filesystem::path& path) {
  std::filesystem::path partial = path;
  partial += partial_download_suffix;
  std::error_code error;
  if (std::filesystem::symlink_status(partial, error).type() != std::filesystem::file_type::not_found) return false;
  const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (file < 0) return false;
  ::close(file);
  return true;
}

// The user hears of a download that is refused before it starts as of one
// that failed: the export they asked for did not happen.
void notify_refused(WebKitWebView* view, const std::filesystem::path& proposal) {
  WindowState* window = view ? state_of(view) : nullptr;
  if (window && window->notifier) window->notifier->ended(false, proposal.filename().string(), std::nullopt);
}

// The download's end, told to its hook once, and to the user unless the
// window's close cancelled it.
void report_end(WebKitDownload* download, DownloadState& state) {
  if (!state.requested || state.reported) return;
  state.reported = true;
  // Failed or not, the end names its destination: the hook releases that
  // name and no other.
  DownloadFinished finished{download_url(download), state.destination, !state.failed};
  DownloadEvent event = std::move(finished);
  WebKitWebView* view = webkit_download_get_web_view(download);
  Webview webview(view);
  state.hooks->download(webview, event);
  // Told only while the window is there: a download cancelled because the
  // window closed is no news.
  WindowState* window = view ? state_of(view) : nullptr;
  if (window && window->notifier && !state.closing) {
    const std::optional<std::filesystem::path>& destination = state.destination;
    std::string name = destination ? destination->filename().string() : std::string();
    std::optional<std::filesystem::path> written;
    if (destination && !state.failed) written = destination;
    window->notifier->ended(!state.failed, std::move(name), std::move(written));
  }
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested_filename, gpointer) {
  DownloadState* state = state_of(download);
  WebKitWebView* view = webkit_download_get_web_view(download);
  if (!state || !view || !state_of(view)) {
    webkit_download_cancel(download);
    return TRUE;
  }
  const std::filesystem::path proposal = proposed_destination(suggested_filename);
  DownloadEvent event = DownloadRequested{download_url(download), proposal};
  Webview webview(view);
  if (!state->hooks->download(webview, event)) {
    // Refused: it never started, so the hook hears no end of it either.
    notify_refused(view, proposal);
    webkit_download_cancel(download);
    return TRUE;
  }
  auto& requested = std::get<DownloadRequested>(event);
  std::filesystem::path destination = requested.destination;
  if (!destination.is_absolute()) destination = proposal.parent_path() / destination;
  // WebKit creates the destination exclusively unless overwriting is
  // allowed, and when that fails its clean-up deletes whatever is at the
  // path: it is only ever handed an empty file of our own, which it may
  // write over. A destination the hook did not claim is claimed here.
  if (!requested.placeholder && !claim_destination(destination)) {
    state->requested = true;
    state->failed = true;
    report_end(download, *state);  // the hook frees whatever it reserved, with no path of its own
    notify_refused(view, destination);
    webkit_download_cancel(download);
    return TRUE;
  }
  state->requested = true;
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, destination.c_str());
  state->destination = destination;
  return TRUE;
}

// A download no hook decides on still never writes over what is there.
gboolean on_decide_unhooked_destination(WebKitDownload* download, gchar* suggested_filename, gpointer) {
  std::string name = suggested_filename ? suggested_filename : "";
  std::replace(name.begin(), name.end(), '/', '_');
  const std::filesystem::path destination = proposed_destination(name.c_str());
  if (name.empty() || !claim_destination(destination)) {
    webkit_download_cancel(download);
    return TRUE;
  }
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, destination.c_str());
  return TRUE;
}

void on_download_failed(WebKitDownload* download, GError*, gpointer) {
  if (DownloadState* state = state_of(download)) state->failed = true;
}

void on_download_finished(WebKitDownload* download, gpointer) {
  if (DownloadState* state = state_of(download)) report_end(download, *state);
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  WebKitWebView* view = webkit_download_get_web_view(download);
  WindowState* window = view ? state_of(view) : nullptr;
  if (view) gtk::track_download(view, download);
  if (!window || !window->hooks->download) {
    g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_unhooked_destination), nullptr);
    return;
  }
  auto* state = new DownloadState{window->hooks, window->label};
  g_object_set_data_full(G_OBJECT(download), download_state_key, state,
                         [](gpointer p) { delete static_cast<DownloadState*>(p); });
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(on_download_failed), nullptr);
  g_signal_connect(download, "finished", G_CALLBACK(on_download_finished), nullptr);
}

// --- background before the first paint -------------------------------------

// The window's own background (seen until the web view draws) and the web
// view's (seen until its first page paints) both take `color`. Once the first
// page has loaded, the web view goes back to the default white under pages,
// so that later pages without a background of their own look as in a browser.
void on_first_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer);

void set_window_background(GtkWidget* window, Rgb color) {
  char css[64];
  g_snprintf(css, sizeof css, "window { background-color: #%02x%02x%02x; }", color.red, color.green, color.blue);
  auto provider = gtk::GObjectPtr<GtkCssProvider>::adopt(gtk_css_provider_new());
  gtk_css_provider_load_from_data(provider.get(), css, -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(provider.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

void set_first_paint_background(WebKitWebView* view, Rgb color) {
  const GdkRGBA rgba{color.red / 255.0, color.green / 255.0, color.blue / 255.0, 1.0};
  webkit_web_view_set_background_color(view, &rgba);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_first_load_changed), nullptr);
}

void on_first_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  const GdkRGBA white{1.0, 1.0, 1.0, 1.0};
  webkit_web_view_set_background_color(view, &white);
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(on_first_load_changed), nullptr);
}

void connect_downloads_once(App::Impl& app) {
  const char* const key = "cadre-downloads-connected";
  GObject* context = G_OBJECT(gtk::web_context_of(app));
  if (g_object_get_data(context, key)) return;
  g_object_set_data(context, key, GINT_TO_POINTER(1));
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
}

}  // namespace

namespace gtk {

void cancel_download_at_close(WebKitDownload* download) {
  if (DownloadState* state = state_of(download)) state->closing = true;
  webkit_download_cancel(download);
}

void abandon_download(WebKitDownload* download) {
  DownloadState* state = state_of(download);
  if (!state) return;
  state->closing = true;
  state->failed = true;
  report_end(download, *state);
}

}  // namespace gtk

Result<void> WindowBuilder::build() {
  App::Impl& app = app_.impl();
  if (app.window_labels.contains(options_.label)) {
    return Error{"a window with label \"" + options_.label + "\" already exists"};
  }

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // The application runs while any of its windows is open.
  g_application_hold(app.application.get());
  app.windows.push_back(GTK_WINDOW(window));
  g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget* widget, gpointer data) {
                     auto* impl = static_cast<App::Impl*>(data);
                     std::erase(impl->windows, GTK_WINDOW(widget));
                     g_application_release(impl->application.get());
                   }),
                   &app);
  gtk_window_set_title(GTK_WINDOW(window), options_.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), static_cast<gint>(options_.inner_size.width),
                              static_cast<gint>(options_.inner_size.height));
  if (options_.min_inner_size) {
    GdkGeometry geometry{};
    geometry.min_width = static_cast<gint>(options_.min_inner_size->width);
    geometry.min_height = static_cast<gint>(options_.min_inner_size->height);
    gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &geometry, GDK_HINT_MIN_SIZE);
  }
  if (options_.center) gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  // The window goes on screen now, in its background colour, and the web
  // view comes into it: making the engine's context (the first window's
  // job) is the slowest part of the program's start and need not hold the
  // window back. The flush sends the map request before that work begins.
  if (options_.background) set_window_background(window, *options_.background);
  gtk_widget_show(window);
  gdk_display_flush(gtk_widget_get_display(window));
  connect_downloads_once(app);

  auto content = gtk::GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", gtk::web_context_of(app),
                                            "user-content-manager", content.get(), nullptr));
  std::string first_page = std::string(embedded_origin) + "/" + options_.first_page;
  auto* state = new WindowState{
      std::make_shared<const Hooks>(Hooks{options_.navigation, options_.new_window, options_.download}),
      options_.label, &app, first_page, RenderRecovery{}, stopped_page_html(options_.stopped_page, first_page), false, nullptr};
  if (options_.download_notices) state->notifier = gtk::DownloadNotifier::create(*options_.download_notices);
  // The embedded-files scheme answers the stopped page's address with it.
  g_object_set_data(G_OBJECT(view), gtk::stopped_page_key, &state->stopped_page_html);
  g_object_set_data_full(G_OBJECT(view), window_state_key, state,
                         [](gpointer p) { delete static_cast<WindowState*>(p); });
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
  // A script's window.open reaches the new-window hook as a link's would,
  // rather than being dropped by WebKit's pop-up blocker first.
  webkit_settings_set_javascript_can_open_windows_automatically(webkit_web_view_get_settings(view), TRUE);
  gtk::apply_web_settings(view, options_);
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), nullptr);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), nullptr);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_stopped_page_left), nullptr);
  gtk::install_browser_shortcuts(GTK_WINDOW(window), view);
  gtk::install_bar_keys(GTK_WINDOW(window), view);
  gtk::install_printing(view, content.get());
  gtk::enable_spell_checking_with_first_network_page(app.web_context.get(), view, app.spelling_languages);
  gtk::install_bridge(view, content.get(), app.hub, GTK_WINDOW(window), options_.label);
  gtk::apply_web_storage(view, content.get(), app.web_storage);
  if (options_.permission_texts) gtk::install_permission_prompts(gtk::web_context_of(app), view, *options_.permission_texts);

  app.window_labels.insert(options_.label);
  struct LabelRelease {
    App::Impl* app;
    std::string label;
  };
  g_object_set_data_full(G_OBJECT(window), "cadre-label", new LabelRelease{&app, options_.label},
                         [](gpointer p) {
                           auto* release = static_cast<LabelRelease*>(p);
                           release->app->window_labels.erase(release->label);
                           delete release;
                         });

  if (options_.background) set_first_paint_background(view, *options_.background);
  gtk_container_add(GTK_CONTAINER(window),
                    gtk::wrap_in_info_area(view, gtk::with_unresponsive_bar(view, options_.questions.page_unresponsive)));
  gtk::install_close_flow(GTK_WINDOW(window), view, options_.questions);
  webkit_web_view_load_uri(view, first_page.c_str());
  gtk_widget_show_all(window);
  // Shown before it had content, the window chose no focus of its own: the
  // keyboard goes to the page, as it would have.
  gtk_widget_grab_focus(GTK_WIDGET(view));
  gtk_window_present(GTK_WINDOW(window));
  return {};
}

}  // namespace cadre
