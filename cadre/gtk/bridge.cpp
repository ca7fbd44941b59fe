// The page-to-native bridge on WebKitGTK.
//
// A script-message handler in the default script world would be reachable
// from every frame, cross-origin iframes included, and the message would not
// say which frame sent it. So the handler lives in a script world of its own,
// with a relay injected into the top frame only; the page's own scripts and
// its iframes never see it. The page gets one internal entry point,
// `window.__cadre_ipc(key, args)`, defined in the top frame only, which hands
// each call to the relay as a DOM event. The relay adds the document's
// address as its own world sees it (the page cannot redefine `location`
// there) and the handler compares that with the web view's current address:
// a call counts as local only when both are pages of the embedded-files
// scheme, so a page that navigates after sending gains nothing.
#include "bridge.hpp"

#include <algorithm>
#include <memory>

#include "app_impl.hpp"
#include "bridge_state.hpp"
#include "cadre/access.hpp"

namespace cadre::gtk {
namespace {

constexpr const char* bridge_world = "cadre-bridge";
constexpr const char* handler_name = "cadre";
// Bigger calls are refused before they cross to the shell.
constexpr std::size_t max_message_size = 4 * 1024 * 1024;

// Runs in the page's own world, top frame only. Arguments that are functions
// become callback ids, so that events can reach them later.
constexpr const char* page_script = R"JS((() => {
  if (Object.getOwnPropertyDescriptor(window, "__cadre_ipc")) return;
  const pending = new Map();
  const callbacks = new Map();
  let next = 1;
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const Custom = CustomEvent;
  const dispatch = window.dispatchEvent.bind(window);
  window.addEventListener("__cadre_reply", (event) => {
    if (typeof event.detail !== "string") return;
    let answer;
    try { answer = parse(event.detail); } catch (error) { return; }
    if (!answer || typeof answer !== "object") return;
    if ("callback" in answer) {
      const callback = callbacks.get(answer.callback);
      if (callback) {
        try { callback(answer.payload); } catch (error) { setTimeout(() => { throw error; }); }
      }
      return;
    }
    const call = pending.get(answer.id);
    if (!call) return;
    pending.delete(answer.id);
    if (answer.ok) call.resolve(answer.value);
    else call.reject(new Error(String(answer.error)));
  });
  const invoke = (key, args) => new Promise((resolve, reject) => {
    const id = next++;
    let text;
    try {
      text = stringify({key, args: args === undefined ? {} : args}, (name, value) => {
        if (typeof value !== "function") return value;
        const handle = next++;
        callbacks.set(handle, value);
        return handle;
      });
    } catch (error) {
      reject(new Error("the arguments cannot be sent: " + error.message));
      return;
    }
    pending.set(id, {resolve, reject});
    dispatch(new Custom("__cadre_call", {detail: id + "\n" + text}));
  });
  Object.defineProperty(window, "__cadre_ipc", {value: invoke});
})();)JS";

// Runs in the bridge's world, top frame only.
constexpr const char* relay_script = R"JS((() => {
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.cadre;
  if (!handler) return;
  const limit = @LIMIT@;
  const answer = (text) => window.dispatchEvent(new CustomEvent("__cadre_reply", {detail: text}));
  window.__cadre_deliver = answer;
  window.addEventListener("__cadre_call", (event) => {
    const text = event.detail;
    if (typeof text !== "string") return;
    const cut = text.indexOf("\n");
    const id = Number(text.slice(0, cut));
    if (cut < 1 || !Number.isSafeInteger(id)) return;
    const reply = (detail) => answer(JSON.stringify(Object.assign({id}, detail)));
    if (text.length - cut - 1 > limit) {
      reply({ok: false, error: "the message is too large (more than " + limit + " characters)"});
      return;
    }
    handler.postMessage({href: window.location.href, message: text.slice(cut + 1)}).then(
      (value) => reply({ok: true, value}),
      (error) => reply({ok: false, error: String(error && error.message !== undefined ? error.message : error)}));
  });
})();)JS";

struct UserScriptDeleter {
  void operator()(WebKitUserScript* script) const { webkit_user_script_unref(script); }
};
using UserScriptPtr = std::unique_ptr<WebKitUserScript, UserScriptDeleter>;

std::string dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string string_property(JSCValue* object, const char* name, bool& present) {
  present = false;
  auto property = GObjectPtr<JSCValue>::adopt(jsc_value_object_get_property(object, name));
  if (!property || !jsc_value_is_string(property.get())) return {};
  GCharPtr text(jsc_value_to_string(property.get()));
  present = text != nullptr;
  return text ? std::string(text.get()) : std::string();
}

