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

}  // namespace cadre
