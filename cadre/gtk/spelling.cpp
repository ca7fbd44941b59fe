#include "spelling.hpp"

#include <string>
#include <vector>

#include "cadre/spelling_languages.hpp"
#include "gobject_ptr.hpp"

namespace cadre::gtk {
namespace {

const char* const spelling_key = "cadre-spelling";

std::string environment(const char* name) {
  const gchar* value = g_getenv(name);
  return value ? value : "";
}

void set_languages(WebKitWebContext* context, const std::vector<std::string>& languages) {
  std::vector<const gchar*> list;
  for (const std::string& language : languages) list.push_back(language.c_str());
  list.push_back(nullptr);
  webkit_web_context_set_spell_checking_languages(context, list.data());
}

// The engine keeps the languages it has a dictionary for and drops the
// others without a word; of each language's candidates the first it kept
// serves. With none kept, checking stays off.
void enable(WebKitWebContext* context) {
  const auto groups = spelling_language_candidates(environment("LANGUAGE"), environment("LC_ALL"),
                                                   environment("LC_MESSAGES"), environment("LANG"));
  std::vector<std::string> all;
  for (const auto& group : groups) all.insert(all.end(), group.begin(), group.end());
  set_languages(context, all);
  std::vector<std::string> installed;
  for (const gchar* const* k = webkit_web_context_get_spell_checking_languages(context); k && *k; ++k) {
    installed.emplace_back(*k);
  }
  const std::vector<std::string> chosen = spelling_languages_to_use(groups, installed);
  if (chosen.empty()) return;
  if (chosen != all) set_languages(context, chosen);
  webkit_web_context_set_spell_checking_enabled(context, TRUE);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(on_load_changed), data);
  g_idle_add_full(
      G_PRIORITY_LOW,
      [](gpointer context) -> gboolean {
        enable(WEBKIT_WEB_CONTEXT(context));
        return G_SOURCE_REMOVE;
      },
      g_object_ref(data), g_object_unref);
}

}  // namespace

void enable_spell_checking_after_first_page(WebKitWebContext* context, WebKitWebView* view) {
  if (g_object_get_data(G_OBJECT(context), spelling_key)) return;  // once per context
  g_object_set_data(G_OBJECT(context), spelling_key, GINT_TO_POINTER(1));
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), context);
}

}  // namespace cadre::gtk
