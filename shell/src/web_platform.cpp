/*
 * Supplies the permission texts, storage settings and spelling languages that main.cpp hands to
 * the window and application builders, with the storage origin taken from the build's app_url.
 */
#include "web_platform.hpp"

#include "build_config.hpp"
#include "cadre/site_origin.hpp"

namespace ourdin {

// The request texts have no subject: each reads correctly only after the name of whoever asks.
cadre::PermissionTexts permission_texts() {
  return {
      .notifications = "souhaite afficher des notifications",
      .clipboard_read = "souhaite lire le presse-papiers",
      .geolocation = "souhaite conna\xC3\xAEtre votre position",
      .camera = "souhaite utiliser votre cam\xC3\xA9ra",
      .microphone = "souhaite utiliser votre micro",
      .camera_and_microphone = "souhaite utiliser votre cam\xC3\xA9ra et votre micro",
      .allow = "Autoriser",
      .deny = "Refuser",
      .close = "Fermer",
  };
}

cadre::WebStorage web_storage() {
  cadre::WebStorage storage;
  storage.origin_quota_ratio = 0.5;
  storage.storage_api = true;
  // When no origin can be read from app_url the list gains nothing, and the quota and storage API
  // settings still apply.
  if (auto origin = cadre::site_origin_of(build::app_url)) storage.persistent_origins.push_back(cadre::to_string(*origin));
  return storage;
}

std::vector<std::string> spelling_languages() { return {"fr_FR"}; }

}  // namespace ourdin
