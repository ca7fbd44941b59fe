#include "context.hpp"

#include "build_config.hpp"
#include "cadre/icon.hpp"
#include "config.hpp"

// Generated from the launcher folder, the icon folder and the capability file.
const cadre::EmbeddedFiles& ourdin_assets();
const cadre::EmbeddedFiles& ourdin_icon_files();
cadre::AccessTable ourdin_access_table();

namespace ourdin {

cadre::Context build_context() {
  cadre::Context context;
  context.config = make_config();
  context.package = make_package_info();
  context.assets = ourdin_assets();
  if (auto ico = ourdin_icon_files().lookup("/icon.ico")) {
    context.icon_pngs = cadre::png_images_from_ico(*ico);
  }
  context.default_window_icon = cadre::load_default_window_icon();
  context.access = ourdin_access_table();
  // The launcher's probe and hand-over both go there, first thing.
  context.preconnect_origins = {std::string(build::app_origin)};
  return context;
}

}  // namespace ourdin
