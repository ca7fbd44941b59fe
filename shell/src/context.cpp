#include "context.hpp"

#include "cadre/icon.hpp"
#include "config.hpp"

// Generated from the launcher folder and the icon folder.
const cadre::EmbeddedFiles& ourdin_assets();
const cadre::EmbeddedFiles& ourdin_icon_files();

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
  return context;
}

}  // namespace ourdin
