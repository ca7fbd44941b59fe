// The WebView2 web view of a window, its lifecycle: creation, its settings,
// re-creation when the runtime's browser process has gone, and its end.
// What its notifications do is in webview_events.cpp.
#include "webview_host.hpp"

#include <windows.h>

#include <utility>

#include "cadre/fatal.hpp"
#include "cadre/paths.hpp"
#include "dpi.hpp"
#include "failure_box.hpp"
#include "timer.hpp"
#include "webview2_start.hpp"
#include "webview_creation.hpp"
#include "webview_host_state.hpp"
#include "webview_setup.hpp"
#include "wide.hpp"

namespace cadre::win32 {
namespace {

using State = WebviewHost::State;

void fit(State& state) {
  RECT client{};
  ::GetClientRect(state.window, &client);
  state.controller->put_Bounds(client);
}

// Lets go of a web view whose browser process has gone: its handlers, the
// page bridge, the controller. Downloads under way are lost with it, and
// the download hook hears so; new-window requests still waiting get no
// window.
void detach(State& state) {
  while (!state.queued.empty()) {
    auto work = std::move(state.queued.front());
    state.queued.pop_front();
    work(true);
  }
  end_running_downloads(state, true);
  for (auto& remove : state.unsubscribe) remove(state.webview.get());
  state.unsubscribe.clear();
  // A close or a busy-page question under way concerned the page that went.
  state.leave_question.reset();
  state.held_dialog.reset();
  state.held_deferral.reset();
  state.busy.reset();
  state.closing.reset();
  state.endpoint.reset();
  state.bridge_window.reset();
  if (state.controller) state.controller->Close();
  state.webview.reset();
  state.controller.reset();
  state.environment.reset();
}

// The page to come back to: the one the navigation events last reported
// (never asked of the view: it is Closed with its browser process).
std::string address_to_come_back_to(const State& state) {
  const std::string& address = state.shown_address;
  if (address.empty() || address == "about:blank" || address == stopped_page_address()) return state.first_page;
  return address;
}

// The environment, the controller and everything attached to them again,
// on `address`.
void create_again(const std::shared_ptr<State>& shared, const std::string& address) {
  State& state = *shared;
  std::weak_ptr<State> weak = shared;
  // The runtime may have been updated meanwhile, its old version removed.
  std::optional<Webview2Runtime> found = find_webview2_runtime_here();
  if (!found) {
    show_missing_webview2_runtime_dialog();
    web_view_lost(state, webview2_runtime_gone);
  }
  state.runtime = *found;
  create_webview(state.runtime, state.data_folder, state.window, [weak, address](Result<CreatedWebview> created) {
    std::shared_ptr<State> alive = weak.lock();
    if (!alive || alive->closed) {
      if (created) created.value().controller->Close();
      return;
    }
    if (!created) {
      if (created.error().message == webview2_runtime_gone) web_view_lost(*alive, webview2_runtime_gone);
      web_view_lost(*alive, "the WebView2 browser process ended, and " + created.error().message);
    }
    alive->environment = created.value().environment;
    alive->controller = created.value().controller;
    HRESULT hr = alive->controller->get_CoreWebView2(alive->webview.put());
    if (FAILED(hr) || !alive->webview) {
      web_view_lost(*alive, "the WebView2 web view could not be created again (HRESULT " +
                                hresult_text(FAILED(hr) ? hr : E_NOINTERFACE) + ")");
    }
    // The new view gets the window's settings; no element of it is fullscreen.
    apply_webview_settings(alive->controller.get(), alive->webview.get(), alive->options,
                           scale_for_dpi(window_dpi(alive->window)));
    alive->fullscreen.leave(alive->window);
    fit(*alive);
    alive->controller->put_IsVisible(TRUE);
    if (::GetForegroundWindow() == alive->window) {
      alive->controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
    }
    if (Result<void> attached = attach_webview(alive, address); !attached) {
      web_view_lost(*alive, attached.error().message);
    }
  });
}

}  // namespace

// The web view is gone for good: the user is told why (unless the
// missing-runtime dialog has said it already), then the program ends.
[[noreturn]] void web_view_lost(const State& state, const std::string& cause) {
  if (cause != webview2_runtime_gone) {
    show_failure_box(state.window, state.options.questions.failure_title, state.options.questions.web_view_failed,
                     cause);
  }
  fatal("The web view stopped", cause);
}

void browser_process_gone(const std::shared_ptr<State>& shared) {
  State& state = *shared;
  const std::string address = address_to_come_back_to(state);
  detach(state);
  if (!state.session_ending) {
    std::fprintf(stderr, "cadre: the WebView2 browser process ended; creating the web view again\n");
    create_again(shared, address);
    return;
  }
  // The user's session is ending: a log-off ends the runtime's processes
  // even while it is held up (feedback reports #3700, #3620), and would end
  // a new one too. The window says where its page was that the page must be
  // reloaded, and it is once the session goes on (WM_ENDSESSION with FALSE).
  std::fprintf(stderr, "cadre: the WebView2 browser process ended while the session was ending\n");
  state.reload_when_session_goes_on = true;
  state.notice = PageNotice::show(state.window, state.options.questions.page_lost_at_session_end);
}

WebviewHost::WebviewHost(std::shared_ptr<State> state) : state_(std::move(state)) {}
WebviewHost::~WebviewHost() { close(); }

Result<std::unique_ptr<WebviewHost>> WebviewHost::create(App::Impl& app, HWND window,
                                                          const WindowBuilder::Options& options,
                                                          const Webview2Runtime& runtime) {
  std::filesystem::path data_folder = app_local_data_dir(app.context.config.identifier).value_or(std::filesystem::path());
  auto outcome = std::make_shared<std::optional<Result<CreatedWebview>>>();
  create_webview(runtime, data_folder, window, [outcome](Result<CreatedWebview> created) { *outcome = std::move(created); });

  // Creation completes through the message loop.
  while (!*outcome) {
    MSG message{};
    BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      ::PostQuitMessage(static_cast<int>(message.wParam));  // for the outer loop
      // A controller that arrives after this is closed unseen.
      return Error{"the WebView2 controller could not be created (HRESULT " + hresult_text(E_ABORT) + ")"};
    }
    if (got == -1) {
      return Error{"the WebView2 controller could not be created (HRESULT " +
                   hresult_text(HRESULT_FROM_WIN32(::GetLastError())) + ")"};
    }
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  if (!**outcome) {
    const std::string cause = (*outcome)->error().message;
    if (cause != webview2_runtime_gone) {
      show_failure_box(window, options.questions.failure_title, options.questions.web_view_failed, cause);
    }
    return (*outcome)->error();
  }
  CreatedWebview created = std::move(**outcome).value();

  auto state = std::make_shared<State>();
  state->self = state;
  state->options = options;
  state->runtime = runtime;
  state->data_folder = data_folder;
  state->stopped_page = stopped_page_html(options.stopped_page, std::string(embedded_origin) + "/" + options.first_page);
  if (options.download_notices) state->notifier = DownloadNotifier::create(window, *options.download_notices);
  state->app = &app;
  state->window = window;
  state->first_page = std::string(embedded_origin) + "/" + options.first_page;
  state->navigation = options.navigation;
  state->new_window = options.new_window;
  state->download = options.download;
  state->environment = created.environment;
  state->controller = created.controller;
  HRESULT hr = state->controller->get_CoreWebView2(state->webview.put());
  if (FAILED(hr) || !state->webview) {
    state->controller->Close();
    Error error{"the WebView2 web view could not be created (HRESULT " + hresult_text(FAILED(hr) ? hr : E_NOINTERFACE) + ")"};
    show_failure_box(window, options.questions.failure_title, options.questions.web_view_failed, error.message);
    return error;
  }
  if (std::optional<std::string> missing = missing_webview2_interface(state->controller.get(), state->webview.get(), options)) {
    state->controller->Close();
    // Too old a runtime is as good as none: the user is told to update it.
    show_outdated_webview2_runtime_dialog();
    return Error{"the WebView2 Runtime is too old: it lacks " + *missing + " and must be updated"};
  }
  apply_webview_settings(state->controller.get(), state->webview.get(), options, scale_for_dpi(window_dpi(window)));
  auto host = std::unique_ptr<WebviewHost>(new WebviewHost(state));
  host->fit_client_area();
  state->controller->put_IsVisible(TRUE);
  // The window was shown, and activated, before the controller existed.
  if (::GetForegroundWindow() == window) state->controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
  if (Result<void> attached = attach_webview(state, state->first_page); !attached) return attached.error();
  return host;
}

void WebviewHost::fit_client_area() {
  if (state_->notice) state_->notice->fit();
  if (state_->closed || !state_->controller) return;
  RECT client{};
  ::GetClientRect(state_->window, &client);
  state_->controller->put_Bounds(client);
}

void WebviewHost::window_sized(bool minimised) {
  if (state_->notice && !minimised) state_->notice->fit();
  if (state_->closed || !state_->controller) return;
  if (minimised) {
    if (!state_->hidden_while_minimised) state_->controller->put_IsVisible(FALSE);
    state_->hidden_while_minimised = true;
    return;
  }
  fit_client_area();
  if (state_->hidden_while_minimised) {
    state_->hidden_while_minimised = false;
    state_->controller->put_IsVisible(TRUE);
  }
}

void WebviewHost::scale_changed(double scale) {
  if (!state_->closed && state_->controller) set_rasterization_scale(state_->controller.get(), scale);
}

void WebviewHost::window_moved() {
  if (!state_->closed && state_->controller) state_->controller->NotifyParentWindowPositionChanged();
}

void WebviewHost::take_focus() {
  if (!state_->closed && state_->controller) state_->controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
}

void WebviewHost::run_queued_work() {
  while (!state_->queued.empty()) {
    auto work = std::move(state_->queued.front());
    state_->queued.pop_front();
    work(state_->closed);
  }
}

void WebviewHost::request_close() {
  if (state_->closed || !state_->closing) {
    ::DestroyWindow(state_->window);
    return;
  }
  state_->closing->close_requested();
}

bool WebviewHost::session_may_end(bool forced) {
  state_->session_ending = true;
  if (forced || state_->closed || !state_->closing) return true;
  return state_->closing->session_may_end();
}

void WebviewHost::session_goes_on() {
  state_->session_ending = false;
  if (state_->closed) return;
  if (state_->reload_when_session_goes_on) {
    state_->reload_when_session_goes_on = false;
    state_->notice.reset();
    create_again(state_, address_to_come_back_to(*state_));
    return;
  }
  if (state_->closing) state_->closing->session_goes_on();
}

void WebviewHost::close() {
  if (state_->closed) return;
  state_->closed = true;
  state_->notice.reset();
  answer_page(*state_, false);
  state_->busy.reset();
  state_->closing.reset();
  run_queued_work();  // requests still waiting get no window
  // Downloads still running go with the window.
  end_running_downloads(*state_, false);
  for (auto& remove : state_->unsubscribe) remove(state_->webview.get());
  state_->unsubscribe.clear();
  state_->endpoint.reset();
  state_->bridge_window.reset();
  if (state_->controller) state_->controller->Close();
  state_->webview.reset();
  state_->controller.reset();
  state_->environment.reset();
}

}  // namespace cadre::win32
