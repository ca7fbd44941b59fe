// Ourdin's entry point: builds the application context, then the window
// shell's application with `setup_hook`, and runs it.
#include <cstddef>

#include "cadre/app.hpp"
#include "cadre/fatal.hpp"
#include "cadre/paths.hpp"
#include "cadre/thread.hpp"
#include "cadre/window.hpp"
#include "build_config.hpp"
#include "config.hpp"
#include "cadre/crash_capture.hpp"
#include "context.hpp"
#include "crash_reports.hpp"
#include "download.hpp"
#include "navigation.hpp"
#include "questions.hpp"
#include "updates.hpp"
#include "web_platform.hpp"
#include "window_texts.hpp"

namespace ourdin {
namespace {

constexpr std::size_t context_thread_stack = 8 * 1024 * 1024;

cadre::Result<void> setup_hook(cadre::App& app) {
  choose_engine_crash_reports();
  // Looked up once; without it, names are claimed in the folder the web
  // view proposes.
  download_handler downloads(cadre::downloads_dir());

  cadre::Result<void> built = cadre::WindowBuilder(app, std::string(main_window_label), "index.html")
      .title(std::string(product_name))
      .inner_size(1280, 800)
      .min_inner_size(900, 600)
      .center()
      .background_color(launcher_background)
      .disable_drag_drop_handler()
      .devtools(developer_tools)
      .user_agent_suffix(user_agent_product())
      .stopped_page(stopped_page())
      .permission_prompts(permission_texts())
      .on_navigation(navigation_handler)
      .on_new_window(new_window_handler)
      .on_download(std::move(downloads))
      .download_notices(download_notice_texts())
      .questions(window_questions())
      .build();
#ifdef _WIN32
  if (built) cadre::start_update_checks(app, std::string(main_window_label), updater_settings());
#endif
  // After the window's web view: on Linux the engine's own signal handlers
  // are in place by then, and the crash handler chains with them.
  if (built) start_crash_reports(app);
  return built;
}

cadre::Context build_context_on_its_thread() {
  std::optional<cadre::Context> context;
  cadre::Result<void> started =
      cadre::run_on_thread(context_thread_stack, [&context] { context = build_context(); });
  if (!started) cadre::fatal("unable to create thread with 8MiB stack", started.error().message);
  return std::move(*context);
}

}  // namespace
}  // namespace ourdin

// Command-line arguments are ignored (but the update helper's and the crash
// watcher's, Windows).
#ifdef _WIN32
int wmain() {  // the wide entry point that -municode links
#else
int main() {
#endif
#ifdef _WIN32
  // The crash watcher, a copy of the program that waits on it, is nothing
  // else.
  cadre::run_crash_watcher_if_asked();
  // Before any window: a copy of the program running a setup does only
  // that, and a setup downloaded earlier is run now, the program ending so
  // that it can be replaced. Neither ever stops the program from starting.
  const cadre::UpdaterSettings updates = ourdin::updater_settings();
  cadre::run_update_helper_if_asked(updates);
  if (cadre::apply_waiting_update(updates)) return 0;
#endif
  cadre::AppBuilder builder;
  builder.setup(ourdin::setup_hook).app_user_model_id(std::string(ourdin::build::identifier));
  builder.web_storage(ourdin::web_storage()).spelling_languages(ourdin::spelling_languages());
  if constexpr (!ourdin::build::test_certificate.empty()) {
    builder.allow_test_certificate(std::string(ourdin::build::app_host),
                                   std::string(ourdin::build::test_certificate));
  }
  cadre::Context context = ourdin::build_context_on_its_thread();
  cadre::Result<cadre::App> app = builder.build(std::move(context));
  if (!app) cadre::fatal("Ourdin n'a pas pu d\xC3\xA9marrer", app.error().message);
  cadre::run(std::move(app).value());
}
