// Application lifecycle on GTK: one application per identifier on the
// session bus, so that a second start presents the running window instead of
// opening the same profile twice.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib-unix.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_impl.hpp"
#include "cadre/paths.hpp"
#include "cadre/site_origin.hpp"
#include "startup_id.hpp"
#include "storage.hpp"
#include "window_close.hpp"

namespace cadre {

App::App(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
App::App(App&&) noexcept = default;
App& App::operator=(App&&) noexcept = default;
App::~App() = default;
const Context& App::context() const { return impl_->context; }

namespace {

// D-Bus names allow no element that starts with a digit (an identifier
// derived from an IP address does); such elements get a leading "_".
std::string application_id_for(std::string_view identifier) {
  std::string id;
  bool element_start = true;
  for (char c : identifier) {
    if (element_start && c >= '0' && c <= '9') id += '_';
    bool valid = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '_' || c == '-' || c == '.';
    id += valid ? c : '_';
    element_start = c == '.';
  }
  return id;
}

void set_default_icon(const Context& context) {
  GList* icons = nullptr;
  for (const auto& png : context.icon_pngs) {
    auto loader = gtk::GObjectPtr<GdkPixbufLoader>::adopt(gdk_pixbuf_loader_new());
    bool ok = gdk_pixbuf_loader_write(loader.get(), png.data(), png.size(), nullptr);
    ok = gdk_pixbuf_loader_close(loader.get(), nullptr) && ok;
    GdkPixbuf* pixbuf = ok ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
    if (pixbuf) icons = g_list_append(icons, g_object_ref(pixbuf));
  }
  if (!icons && context.default_window_icon) {
    const Icon& icon = *context.default_window_icon;
    auto* copy = new std::vector<std::uint8_t>(icon.rgba);
    icons = g_list_append(
        icons, gdk_pixbuf_new_from_data(
                   copy->data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                   static_cast<int>(icon.height), static_cast<int>(icon.width * 4),
                   [](guchar*, gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, copy));
  }
  if (icons) {
    gtk_window_set_default_icon_list(icons);
    g_list_free_full(icons, g_object_unref);
  }
}

void trust_test_certificate(WebKitWebContext* web_context, const std::string& host, const std::string& file) {
  GError* error = nullptr;
  auto certificate = gtk::GObjectPtr<GTlsCertificate>::adopt(g_tls_certificate_new_from_file(file.c_str(), &error));
  if (!certificate) {
    std::fprintf(stderr, "cadre: the test certificate %s is not used: %s\n", file.c_str(), error->message);
    g_error_free(error);
    return;
  }
  webkit_web_context_allow_tls_certificate_for_host(web_context, certificate.get(), host.c_str());
}

gtk::GObjectPtr<WebKitWebContext> make_web_context(const Context& context, const WebStorage& storage) {
  // The profile (cookies, storage, service workers) lives in the per-user
  // folders named after the identifier and survives restarts.
  auto data_dir = app_local_data_dir(context.config.identifier);
  auto cache_dir = app_cache_dir(context.config.identifier);
  std::string data = data_dir ? data_dir->string() : std::string();
  std::string cache = cache_dir ? cache_dir->string() : std::string();
  auto manager = gtk::new_website_data_manager(data_dir ? data.c_str() : nullptr,
                                               cache_dir ? cache.c_str() : nullptr, storage);
  if (data_dir) {
    // Cookies stay in memory unless told where to persist.
    std::string cookies = (*data_dir / "cookies.sqlite").string();
    webkit_cookie_manager_set_persistent_storage(
        webkit_website_data_manager_get_cookie_manager(manager.get()), cookies.c_str(),
        WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  }
  auto web_context = gtk::GObjectPtr<WebKitWebContext>::adopt(
      webkit_web_context_new_with_website_data_manager(manager.get()));
  gtk::register_embedded_scheme(web_context.get(), context);
  // The launcher's first request goes there: its name is looked up while
  // the engine starts. (WebKitGTK opens the connections themselves on the
  // preconnect hints of the launcher page's response; it has no call for it.)
  for (const std::string& origin : context.preconnect_origins) {
    if (std::optional<SiteOrigin> site = site_origin_of(std::string_view(origin))) {
      webkit_web_context_prefetch_dns(web_context.get(), site->host.c_str());
    }
  }
  return web_context;
}

// At a logout the session manager asks first, before the user has
// confirmed it: nothing closes then. The program answers that it may end
// when no page holds unsaved work and no download runs, and otherwise gives
// the reason, which the desktop shows beside the program's name. Once the
// session ends anyway, the windows end at once, as on a second signal.
void start_session_client(App::Impl& impl) {
  gtk::SessionHooks hooks;
  hooks.may_end = [&impl](std::function<void(std::optional<std::string>)> answer) {
    struct Pending {
      std::size_t waiting = 0;
      std::optional<std::string> reason;
      std::function<void(std::optional<std::string>)> answer;
    };
    auto pending = std::make_shared<Pending>();
    pending->answer = std::move(answer);
    pending->waiting = impl.windows.size() + 1;  // and this call, so that no early answer completes it
    auto one_answered = [pending](std::optional<std::string> reason) {
      if (reason && !pending->reason) pending->reason = std::move(reason);
      if (--pending->waiting == 0) pending->answer(pending->reason);
    };
    const std::vector<GtkWindow*> windows = impl.windows;
    for (GtkWindow* window : windows) gtk::ask_whether_window_may_end(window, one_answered);
    one_answered(std::nullopt);
  };
  hooks.end_now = [&impl] {
    const std::vector<GtkWindow*> windows = impl.windows;
    for (GtkWindow* window : windows) gtk::end_now(window);
    if (windows.empty()) g_application_quit(impl.application.get());
  };
  impl.session_client = std::make_unique<gtk::SessionClient>(
      g_application_get_dbus_connection(impl.application.get()), impl.context.config.identifier, std::move(hooks));
}

void on_activate(GApplication*, gpointer user_data) {
  App& app = *static_cast<App*>(user_data);
  App::Impl& impl = app.impl();
  if (impl.set_up) {
    // A second start: show what is already open; presenting the window
    // completes the second start's startup notification.
    gtk::adopt_activation_startup_id(impl.application.get());
    for (GtkWindow* window : impl.windows) gtk_window_present(window);
    return;
  }
  impl.set_up = true;
  // Called once; the shell drops the hook after the call.
  SetupHook hook = std::move(impl.setup_hook);
  impl.setup_hook = nullptr;
  if (!hook) return;
  if (Result<void> result = hook(app); !result) {
    fatal("Failed to setup app", "error encountered during setup hook: " + result.error().message);
  }
  start_session_client(impl);
}

// The end of the session (SIGTERM, SIGHUP) or Ctrl+C in a terminal closes
// the windows as the user would, asking the page and the user first, so that
// no work is lost unasked; the web view writes out its profile and the
// program ends with status 0 once the last window has gone. A signal that
// comes while that close is still under way (a question up, say: logind
// follows its SIGTERM with a SIGHUP at once, and a user presses Ctrl+C
// twice) no longer waits for anyone: the windows end at once, their running
// downloads cancelled so that what they claimed goes.
gboolean on_terminate(gpointer user_data) {
  auto& impl = *static_cast<App::Impl*>(user_data);
  const std::vector<GtkWindow*> windows = impl.windows;  // destroying one edits the list
  for (GtkWindow* window : windows) {
    if (impl.signalled && gtk::close_under_way(window)) {
      gtk::end_now(window);
    } else {
      gtk::request_close(window);
    }
  }
  impl.signalled = true;
  if (windows.empty()) g_application_quit(impl.application.get());
  return G_SOURCE_CONTINUE;
}

}  // namespace

Result<App> AppBuilder::build(Context context) {
  // GTK takes the id out of the environment when it starts.
  const std::string startup_id = gtk::launch_startup_id();
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = g_getenv("DISPLAY");
    return Error{std::string("cannot open display: ") + (display ? display : "")};
  }
  auto impl = std::make_unique<App::Impl>();
  impl->context = std::move(context);
  impl->setup_hook = std::move(setup_hook_);
  impl->web_storage = std::move(web_storage_);
  impl->spelling_languages = std::move(spelling_languages_);
  set_default_icon(impl->context);

  std::string id = application_id_for(impl->context.config.identifier);
  const char* app_id = g_application_id_is_valid(id.c_str()) ? id.c_str() : nullptr;
  impl->application = gtk::new_application(app_id, G_APPLICATION_DEFAULT_FLAGS, startup_id);
  GError* error = nullptr;
  if (app_id && !g_application_register(impl->application.get(), nullptr, &error)) {
    // No session bus: run as a plain, non-unique application.
    g_error_free(error);
    impl->application = gtk::new_application(app_id, G_APPLICATION_NON_UNIQUE, startup_id);
  }
  impl->test_certificate_host = test_certificate_host_;
  impl->test_certificate_file = test_certificate_file_;
  return App(std::move(impl));
}

namespace gtk {

WebKitWebContext* web_context_of(App::Impl& app) {
  if (!app.web_context) {
    app.web_context = make_web_context(app.context, app.web_storage);
    if (!app.test_certificate_file.empty()) {
      trust_test_certificate(app.web_context.get(), app.test_certificate_host, app.test_certificate_file);
    }
  }
  return app.web_context.get();
}

}  // namespace gtk

void run(App app) {
  GApplication* application = app.impl().application.get();
  g_signal_connect(application, "activate", G_CALLBACK(on_activate), &app);
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) g_unix_signal_add(signal, on_terminate, &app.impl());
  int status = g_application_run(application, 0, nullptr);
  app = App(nullptr);
  std::exit(status);
}

}  // namespace cadre
