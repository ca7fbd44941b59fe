#pragma once
// What the bridge keeps per web view, shared by the transport (bridge.cpp)
// and the commands (bridge_commands.cpp). Main thread only.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "cadre/context.hpp"
#include "cadre/result.hpp"
#include "gobject_ptr.hpp"

namespace cadre::gtk {

using Json = nlohmann::json;

// Where an event goes: "Any" (everywhere) or a label of a window or web view.
struct EventTarget {
  std::string kind = "Any";  // Any, AnyLabel, Window, Webview, WebviewWindow
  std::string label;
};

struct EventListener {
  std::uint64_t id = 0;
  std::string event;
  EventTarget target;
  std::int64_t handler = 0;  // the page's callback id
};

struct AppListener {
  std::uint64_t id = 0;
  std::string event;
  std::int64_t handler = 0;
};

struct Bridge {
  WebKitWebView* view = nullptr;
  GtkWindow* window = nullptr;
  std::string label;
  const Context* context = nullptr;
  GObjectPtr<WebKitUserContentManager> content;
  gulong message_handler = 0;
  std::vector<EventListener> listeners;
  std::vector<AppListener> app_listeners;
};

// Every live bridge, in creation order.
std::vector<Bridge*>& live_bridges();
Bridge* find_bridge(std::string_view label);

// Calls the page's callback `handler` in `bridge`'s top document with
// `payload`.
void deliver_callback(Bridge& bridge, std::int64_t handler, const Json& payload);

// Runs one command that the access check let through. `key` is a catalogue
// key ("plugin:group|command"); arguments come from the page, unchecked.
Result<Json> run_command(Bridge& caller, std::string_view key, const Json& args);

}  // namespace cadre::gtk
