// Answering a page's message: size, key, origin and access first, then the
// arguments, then the command.
#include "cadre/bridge/endpoint.hpp"

#include <algorithm>
#include <exception>

#include "cadre/access.hpp"
#include "commands.hpp"
#include "events.hpp"
#include "message.hpp"

namespace cadre::bridge {
namespace {

// The reply carries either "value" or "error", as "ok" tells. Its id is null when the call's
// number could not be read.
std::string answer(const std::optional<std::int64_t>& id, Result<Json> result) {
  Json reply{{"id", id ? Json(*id) : Json(nullptr)}, {"ok", result.ok()}};
  if (result) {
    reply["value"] = std::move(result).value();
  } else {
    reply["error"] = result.error().message;
  }
  return dump(reply);
}

// Ordered by cost: only the key is read before the access check, and the arguments are parsed once
// the call is allowed.
Result<Json> handle(Endpoint& endpoint, std::string_view body, std::string_view sender_address,
                    std::string_view view_address) {
  if (body.size() > max_message_size) {
    return Error{"the message is too large (more than " + std::to_string(max_message_size) + " bytes)"};
  }
  auto key = read_key(body);
  if (!key) return key.error();
  const Hub& hub = endpoint.hub();
  const Caller caller{endpoint.labels().webview, endpoint.labels().window,
                      call_origin(sender_address, view_address, hub.local_origin())};
  // Only the verdict is used here; the matching grants are not passed on to the command.
  if (auto allowed = check_access(hub.context().access, key.value(), caller); !allowed) {
    return allowed.error();
  }
  auto args = read_args(body);
  if (!args) return args.error();
  return run_command(endpoint, key.value(), args.value());
}

}  // namespace

Hub::Hub(const Context& context, std::string local_origin, FolderLookup folders)
    : context_(context), local_origin_(std::move(local_origin)), folders_(folders) {}

Hub::~Hub() = default;

// Compares both labels of each endpoint; where several match, the one created first wins.
Endpoint* Hub::find(std::string_view label) const {
  for (Endpoint* endpoint : endpoints_) {
    if (endpoint->labels().window == label || endpoint->labels().webview == label) return endpoint;
  }
  return nullptr;
}

// The endpoint enters itself in the hub's list and leaves it in its destructor, so the hub must
// outlive it and its address must not change.
Endpoint::Endpoint(Hub& hub, Labels labels, Backend& backend)
    : hub_(hub), labels_(std::move(labels)), backend_(backend), listeners_(std::make_unique<Listeners>()) {
  hub_.endpoints_.push_back(this);
}

Endpoint::~Endpoint() { std::erase(hub_.endpoints_, this); }

std::string Endpoint::receive(std::string_view message, std::string_view sender_address,
                              std::string_view view_address) {
  const Envelope envelope = split_envelope(message);
  // A placeholder, replaced on both branches below.
  Result<Json> result = Error{"internal error"};
  try {
    if (envelope.id) {
      result = handle(*this, envelope.body, sender_address, view_address);
    } else {
      result = Error{"malformed message: it must start with the call's number and a line break"};
    }
    // Inside the try block because building and printing the reply can throw as well.
    return answer(envelope.id, std::move(result));
  } catch (const std::exception& error) {
    // Out of memory, in practice.
    return answer(envelope.id, Error{std::string("internal error: ") + error.what()});
  }
}

// The stored handlers are callback ids of the page that registered them, so they mean nothing to
// the next document.
void Endpoint::document_changed() {
  listeners_->events.clear();
  listeners_->app.clear();
}

}  // namespace cadre::bridge
