#include "updates.hpp"

#include "build_config.hpp"

namespace ourdin {

cadre::UpdaterSettings updater_settings() {
  cadre::UpdaterSettings settings;
  settings.identifier = std::string(build::identifier);
  settings.policy_name = "Ourdin";
  settings.manifest_url = std::string(build::update_url);
  for (const build::UpdateKeyText& key : build::update_keys) {
    // The build checked their form; a key that still does not read is left out.
    if (std::optional<cadre::update::PublicPoint> point = cadre::update::parse_public_point(key.point_hex)) {
      settings.keys.push_back({std::string(key.id), *point});
    }
  }
  settings.running = cadre::parse_semver(build::version).value_or(cadre::SemVer{});
  settings.allow_loopback_http = build::update_allow_loopback_http;
  if (build::update_allow_loopback_http) {
    // Test builds check at once and at every start.
    settings.first_check_delay = std::chrono::seconds(1);
    settings.check_interval = std::chrono::seconds(0);
  }
  settings.applying = "Mise \xC3\xA0 jour d'Ourdin\xE2\x80\xA6";
  settings.ready = "Une nouvelle version d'Ourdin ({version}) est pr\xC3\xAAte.";
  settings.restart_now = "Red\xC3\xA9marrer maintenant";
  settings.later = "Plus tard";
  return settings;
}

}  // namespace ourdin
