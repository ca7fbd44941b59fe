#include "updates.hpp"

#include "build_config.hpp"

namespace ourdin {

cadre::UpdaterSettings updater_settings() {
  cadre::UpdaterSettings settings;
  settings.identifier = std::string(build::identifier);
  settings.policy_name = "Ourdin";
  // The MSI's marker (shell/windows/installer/ourdin.wxs).
  settings.machine_package_key = "Software\\Ourdin";
  settings.manifest_url = std::string(build::update_url);
  std::vector<cadre::update::PublicKeyText> keys;
  for (const build::UpdateKeyText& key : build::update_keys) keys.push_back({key.id, key.point_hex});
  // The build checked them; a list that still does not read leaves no key,
  // and no key means no updates.
  settings.keys = cadre::update::read_public_keys(keys).value_or(std::vector<cadre::update::PublicKey>{});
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
