// Events between pages: listeners, emit and emit_to.
#include <algorithm>

#include "commands.hpp"
#include "events.hpp"

namespace cadre::bridge {
namespace {

// Spelled out as ASCII ranges, so the answer does not depend on the locale and bytes of non-ASCII
// letters are refused.
bool is_ascii_alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool valid_event_name(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return is_ascii_alnum(c) || c == '-' || c == '/' || c == ':' || c == '_';
  });
}

}  // namespace

Result<std::string> event_name_arg(const Json& args) {
  auto name = string_arg(args, "event");
  if (!name) return name.error();
  if (!valid_event_name(name.value())) {
    return Error{"invalid event name \"" + name.value() + "\": use letters, digits and the characters - / : _"};
  }
  return name;
}

namespace {

// Accepts three forms: nothing or null, which means everywhere unless `required` is set; a plain
// string, taken as a label of either sort; or an object with a "kind" and, except for "Any", a
// "label".
Result<EventTarget> target_arg(const Json& args, bool required) {
  auto found = args.find("target");
  if (found == args.end() || found->is_null()) {
    if (required) return argument_error("target", "a label or an object with \"kind\"");
    return EventTarget{};
  }
  if (found->is_string()) return EventTarget{"AnyLabel", found->get<std::string>()};
  if (!found->is_object()) return argument_error("target", "a label or an object with \"kind\"");
  auto kind = string_arg(*found, "kind");
  // The error is rebuilt so that it names the nested field and not a top-level "kind".
  if (!kind) return argument_error("target.kind", "a string");
  static const char* const kinds[] = {"Any", "AnyLabel", "Window", "Webview", "WebviewWindow"};
  if (std::none_of(std::begin(kinds), std::end(kinds), [&](const char* k) { return kind.value() == k; })) {
    return argument_error("target.kind", "Any, AnyLabel, Window, Webview or WebviewWindow");
  }
  EventTarget target{kind.value(), {}};
  if (target.kind != "Any") {
    auto label = string_arg(*found, "label");
    if (!label) return argument_error("target.label", "a string");
    target.label = label.value();
  }
  return target;
}

// All arguments are checked before the listener is stored. The id returned is what "unlisten"
// expects as "eventId", together with the same event name.
Result<Json> listen(Endpoint& caller, Json& args) {
  auto event = event_name_arg(args);
  if (!event) return event.error();
  auto target = target_arg(args, false);
  if (!target) return target.error();
  auto handler = integer_arg(args, "handler");
  if (!handler) return handler.error();
  const auto id = caller.hub().next_listener_id();
  caller.listeners().events.push_back(EventListener{id, event.value(), target.value(), handler.value()});
  return Json(id);
}

// Succeeds even when nothing matches, so a page may repeat the call, for instance after its
// listeners were cleared.
Result<Json> unlisten(Endpoint& caller, Json& args) {
  auto event = event_name_arg(args);
  if (!event) return event.error();
  auto id = integer_arg(args, "eventId");
  if (!id) return id.error();
  std::erase_if(caller.listeners().events, [&](const EventListener& l) {
    return l.event == event.value() && static_cast<std::int64_t>(l.id) == id.value();
  });
  return Json(nullptr);
}

// Whether an event sent to `to` reaches `listener`, which lives in `where`.
bool reaches(const EventTarget& to, const EventListener& listener, const Endpoint& where) {
  // Beyond "Any" only the label counts, not the kind. An event sent to "main" reaches every
  // listener in an endpoint whose window or web view is called "main", and listeners elsewhere
  // that registered for the label "main". A listener elsewhere with target "Any" does not get it.
  if (to.kind == "Any") return true;
  if (where.labels().window == to.label || where.labels().webview == to.label) return true;
  return listener.target.kind != "Any" && listener.target.label == to.label;
}

// The payload is printed once, whatever the number of listeners.
void emit_event(Hub& hub, const std::string& event, const EventTarget& to, const Json& payload) {
  struct Delivery {
    Endpoint* endpoint;
    std::int64_t handler;
    std::uint64_t id;
  };
  // Listeners may come and go while callbacks are delivered; collect first.
  std::vector<Delivery> deliveries;
  // Goes over all endpoints, the sender's included, so a page also hears its own events when it
  // listens for them.
  for (Endpoint* endpoint : hub.endpoints()) {
    for (const auto& listener : endpoint->listeners().events) {
      if (listener.event == event && reaches(to, listener, *endpoint)) {
        deliveries.push_back({endpoint, listener.handler, listener.id});
      }
    }
  }
  // Without listeners the payload need not be printed at all.
  if (deliveries.empty()) return;
  const std::string event_text = dump(Json(event));
  const std::string payload_text = dump(payload);
  for (const auto& d : deliveries) {
    // The same text as {"callback": h, "payload": {"event", "id", "payload"}}.
    std::string text;
    // The fixed text takes 51 characters, leaving 29 for the two numbers; longer numbers only make
    // the string grow. Handler 7, id 3, event "saved" and no payload give
    // {"callback":7,"payload":{"event":"saved","id":3,"payload":null}}.
    text.reserve(payload_text.size() + event_text.size() + 80);
    text += "{\"callback\":";
    text += std::to_string(d.handler);
    text += ",\"payload\":{\"event\":";
    text += event_text;
    text += ",\"id\":";
    text += std::to_string(d.id);
    text += ",\"payload\":";
    text += payload_text;
    text += "}}";
    d.endpoint->backend().deliver(text);
  }
}

// Moves the payload out to spare a copy of a possibly large tree, so `args` must not be read for
// it again. A missing payload becomes null.
Json take_payload(Json& args) {
  auto found = args.find("payload");
  return found == args.end() ? Json(nullptr) : std::move(*found);
}

Result<Json> emit(Endpoint& caller, Json& args) {
  auto event = event_name_arg(args);
  if (!event) return event.error();
  emit_event(caller.hub(), event.value(), EventTarget{}, take_payload(args));
  return Json(nullptr);
}

// Unlike "emit", this insists on a target: leaving it out is an error and does not fall back to
// sending everywhere.
Result<Json> emit_to(Endpoint& caller, Json& args) {
  auto event = event_name_arg(args);
  if (!event) return event.error();
  auto target = target_arg(args, true);
  if (!target) return target.error();
  emit_event(caller.hub(), event.value(), target.value(), take_payload(args));
  return Json(nullptr);
}

}  // namespace

// These functions become reachable only through the table, under the key built from "event" and
// the name.
void add_event_commands(CommandTable& t) {
  auto add = [&t](std::string_view name, Command command) { t.emplace(command_key("event", name), std::move(command)); };
  add("listen", listen);
  add("unlisten", unlisten);
  add("emit", emit);
  add("emit_to", emit_to);
}

}  // namespace cadre::bridge
