#pragma once
// A window's close as the user asks for it (close box, Alt+F4, the window
// manager, the end of the session): a running download and the page's
// `beforeunload` are asked first, as `cadre::CloseFlow` decides. Downloads
// still running when the window goes are cancelled first, so that nothing
// they claimed or half wrote stays behind.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>

#include "cadre/questions.hpp"

namespace cadre::gtk {

// Takes over the close of `window`, whose web view is `view`.
void install_close_flow(GtkWindow* window, WebKitWebView* view, const WindowQuestions& questions);

// Asks `window` to close as its close box does; a window without the flow
// is destroyed.
void request_close(GtkWindow* window);

// True while a close of `window` is under way: a question is up, the page
// is being asked, or the window is ending.
bool close_under_way(GtkWindow* window);

// Ends `window` without asking anyone: a question that is up goes, the
// page is left, and the running downloads are cancelled (their hook hears
// of each as failed) before the window goes.
void end_now(GtkWindow* window);

// Whether `window` may end with the session without its user deciding:
// no download runs, no close is under way, and the page's `beforeunload`
// has no objection. Nothing closes and nothing is shown to ask it. `answer`
// gets nothing when the window may end, and otherwise the reason to give
// the session manager; it may be called before this returns.
void ask_whether_window_may_end(GtkWindow* window, std::function<void(std::optional<std::string>)> answer);

// Counts `download` of `view`'s window as running until it ends; a close
// that goes ahead cancels it first.
void track_download(WebKitWebView* view, WebKitDownload* download);

}  // namespace cadre::gtk
