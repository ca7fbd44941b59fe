/*
 * Each setter moves its argument into the builder, overwriting what an earlier call stored, and
 * returns the same builder so that calls chain.
 */
#include "cadre/app.hpp"

namespace cadre {

AppBuilder& AppBuilder::setup(SetupHook hook) {
  setup_hook_ = std::move(hook);
  return *this;
}

AppBuilder& AppBuilder::web_storage(WebStorage storage) {
  web_storage_ = std::move(storage);
  return *this;
}

// A second call replaces the whole list; nothing is appended.
AppBuilder& AppBuilder::spelling_languages(std::vector<std::string> languages) {
  spelling_languages_ = std::move(languages);
  return *this;
}

AppBuilder& AppBuilder::app_user_model_id(std::string id) {
  app_user_model_id_ = std::move(id);
  return *this;
}

// Host and file change together, so only the last pair given remains.
AppBuilder& AppBuilder::allow_test_certificate(std::string host, std::string pem_file) {
  test_certificate_host_ = std::move(host);
  test_certificate_file_ = std::move(pem_file);
  return *this;
}

}  // namespace cadre
