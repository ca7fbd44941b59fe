#pragma once
// What a page registered for events, per endpoint.
#include <cstdint>
#include <string>
#include <vector>

#include "cadre/bridge/endpoint.hpp"
#include "message.hpp"

namespace cadre::bridge {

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

struct Endpoint::Listeners {
  std::vector<EventListener> events;
  std::vector<AppListener> app;
};

// The "event" argument: a name of letters, digits and - / : _.
Result<std::string> event_name_arg(const Json& args);

}  // namespace cadre::bridge
