#include "web_settings.hpp"

#include "cadre/user_agent.hpp"

namespace cadre::gtk {

void apply_web_settings(WebKitWebView* view, const WindowBuilder::Options& options) {
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_developer_extras(settings, options.devtools ? TRUE : FALSE);
  if (!options.user_agent_suffix.empty()) {
    // The engine's own text, so that sites keep seeing every token of it.
    const gchar* engine = webkit_settings_get_user_agent(settings);
    const std::string agent = user_agent_with_suffix(engine ? engine : "", options.user_agent_suffix);
    webkit_settings_set_user_agent(settings, agent.c_str());
  }
}

}  // namespace cadre::gtk
