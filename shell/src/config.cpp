#include "config.hpp"

#include <cstdlib>

#include "build_config.hpp"
#include "cadre/fatal.hpp"

namespace ourdin {
namespace {

// The version is a constant of the build; parsing it once at start cannot
// fail unless the build itself is broken.
cadre::SemVer parsed_version() {
  static const cadre::SemVer version = [] {
    auto parsed = cadre::parse_semver(build::version);
    if (!parsed) cadre::fatal("invalid version in the build configuration", build::version);
    return *parsed;
  }();
  return version;
}

}  // namespace

std::string user_agent_product() { return std::string(product_name) + "/" + std::string(build::version); }

cadre::Config make_config() {
  return cadre::Config{
      .product_name = std::string(product_name),
      .version = parsed_version(),
      .identifier = std::string(build::identifier),
      .bundle_type = std::string(build::bundle_type),
  };
}

cadre::PackageInfo make_package_info() {
  return cadre::PackageInfo{
      .name = std::string(product_name),
      .version = parsed_version(),
      .authors = "Ourdin",
      .description = "Ourdin : conception de v\xC3\xAAtements (IA, patronage, simulation 3D)",
      .package_name = "ourdin",
  };
}

}  // namespace ourdin
