#include "spelling.hpp"

#include <string>
#include <vector>

#include "cadre/spelling_languages.hpp"

namespace cadre::gtk {
namespace {

// On the context, once spell checking is on its way: the application's
// languages (a std::vector<std::string>).
const char* const spelling_key = "cadre-spelling";
// The address of the navigation last allowed in the view: WebKit says which
// page a load is for only once it is committed, not when it starts.
const char* const navigation_key = "cadre-spelling-navigation";

std::string environment(const char* name) {
  const gchar* value = g_getenv(name);
  return value ? value : "";
}

void set_languages(WebKitWebContext* context, const std::vector<std::string>& languages) {
  std::vector<const gchar*> list;
  for (const std::string& language : languages) list.push_back(language.c_str());
  // WebKit finds the end of the list by this null; the entries before it only borrow the strings'
  // text.
  list.push_back(nullptr);
  webkit_web_context_set_spell_checking_languages(context, list.data());
}

bool loaded(WebKitWebContext* context, const std::string& language) {
  for (const gchar* const* k = webkit_web_context_get_spell_checking_languages(context); k && *k; ++k) {
    if (language == *k) return true;
  }
  return false;
}

// The engine loads the dictionary of each language it is given that is
// installed, keeps those it already holds without loading them again, and
// drops the others without a word. So the candidates are tried one at a
// time beside the languages already chosen: each installed dictionary is
// loaded once, and no other of the same language at all.
void enable(WebKitWebContext* context) {
  const auto* application =
      static_cast<const std::vector<std::string>*>(g_object_get_data(G_OBJECT(context), spelling_key));
  const auto groups = spelling_language_candidates(environment("LANGUAGE"), environment("LC_ALL"),
                                                   environment("LC_MESSAGES"), environment("LANG"), *application);
  std::vector<std::string> kept;
  const std::vector<std::string> chosen = spelling_languages_to_use(groups, [&](const std::string& candidate) {
    std::vector<std::string> trial = kept;
    trial.push_back(candidate);
    set_languages(context, trial);
    if (!loaded(context, candidate)) return false;
    kept = std::move(trial);
    return true;
  });
  // The engine now holds exactly `chosen`.
  if (!chosen.empty()) webkit_web_context_set_spell_checking_enabled(context, TRUE);
}

bool from_the_network(const gchar* uri) {
  return uri && (g_str_has_prefix(uri, "https://") || g_str_has_prefix(uri, "http://"));
}

// Connected after the window's own handler, which stops the emission for a
// navigation it ignores or answers itself; before WebKit's default, which
// allows the rest.
gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  g_object_set_data_full(G_OBJECT(view), navigation_key, g_strdup(request ? webkit_uri_request_get_uri(request) : ""),
                         g_free);
  return FALSE;
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_STARTED) return;
  const auto* noted = static_cast<const gchar*>(g_object_get_data(G_OBJECT(view), navigation_key));
  if (!from_the_network(noted) && !from_the_network(webkit_web_view_get_uri(view))) return;
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(on_load_changed), data);
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(on_decide_policy), nullptr);
  g_object_set_data(G_OBJECT(view), navigation_key, nullptr);
  // At the priority of input rather than WebKit's own messages (which come
  // lower), so that the load runs before the answer to the page's request is
  // handled, never between the page being shown and the user typing into it.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer context) -> gboolean {
        enable(WEBKIT_WEB_CONTEXT(context));
        return G_SOURCE_REMOVE;
      },
      g_object_ref(data), g_object_unref);
}

}  // namespace

void enable_spell_checking_with_first_network_page(WebKitWebContext* context, WebKitWebView* view,
                                                   const std::vector<std::string>& application) {
  if (g_object_get_data(G_OBJECT(context), spelling_key)) return;  // once per context
  g_object_set_data_full(G_OBJECT(context), spelling_key, new std::vector<std::string>(application),
                         [](gpointer p) { delete static_cast<std::vector<std::string>*>(p); });
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), context);
}

}  // namespace cadre::gtk
