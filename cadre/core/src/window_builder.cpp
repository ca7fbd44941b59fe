/*
 * Gathers the options for a window through chained calls. The constructor and the setters store
 * their arguments in `options_`, and each setter returns the same builder, so calls may come in
 * any order and a repeated call replaces the earlier value. Nothing is checked or converted at
 * this stage, and sizes stay in the units the caller gave.
 */
#include "cadre/window.hpp"

namespace cadre {

// Only a reference to `app` is held, so the App has to outlive the builder.
WindowBuilder::WindowBuilder(App& app, std::string label, std::string first_page) : app_(app) {
  options_.label = std::move(label);
  options_.first_page = std::move(first_page);
}

WindowBuilder& WindowBuilder::title(std::string title) {
  options_.title = std::move(title);
  return *this;
}
WindowBuilder& WindowBuilder::inner_size(double width, double height) {
  options_.inner_size = {width, height};
  return *this;
}
WindowBuilder& WindowBuilder::min_inner_size(double width, double height) {
  options_.min_inner_size = LogicalSize{width, height};
  return *this;
}
WindowBuilder& WindowBuilder::center() {
  // A one-way switch: no setter here puts it back to false.
  options_.center = true;
  return *this;
}
WindowBuilder& WindowBuilder::background_color(Rgb color) {
  options_.background = color;
  return *this;
}
WindowBuilder& WindowBuilder::disable_drag_drop_handler() {
  options_.drag_drop_handler = false;
  return *this;
}
WindowBuilder& WindowBuilder::stopped_page(StoppedPage page) {
  options_.stopped_page = std::move(page);
  return *this;
}
WindowBuilder& WindowBuilder::permission_prompts(PermissionTexts texts) {
  options_.permission_texts = std::move(texts);
  return *this;
}
WindowBuilder& WindowBuilder::on_navigation(NavigationHook hook) {
  options_.navigation = std::move(hook);
  return *this;
}
WindowBuilder& WindowBuilder::on_new_window(NewWindowHook hook) {
  options_.new_window = std::move(hook);
  return *this;
}
WindowBuilder& WindowBuilder::on_download(DownloadHook hook) {
  options_.download = std::move(hook);
  return *this;
}
WindowBuilder& WindowBuilder::download_notices(DownloadNoticeTexts texts) {
  options_.download_notices = std::move(texts);
  return *this;
}
WindowBuilder& WindowBuilder::questions(WindowQuestions questions) {
  options_.questions = std::move(questions);
  return *this;
}

}  // namespace cadre
