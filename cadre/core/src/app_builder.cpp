#include "cadre/app.hpp"

namespace cadre {

AppBuilder& AppBuilder::setup(SetupHook hook) {
  setup_hook_ = std::move(hook);
  return *this;
}

}  // namespace cadre
