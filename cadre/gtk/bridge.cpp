// The page-to-native bridge's transport on WebKitGTK.
//
// A script-message handler in the default script world would be reachable
// from every frame, cross-origin iframes included, and the message would not
// say which frame sent it. So the handler lives in a script world of its own,
// with a relay injected into the top frame only; the page's own scripts and
// its iframes never see it. The page's entry point, defined in the top frame
// only, hands each call to the relay as a DOM event. The relay adds the
// document's address as its own world sees it (the page cannot redefine
// `location` there); the portable bridge compares that with the web view's
// current address.
#include "bridge.hpp"

#include <nlohmann/json.hpp>

#include <memory>

#include "bridge_window.hpp"
#include "cadre/bridge/scripts.hpp"
#include "gobject_ptr.hpp"

namespace cadre::gtk {
namespace {

constexpr const char* bridge_world = "cadre-bridge";
constexpr const char* handler_name = "cadre";

// Runs in the bridge's world, top frame only. Messages over the limit are
// answered here, before they are copied to the shell.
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
    const fail = (error) => answer(JSON.stringify({id, ok: false, error}));
    if (text.length - cut - 1 > limit) {
      fail("the message is too large (more than " + limit + " characters)");
      return;
    }
    handler.postMessage({href: window.location.href, message: text}).then(
      (reply) => { if (typeof reply === "string") answer(reply); else fail("internal error"); },
      (error) => fail(String(error && error.message !== undefined ? error.message : error)));
  });
})();)JS";

struct UserScriptDeleter {
  void operator()(WebKitUserScript* script) const { webkit_user_script_unref(script); }
};
using UserScriptPtr = std::unique_ptr<WebKitUserScript, UserScriptDeleter>;

// One web view's bridge: the transport's handles, the GTK answers to the
// bridge's questions and the portable endpoint.
struct Transport {
  Transport(bridge::Hub& hub, WebKitWebView* web_view, GtkWindow* window, std::string label,
            WebKitUserContentManager* user_content)
      : window_facts(web_view, window),
        endpoint(hub, bridge::Labels{label, label}, window_facts),
        view(web_view),
        content(GObjectPtr<WebKitUserContentManager>::retain(user_content)) {}

  GtkBridgeWindow window_facts;
  bridge::Endpoint endpoint;
  WebKitWebView* view;
  GObjectPtr<WebKitUserContentManager> content;
  gulong message_handler = 0;
};

// A string property of the message object; nothing when it is missing or
// not a string.
GCharPtr string_property(JSCValue* object, const char* name) {
  auto property = GObjectPtr<JSCValue>::adopt(jsc_value_object_get_property(object, name));
  if (!property || !jsc_value_is_string(property.get())) return nullptr;
  return GCharPtr(jsc_value_to_string(property.get()));
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                    gpointer user_data) {
  auto& transport = *static_cast<Transport*>(user_data);
  GCharPtr address = jsc_value_is_object(value) ? string_property(value, "href") : nullptr;
  GCharPtr text = jsc_value_is_object(value) ? string_property(value, "message") : nullptr;
  if (!address || !text) {
    webkit_script_message_reply_return_error_message(reply, "malformed message");
    return TRUE;
  }
  const gchar* view_address = webkit_web_view_get_uri(transport.view);
  const std::string answer = transport.endpoint.receive(text.get(), address.get(), view_address ? view_address : "");
  auto answer_value =
      GObjectPtr<JSCValue>::adopt(jsc_value_new_string(jsc_value_get_context(value), answer.c_str()));
  webkit_script_message_reply_return_value(reply, answer_value.get());
  return TRUE;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer user_data) {
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<Transport*>(user_data)->endpoint.document_changed();
}

void on_destroy(GtkWidget*, gpointer user_data) {
  auto* transport = static_cast<Transport*>(user_data);
  g_signal_handler_disconnect(transport->content.get(), transport->message_handler);
  webkit_user_content_manager_unregister_script_message_handler_in_world(transport->content.get(), handler_name,
                                                                         bridge_world);
  g_signal_handlers_disconnect_by_data(transport->view, transport);
  delete transport;
}

}  // namespace

void install_bridge(WebKitWebView* view, WebKitUserContentManager* content, bridge::Hub& hub,
                    GtkWindow* window, std::string label) {
  auto* transport = new Transport(hub, view, window, std::move(label), content);

  std::string relay = relay_script;
  relay.replace(relay.find("@LIMIT@"), 7, std::to_string(bridge::max_message_size));
  const std::string entry_point(bridge::entry_point_script);
  UserScriptPtr page(webkit_user_script_new(entry_point.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  UserScriptPtr relay_in_world(webkit_user_script_new_for_world(
      relay.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
      bridge_world, nullptr, nullptr));
  webkit_user_content_manager_add_script(content, page.get());
  webkit_user_content_manager_add_script(content, relay_in_world.get());

  webkit_user_content_manager_register_script_message_handler_with_reply(content, handler_name, bridge_world);
  const std::string signal = std::string("script-message-with-reply-received::") + handler_name;
  transport->message_handler = g_signal_connect(content, signal.c_str(), G_CALLBACK(on_message), transport);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), transport);
  g_signal_connect(view, "destroy", G_CALLBACK(on_destroy), transport);
}

void GtkBridgeWindow::deliver(std::string_view text) {
  // The text travels as a script string literal; JSON's string syntax is one.
  std::string script = "window.__cadre_deliver && window.__cadre_deliver(";
  script += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  script += ")";
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), bridge_world,
                                      nullptr, nullptr, nullptr, nullptr);
}

}  // namespace cadre::gtk
