#pragma once
// The page bridge, as a backend uses it.
//
// A page calls the shell through the entry-point script (scripts.hpp), which
// sends each call as one text message "<id>\n<json>", where <json> is
// {"key": "plugin:<group>|<command>", "args": {...}}. The backend's transport
// carries that text unchanged to Endpoint::receive, together with two
// addresses the page cannot forge:
//   - the sender's address: the top document's address as the transport saw
//     it when the message was sent (a script world of the bridge's own, or
//     the source the web view reports with the message);
//   - the view's address: the web view's current top-level address when the
//     message is handled.
// A call counts as local only when both are pages of the local origin (the
// embedded files). receive answers with one text, which the transport hands
// back to the page unchanged as the detail of a "__cadre_reply" event:
//   {"id": <id>, "ok": true, "value": ...} or {"id": <id>, "ok": false, "error": "..."}
// Events for callbacks the page registered go out through Backend::deliver
// in the same form, {"callback": <handler>, "payload": ...}.
//
// A backend therefore:
//   1. keeps one Hub per application (all of its web views);
//   2. gives each web view an Endpoint with its labels and a Backend;
//   3. passes every message to Endpoint::receive and posts back the answer;
//   4. calls Endpoint::document_changed when the view commits a new document;
//   5. destroys the Endpoint with the web view.
// Main thread only; nothing here is thread-safe.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cadre/bridge/backend.hpp"
#include "cadre/context.hpp"

namespace cadre::bridge {

// Bigger messages are refused unread.
inline constexpr std::size_t max_message_size = 4 * 1024 * 1024;
// Deeper messages are refused as malformed.
inline constexpr int max_message_depth = 100;

class Endpoint;

// A user's folder by the name pages use for it: the platform's
// cadre::user_folder (cadre/paths.hpp), or a stand-in in tests.
using FolderLookup = std::optional<std::filesystem::path> (*)(std::string_view name,
                                                              std::string_view identifier);

// Every web view of one application that pages can call from.
class Hub {
 public:
  // `local_origin` ("scheme://host") is where the backend serves the
  // embedded files; `context` must outlive the hub.
  Hub(const Context& context, std::string local_origin, FolderLookup folders);
  Hub(const Hub&) = delete;
  Hub& operator=(const Hub&) = delete;
  ~Hub();

  const Context& context() const { return context_; }
  std::string_view local_origin() const { return local_origin_; }
  std::optional<std::filesystem::path> folder(std::string_view name) const {
    return folders_(name, context_.config.identifier);
  }
  // Live endpoints, in creation order.
  const std::vector<Endpoint*>& endpoints() const { return endpoints_; }
  // The endpoint whose window or web view has `label`.
  Endpoint* find(std::string_view label) const;
  // Listener ids are unique across the hub's web views.
  std::uint64_t next_listener_id() { return ++last_listener_id_; }

 private:
  friend class Endpoint;
  const Context& context_;
  std::string local_origin_;
  FolderLookup folders_;
  std::vector<Endpoint*> endpoints_;
  std::uint64_t last_listener_id_ = 0;
};

struct Labels {
  std::string window;
  std::string webview;
};

// One web view's end of the bridge. Registers itself with the hub on
// construction and leaves it on destruction; `hub` and `backend` must
// outlive it.
class Endpoint {
 public:
  Endpoint(Hub& hub, Labels labels, Backend& backend);
  Endpoint(const Endpoint&) = delete;
  Endpoint& operator=(const Endpoint&) = delete;
  ~Endpoint();

  // Handles one message from the page (see above) and returns the answer
  // for it. Never throws; bad input gets an error answer. A message whose
  // "<id>\n" prefix is unreadable is answered with "id": null, which no
  // caller waits for.
  std::string receive(std::string_view message, std::string_view sender_address,
                      std::string_view view_address);

  // The web view committed a new document: callbacks registered by the old
  // one can no longer be reached.
  void document_changed();

  const Labels& labels() const { return labels_; }
  Backend& backend() const { return backend_; }
  Hub& hub() const { return hub_; }

  // What the page registered (events.cpp); opaque to backends.
  struct Listeners;
  Listeners& listeners() { return *listeners_; }

 private:
  Hub& hub_;
  Labels labels_;
  Backend& backend_;
  std::unique_ptr<Listeners> listeners_;
};

}  // namespace cadre::bridge