Result<Json> handle_message(Bridge& bridge, JSCValue* value) {
  if (!jsc_value_is_object(value)) return Error{"malformed message"};
  bool has_address = false;
  bool has_text = false;
  const std::string address = string_property(value, "href", has_address);
  const std::string text = string_property(value, "message", has_text);
  if (!has_address || !has_text) return Error{"malformed message"};
  if (text.size() > max_message_size) {
    return Error{"the message is too large (more than " + std::to_string(max_message_size) + " bytes)"};
  }
  Json message = Json::parse(text, nullptr, false);
  if (message.is_discarded() || !message.is_object()) {
    return Error{"malformed message: expected an object with a string \"key\""};
  }
  const auto key = message.find("key");
  if (key == message.end() || !key->is_string()) {
    return Error{"malformed message: the command key must be a string"};
  }
  Json args = Json::object();
  if (const auto found = message.find("args"); found != message.end()) {
    if (!found->is_object()) return Error{"malformed message: the arguments must be an object"};
    args = *found;
  }
  const std::string& command = key->get_ref<const std::string&>();
  const gchar* view_address = webkit_web_view_get_uri(bridge.view);
  const Caller caller{bridge.label, bridge.label,
                      call_origin(address, view_address ? view_address : "", embedded_origin)};
  if (auto allowed = check_access(bridge.context->access, command, caller); !allowed) {
    return allowed.error();
  }
  return run_command(bridge, command, args);
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                    gpointer user_data) {
  auto& bridge = *static_cast<Bridge*>(user_data);
  Result<Json> answer = Error{"internal error"};
  try {
    answer = handle_message(bridge, value);
  } catch (const std::exception& error) {
    answer = Error{std::string("internal error: ") + error.what()};
  }
  if (answer) {
    const std::string text = dump(answer.value());
    auto reply_value =
        GObjectPtr<JSCValue>::adopt(jsc_value_new_from_json(jsc_value_get_context(value), text.c_str()));
    webkit_script_message_reply_return_value(reply, reply_value.get());
  } else {
    webkit_script_message_reply_return_error_message(reply, answer.error().message.c_str());
  }
  return TRUE;
}

// Callbacks belong to the document that registered them.
void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer user_data) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  auto& bridge = *static_cast<Bridge*>(user_data);
  bridge.listeners.clear();
  bridge.app_listeners.clear();
}

void on_destroy(GtkWidget*, gpointer user_data) {
  auto* bridge = static_cast<Bridge*>(user_data);
  auto& bridges = live_bridges();
  bridges.erase(std::remove(bridges.begin(), bridges.end(), bridge), bridges.end());
  g_signal_handler_disconnect(bridge->content.get(), bridge->message_handler);
  webkit_user_content_manager_unregister_script_message_handler_in_world(bridge->content.get(), handler_name,
                                                                         bridge_world);
  g_signal_handlers_disconnect_by_data(bridge->view, bridge);
  delete bridge;
}

}  // namespace

std::vector<Bridge*>& live_bridges() {
  static std::vector<Bridge*> bridges;
  return bridges;
}

Bridge* find_bridge(std::string_view label) {
  for (Bridge* bridge : live_bridges()) {
    if (bridge->label == label) return bridge;
  }
  return nullptr;
}

void deliver_callback(Bridge& bridge, std::int64_t handler, const Json& payload) {
  const std::string text = dump(Json{{"callback", handler}, {"payload", payload}});
  const std::string script = "window.__cadre_deliver && window.__cadre_deliver(" + dump(Json(text)) + ")";
  webkit_web_view_evaluate_javascript(bridge.view, script.c_str(), static_cast<gssize>(script.size()),
                                      bridge_world, nullptr, nullptr, nullptr, nullptr);
}

void install_bridge(WebKitWebView* view, WebKitUserContentManager* content, const Context& context,
                    GtkWindow* window, std::string label) {
  auto* bridge = new Bridge;
  bridge->view = view;
  bridge->window = window;
  bridge->label = std::move(label);
  bridge->context = &context;
  bridge->content = GObjectPtr<WebKitUserContentManager>::retain(content);
  live_bridges().push_back(bridge);

  std::string relay = relay_script;
  relay.replace(relay.find("@LIMIT@"), 7, std::to_string(max_message_size));
  UserScriptPtr page(webkit_user_script_new(page_script, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  UserScriptPtr relay_in_world(webkit_user_script_new_for_world(
      relay.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
      bridge_world, nullptr, nullptr));
  webkit_user_content_manager_add_script(content, page.get());
  webkit_user_content_manager_add_script(content, relay_in_world.get());

  webkit_user_content_manager_register_script_message_handler_with_reply(content, handler_name, bridge_world);
  const std::string signal = std::string("script-message-with-reply-received::") + handler_name;
  bridge->message_handler = g_signal_connect(content, signal.c_str(), G_CALLBACK(on_message), bridge);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), bridge);
  g_signal_connect(view, "destroy", G_CALLBACK(on_destroy), bridge);
}

}  // namespace cadre::gtk
