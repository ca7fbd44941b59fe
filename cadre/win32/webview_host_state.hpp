#pragma once
// What the host of a window's web view keeps, shared by its lifecycle
// (webview_host.cpp: creation, re-creation after the browser process has
// gone, the end) and its event adapters (webview_events.cpp: the embedded
// files, navigation, new windows, downloads, the page bridge, process
// failures, closing and busy pages).
#include <windows.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bridge_window.hpp"
#include "busy_page.hpp"
#include "cadre/creation_retry.hpp"
#include "cadre/download_progress.hpp"
#include "cadre/recovery.hpp"
#include "cadre/stopped_page.hpp"
#include "com.hpp"
#include "download_notifier.hpp"
#include "fullscreen.hpp"
#include "page_notice.hpp"
#include "page_close.hpp"
#include "question_window.hpp"
#include "webview2.hpp"
#include "webview_host.hpp"

namespace cadre::win32 {

struct WebviewHost::State {
  App::Impl* app = nullptr;
  HWND window = nullptr;
  std::string first_page;  // the full address
  NavigationHook navigation;
  NewWindowHook new_window;
  DownloadHook download;
  ComPtr<ICoreWebView2Environment> environment;
  ComPtr<ICoreWebView2Controller> controller;
  ComPtr<ICoreWebView2> webview;
  std::vector<std::function<void(ICoreWebView2*)>> unsubscribe;
  // Downloads under way, each with its state handler's token, its address
  // and the destination it was given.
  struct Download {
    ComPtr<ICoreWebView2DownloadOperation> operation;
    EventRegistrationToken token{};
    Url url;
    std::filesystem::path destination;
    DownloadProgress progress{DownloadProgress::Clock::now()};
  };
  std::map<ICoreWebView2DownloadOperation*, Download> downloads;
  // New-window answers, given after the notification has returned.
  std::deque<std::function<void(bool closing)>> queued;
  RenderRecovery recovery;
  // The user's close, and a page that has stopped answering.
  std::unique_ptr<PageClose> closing;
  std::unique_ptr<BusyPage> busy;
  // The page's `beforeunload` question while the user answers it.
  ComPtr<ICoreWebView2ScriptDialogOpeningEventArgs> held_dialog;
  ComPtr<ICoreWebView2Deferral> held_deferral;
  // The question for a `beforeunload` outside a close (a reload, a link, a
  // dropped file), while the user answers it.
  std::unique_ptr<QuestionWindow> leave_question;
  // The address of the document shown, as the navigation events reported
  // it: after the browser process has gone the view can no longer tell.
  std::string shown_address;
  // The page bridge; the endpoint goes first.
  std::unique_ptr<Win32BridgeWindow> bridge_window;
  std::unique_ptr<bridge::Endpoint> endpoint;
  // A page's element in fullscreen takes the whole monitor.
  FullscreenFrame fullscreen;
  bool hidden_while_minimised = false;
  bool closed = false;
  // From WM_QUERYENDSESSION until WM_ENDSESSION: the runtime's browser
  // processes may be ended meanwhile, even when the session is held up
  // (feedback reports #3700, #3620), and a web view created then would go
  // the same way. Its page is created again only once the session goes on;
  // until then the window says so where the page was.
  bool session_ending = false;
  bool reload_when_session_goes_on = false;
  std::unique_ptr<PageNotice> notice;
  // What it takes to create the web view again when the runtime's browser
  // process has gone.
  std::weak_ptr<State> self;
  WindowBuilder::Options options;
  Webview2Runtime runtime;
  std::filesystem::path data_folder;
  RecreationLimit recreations;
  std::string stopped_page;  // the document shown when recovery stops
  bool stopped_page_shown = false;
  std::unique_ptr<DownloadNotifier> notifier;  // none unless the builder asked for notices
};

inline std::string hresult_text(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
  return text;
}

inline std::string stopped_page_address() {
  return std::string(embedded_origin) + std::string(stopped_page_path);
}

// webview_events.cpp: attaches the handlers, the page bridge and the close
// to a new web view, then opens `address`.
Result<void> attach_webview(const std::shared_ptr<WebviewHost::State>& shared, const std::string& address);
// The page's held `beforeunload` question gets its answer.
void answer_page(WebviewHost::State& state, bool leave);
// Settles the downloads that ended, cancels the others (`notify`: with a
// notice each).
void end_running_downloads(WebviewHost::State& state, bool notify);

// webview_host.cpp: the web view again, after its browser process has gone
// (later, when the user's session is ending).
void browser_process_gone(const std::shared_ptr<WebviewHost::State>& shared);
// The web view is gone for good: the user is told why, then the program ends.
[[noreturn]] void web_view_lost(const WebviewHost::State& state, const std::string& cause);

}  // namespace cadre::win32
