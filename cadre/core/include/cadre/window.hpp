#pragma once
// A window holding one web view, built by a builder, with the web view's
// navigation, new-window and download hooks.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "cadre/app.hpp"
#include "cadre/download_notices.hpp"
#include "cadre/permissions.hpp"
#include "cadre/questions.hpp"
#include "cadre/result.hpp"
#include "cadre/url.hpp"

namespace cadre {

struct LogicalSize {
  double width = 0;
  double height = 0;
};
struct LogicalPosition {
  double x = 0;
  double y = 0;
};

// An opaque colour, 8 bits a channel.
struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

// What the window shows when its page keeps failing and it has stopped
// reloading it: a title, a message and one button that starts over from the
// first page, in the application's language and colours.
struct StoppedPage {
  std::string language = "en";
  std::string title = "The page stopped working";
  std::string message = "The page stopped working several times in a row.";
  std::string restart = "Reload";
  Rgb background{0xff, 0xff, 0xff};
  Rgb text{0x20, 0x20, 0x20};
  Rgb accent{0x1a, 0x5f, 0xb4};  // the button's colour; its label is white
};

struct NewWindowFeatures {
  std::optional<LogicalSize> size;
  std::optional<LogicalPosition> position;
};

enum class NewWindowResponse { allow, deny };

struct DownloadRequested {
  Url url;
  // On entry the path the web view proposes (possibly only a file name); the
  // hook may replace it.
  std::filesystem::path destination;
  // Set by a hook that claimed the destination with an empty file of its
  // own: the web view may write over that file (and only then over anything).
  bool placeholder = false;
};
struct DownloadFinished {
  Url url;
  std::optional<std::filesystem::path> path;
  bool success = false;
};
using DownloadEvent = std::variant<DownloadRequested, DownloadFinished>;

class Webview;  // opaque handle to the web view that raised an event

// true lets the navigation proceed; false cancels it.
using NavigationHook = std::function<bool(const Url&)>;
using NewWindowHook = std::function<NewWindowResponse(const Url&, NewWindowFeatures)>;
// On a requested download: true lets it go on to the (possibly replaced)
// destination, false cancels it. The return value of a finished event is
// ignored.
using DownloadHook = std::function<bool(Webview&, DownloadEvent&)>;

class WindowBuilder {
 public:
  // `first_page` is an address inside the embedded files, e.g. "index.html".
  WindowBuilder(App& app, std::string label, std::string first_page);

  WindowBuilder& title(std::string title);
  WindowBuilder& inner_size(double width, double height);
  WindowBuilder& min_inner_size(double width, double height);
  WindowBuilder& center();
  // What the window shows from the moment it maps until its first page
  // paints, in place of the theme's background: the first page's own
  // background colour avoids a flash of another colour at every start.
  WindowBuilder& background_color(Rgb color);
  // Leaves dropped files to the page as ordinary HTML drag-and-drop events.
  WindowBuilder& disable_drag_drop_handler();
  // The texts and colours of the page shown once the window stops reloading
  // a failing page (see cadre/stopped_page.hpp); English and plain by default.
  WindowBuilder& stopped_page(StoppedPage page);
  // Pages' permission requests (notifications, clipboard, position, camera,
  // microphone) are asked in the window with these texts and remembered in
  // the profile, where the backend has no prompt of its own; without this
  // such requests are left to the web view's default.
  WindowBuilder& permission_prompts(PermissionTexts texts);
  WindowBuilder& on_navigation(NavigationHook hook);
  WindowBuilder& on_new_window(NewWindowHook hook);
  WindowBuilder& on_download(DownloadHook hook);
  // Tells the user, through the desktop's notifications, when a download
  // the download hook let go on has finished or failed (grouped when they
  // come in bursts); nothing is shown where the desktop has no notification
  // service. Off unless asked for.
  WindowBuilder& download_notices(DownloadNoticeTexts texts);
  // The texts of the questions the window puts to its user (closing with a
  // page that asks to stay or a download running, a page that has stopped
  // answering).
  WindowBuilder& questions(WindowQuestions questions);

  // Creates and shows the window; the shell owns it from then on.
  Result<void> build();

  struct Options {
    std::string label;
    std::string first_page;
    std::string title;
    LogicalSize inner_size{800, 600};
    std::optional<LogicalSize> min_inner_size;
    bool center = false;
    std::optional<Rgb> background;
    bool drag_drop_handler = true;
    StoppedPage stopped_page;
    std::optional<PermissionTexts> permission_texts;
    NavigationHook navigation;
    NewWindowHook new_window;
    DownloadHook download;
    std::optional<DownloadNoticeTexts> download_notices;
    WindowQuestions questions;
  };

 private:
  App& app_;
  Options options_;
};

}  // namespace cadre
