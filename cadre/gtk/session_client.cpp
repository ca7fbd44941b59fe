#include "session_client.hpp"

#include <string>

namespace cadre::gtk {
namespace {

constexpr const char* manager_name = "org.gnome.SessionManager";
constexpr const char* manager_path = "/org/gnome/SessionManager";
constexpr const char* client_interface = "org.gnome.SessionManager.ClientPrivate";
// The manager waits for its answers; a call that gets none must not hold
// the end of the program for long.
constexpr int end_call_timeout_ms = 1000;

}  // namespace

struct SessionClient::State {
  GDBusConnection* connection = nullptr;  // a reference
  GCancellable* cancellable = g_cancellable_new();
  SessionHooks hooks;
  std::string client_path;
  guint subscription = 0;
  bool ending = false;  // EndSession or Stop came: answered once the program goes
  std::weak_ptr<State> self;

  ~State() {
    g_cancellable_cancel(cancellable);
    g_object_unref(cancellable);
    if (subscription) g_dbus_connection_signal_unsubscribe(connection, subscription);
    if (connection) g_object_unref(connection);
  }

  void respond(bool is_ok, const char* reason) const {
    if (client_path.empty()) return;
    g_dbus_connection_call(connection, manager_name, client_path.c_str(), client_interface, "EndSessionResponse",
                           g_variant_new("(bs)", is_ok, reason), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                           nullptr, nullptr);
  }
};

namespace {

std::string take_autostart_id() {
  // Set by the manager for a program it started itself; not for children.
  const char* id = g_getenv("DESKTOP_AUTOSTART_ID");
  std::string value = id ? id : "";
  g_unsetenv("DESKTOP_AUTOSTART_ID");
  return value;
}

void on_client_signal(GDBusConnection*, const char*, const char*, const char*, const char* signal, GVariant*,
                      gpointer data) {
  auto& state = *static_cast<SessionClient::State*>(data);
  const std::string name = signal;
  if (name == "QueryEndSession") {
    if (!state.hooks.may_end) {
      state.respond(true, "");
      return;
    }
    state.hooks.may_end([weak = state.self](std::optional<std::string> reason) {
      if (const std::shared_ptr<SessionClient::State> alive = weak.lock()) {
        alive->respond(!reason, reason ? reason->c_str() : "");
      }
    });
  } else if (name == "EndSession" || name == "Stop") {
    state.ending = name == "EndSession";
    if (state.hooks.end_now) state.hooks.end_now();
  }
  // CancelEndSession: nothing was closed or asked, so nothing is to undo.
}

void on_registered(GObject* source, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (!reply) {
    // No manager (or the client went first): nothing to do.
    g_error_free(error);
    return;
  }
  auto& state = *static_cast<SessionClient::State*>(data);
  const char* path = nullptr;
  g_variant_get(reply, "(&o)", &path);
  state.client_path = path;
  g_variant_unref(reply);
  state.subscription = g_dbus_connection_signal_subscribe(
      state.connection, manager_name, client_interface, nullptr, state.client_path.c_str(), nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE, on_client_signal, &state, nullptr);
}

}  // namespace

SessionClient::SessionClient(GDBusConnection* connection, std::string app_id, SessionHooks hooks)
    : state_(std::make_shared<State>()) {
  state_->hooks = std::move(hooks);
  state_->self = state_;
  const std::string startup_id = take_autostart_id();
  if (!connection) return;
  state_->connection = G_DBUS_CONNECTION(g_object_ref(connection));
  // The cancellable, cancelled by the state's end, keeps the reply from
  // reaching a state that is gone.
  g_dbus_connection_call(connection, manager_name, manager_path, "org.gnome.SessionManager", "RegisterClient",
                         g_variant_new("(ss)", app_id.c_str(), startup_id.c_str()), G_VARIANT_TYPE("(o)"),
                         G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, state_->cancellable, on_registered, state_.get());
}

SessionClient::~SessionClient() {
  State& state = *state_;
  if (state.client_path.empty()) return;
  GVariant* reply = nullptr;
  if (state.ending) {
    // The windows have gone and their downloads with them: the session may end.
    reply = g_dbus_connection_call_sync(state.connection, manager_name, state.client_path.c_str(), client_interface,
                                        "EndSessionResponse", g_variant_new("(bs)", TRUE, ""), nullptr,
                                        G_DBUS_CALL_FLAGS_NONE, end_call_timeout_ms, nullptr, nullptr);
  } else {
    reply = g_dbus_connection_call_sync(state.connection, manager_name, manager_path, "org.gnome.SessionManager",
                                        "UnregisterClient", g_variant_new("(o)", state.client_path.c_str()), nullptr,
                                        G_DBUS_CALL_FLAGS_NONE, end_call_timeout_ms, nullptr, nullptr);
  }
  if (reply) g_variant_unref(reply);
}

}  // namespace cadre::gtk
