// The web view's event adapters: what the runtime's notifications become
// for the window and its hooks.
#include <windows.h>
#include <shlwapi.h>

#include <utility>

#include "cadre/bridge/scripts.hpp"
#include "cadre/crash_capture.hpp"
#include "cadre/serve.hpp"
#include "cadre/site_origin.hpp"
#include "prompt_dialog.hpp"
#include "timer.hpp"
#include "webview_host_state.hpp"
#include "wide.hpp"

namespace cadre::win32 {
namespace {

using State = WebviewHost::State;

// A string the runtime hands out, as UTF-8; nothing when the call fails or
// the text holds an unpaired surrogate.
template <class Getter>
std::optional<std::string> runtime_string(Getter&& get) {
  PWSTR raw = nullptr;
  HRESULT hr = get(&raw);
  CoTaskString owned(raw);
  if (FAILED(hr) || !owned) return std::nullopt;
  return utf16_to_utf8(to_u16(owned.get()));
}

// The address handed to the download hook; one that does not parse is kept
// as its text so the hook still decides the destination.
Url download_url(const std::optional<std::string>& text) {
  if (text) {
    if (std::optional<Url> url = parse_url(*text)) return *url;
    return Url{"", *text, std::nullopt};
  }
  return Url{};
}

template <class Handler, class Function>
ComPtr<Handler> handler(const std::shared_ptr<State>& state, Function function) {
  std::weak_ptr<State> weak = state;
  return make_callback<Handler>([weak, function](auto sender, auto args) -> HRESULT {
    std::shared_ptr<State> alive = weak.lock();
    if (!alive || alive->closed) return S_OK;
    function(*alive, sender, args);
    return S_OK;
  });
}

template <class Handler, class Add, class Remove>
void subscribe(State& state, ComPtr<Handler> handler, Add add, Remove remove) {
  EventRegistrationToken token{};
  if (SUCCEEDED(add(handler.get(), &token))) {
    state.unsubscribe.emplace_back([remove, token](ICoreWebView2*) { remove(token); });
  }
}

// --- embedded files ---------------------------------------------------------

// The runtime has no way to ask a page before closing it: a navigation
// does, running `beforeunload` first (its question comes through
// ScriptDialogOpening, the runtime's own dialogs being off), and starts only
// once the page lets itself be left. The navigation is cancelled then; the
// address is one of the embedded origin answered with 204 No Content, so
// that a runtime that loads it all the same (feedback reports #3321, #4660)
// still keeps the page.
std::string close_probe_address() { return std::string(embedded_origin) + "/.cadre/leave"; }

const wchar_t* status_reason(int status) {
  switch (status) {
    case 200:
      return L"OK";
    case 204:
      return L"No Content";
    default:
      return L"";
  }
}

Response stopped_page_response(const State& state) {
  Response response;
  response.body.assign(state.stopped_page.begin(), state.stopped_page.end());
  response.content_type = "text/html; charset=utf-8";
  response.headers.emplace_back("Cache-Control", "no-store");
  return response;
}

void serve(State& state, ICoreWebView2WebResourceRequestedEventArgs* args) {
  ComPtr<ICoreWebView2WebResourceRequest> request;
  if (FAILED(args->get_Request(request.put())) || !request) return;
  std::optional<std::string> uri = runtime_string([&](PWSTR* out) { return request->get_Uri(out); });
  Response response;
  if (uri == stopped_page_address()) {
    response = stopped_page_response(state);
  } else if (uri == close_probe_address()) {
    // Nothing to show: should the runtime load it despite the cancel, the
    // page stays as it was.
    response.status = 204;
    response.headers.emplace_back("Cache-Control", "no-store");
  } else {
    response = serve_embedded(state.app->context.assets, uri.value_or(""), embedded_origin);
    add_preconnect_links(response, state.app->context.preconnect_origins);
  }
  ComPtr<IStream> body = ComPtr<IStream>::adopt(
      ::SHCreateMemStream(response.body.data(), static_cast<UINT>(response.body.size())));
  std::optional<std::wstring> headers = to_wide(header_block(response));
  ComPtr<ICoreWebView2WebResourceResponse> answer;
  if (!body || !headers ||
      FAILED(state.environment->CreateWebResourceResponse(body.get(), response.status,
                                                          status_reason(response.status), headers->c_str(),
                                                          answer.put()))) {
    return;
  }
  args->put_Response(answer.get());
}

// --- navigation and new windows --------------------------------------------

void navigation_starting(State& state, ICoreWebView2NavigationStartingEventArgs* args) {
  std::optional<std::string> uri = runtime_string([&](PWSTR* out) { return args->get_Uri(out); });
  if (uri && *uri == close_probe_address()) {
    args->put_Cancel(TRUE);
    if (!state.closing || !state.closing->asking_page()) return;
    // The page lets itself be left; it stays on screen until the window goes.
    args->put_Cancel(TRUE);
    state.closing->page_allowed();
    return;
  }
  // The stopped page's button goes to the first page: a fresh start, with
  // every reload available again; any other way out of it is not.
  if (state.stopped_page_shown && uri && *uri != stopped_page_address()) {
    state.stopped_page_shown = false;
    if (*uri == state.first_page) state.recovery.restart();
  }
  if (!state.navigation) return;
  // An address that does not parse goes on without the hook.
  std::optional<Url> url = uri ? parse_url(*uri) : std::nullopt;
  if (url && !state.navigation(*url)) args->put_Cancel(TRUE);
}

NewWindowFeatures features_of(ICoreWebView2NewWindowRequestedEventArgs* args) {
  NewWindowFeatures features;
  ComPtr<ICoreWebView2WindowFeatures> requested;
  if (FAILED(args->get_WindowFeatures(requested.put())) || !requested) return features;
  BOOL has = FALSE;
  UINT32 a = 0, b = 0;
  if (SUCCEEDED(requested->get_HasSize(&has)) && has && SUCCEEDED(requested->get_Width(&a)) &&
      SUCCEEDED(requested->get_Height(&b))) {
    features.size = LogicalSize{static_cast<double>(a), static_cast<double>(b)};
  }
  if (SUCCEEDED(requested->get_HasPosition(&has)) && has && SUCCEEDED(requested->get_Left(&a)) &&
      SUCCEEDED(requested->get_Top(&b))) {
    features.position = LogicalPosition{static_cast<double>(a), static_cast<double>(b)};
  }
  return features;
}

// The hook runs after the notification has returned, while the request
// waits on a deferral; deny marks it handled with no window given.
void new_window_requested(State& state, ICoreWebView2NewWindowRequestedEventArgs* raw_args) {
  auto args = ComPtr<ICoreWebView2NewWindowRequestedEventArgs>::share(raw_args);
  std::optional<std::string> uri = runtime_string([&](PWSTR* out) { return args->get_Uri(out); });
  NewWindowFeatures features = features_of(args.get());
  ComPtr<ICoreWebView2Deferral> deferral;
  args->GetDeferral(deferral.put());
  NewWindowHook hook = state.new_window;
  state.queued.emplace_back([args, deferral, uri, features, hook](bool closing) {
    std::optional<Url> url = uri ? parse_url(*uri) : std::nullopt;
    // Without a hook, for an address that does not parse, or when the
    // window is going, no window opens.
    if (closing || !hook || !url || hook(*url, features) == NewWindowResponse::deny) args->put_Handled(TRUE);
    if (deferral) deferral->Complete();
  });
  ::PostMessageW(state.window, webview_work_message, 0, 0);
}

// --- downloads ---------------------------------------------------------------

// The end of a download, reported or read from its state: the hook and the
// notices hear of it once.
void download_ended(State& state, ICoreWebView2DownloadOperation* operation) {
  COREWEBVIEW2_DOWNLOAD_STATE now = COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS;
  if (FAILED(operation->get_State(&now)) || now == COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS) return;
  auto found = state.downloads.find(operation);
  if (found == state.downloads.end()) return;
  // Moved out first: unregistering may release the handler running now.
  State::Download download = std::move(found->second);
  state.downloads.erase(found);
  download.operation->remove_StateChanged(download.token);

  // Failed or not, the end names the destination it was given, so that the
  // hook releases that name and no other.
  DownloadEvent event =
      DownloadFinished{std::move(download.url), std::move(download.destination), now == COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED};
  Webview webview(state.window);
  state.download(webview, event);
  if (state.notifier) {
    const auto& ended = std::get<DownloadFinished>(event);
    std::filesystem::path target = ended.path.value_or(std::filesystem::path());
    std::string name = utf16_to_utf8(to_u16(target.filename().wstring())).value_or("");
    std::optional<std::filesystem::path> written;
    if (ended.success && !target.empty()) written = target;
    state.notifier->ended(ended.success, std::move(name), std::move(written));
  }
  if (state.closing && state.downloads.empty()) state.closing->download_ended();
}

// StateChanged is not raised for every download (feedback reports #1304,
// #2180, #4435, #4874, #5638): whenever the window needs to know, each
// one's state is read, and those that ended are settled.
void settle_downloads(State& state) {
  std::vector<ComPtr<ICoreWebView2DownloadOperation>> operations;
  for (const auto& [key, download] : state.downloads) operations.push_back(download.operation);
  for (const auto& operation : operations) download_ended(state, operation.get());
}

// Downloads that still hold a close: those in progress whose bytes have
// moved lately.
bool downloads_running(State& state) {
  settle_downloads(state);
  const auto now = DownloadProgress::Clock::now();
  bool running = false;
  for (auto& [key, download] : state.downloads) {
    INT64 bytes = 0;
    if (FAILED(download.operation->get_BytesReceived(&bytes))) bytes = 0;
    // Every download is read, so that each one's progress is up to date.
    if (download.progress.running(bytes, now)) running = true;
  }
  return running;
}

// The runtime proposes a name it already made free, "name (1).ext" beside
// an existing "name.ext" (feedback report #2890); the hook chooses free
// names itself, from the name the file was offered under.
std::filesystem::path offered_name(const std::filesystem::path& proposal) {
  const std::wstring stem = proposal.stem().wstring();
  if (stem.size() < 4 || stem.back() != L')') return proposal;
  const std::size_t open = stem.rfind(L" (");
  if (open == std::wstring::npos || open + 2 >= stem.size() - 1) return proposal;
  for (std::size_t i = open + 2; i + 1 < stem.size(); ++i) {
    if (stem[i] < L'0' || stem[i] > L'9') return proposal;
  }
  std::filesystem::path original = proposal.parent_path() / (stem.substr(0, open) + proposal.extension().wstring());
  std::error_code error;
  return std::filesystem::exists(original, error) ? original : proposal;
}

void download_starting(const std::shared_ptr<State>& shared, ICoreWebView2DownloadStartingEventArgs* args) {
  State& state = *shared;
  ComPtr<ICoreWebView2DownloadOperation> operation;
  if (FAILED(args->get_DownloadOperation(operation.put())) || !operation) return;
  Url url = download_url(runtime_string([&](PWSTR* out) { return operation->get_Uri(out); }));
  PWSTR raw = nullptr;
  HRESULT hr = args->get_ResultFilePath(&raw);
  CoTaskString proposed(raw);
  std::filesystem::path proposal =
      SUCCEEDED(hr) && proposed ? offered_name(std::filesystem::path(proposed.get())) : std::filesystem::path();

  DownloadEvent event = DownloadRequested{url, proposal};
  Webview webview(state.window);
  // The runtime's own download interface never shows, refused or not.
  args->put_Handled(TRUE);
  if (!state.download(webview, event)) {
    // Refused: it never started, so the hook hears no end of it either.
    args->put_Cancel(TRUE);
    return;
  }
  std::filesystem::path destination = std::get<DownloadRequested>(event).destination;
  if (!destination.is_absolute()) destination = proposal.parent_path() / destination;
  // The runtime overwrites a file at this path: the hook's choice of a free
  // name is what keeps the user's files.
  if (FAILED(args->put_ResultFilePath(destination.wstring().c_str()))) {
    // Refused by the runtime: it must not go to a path of the runtime's
    // choosing, and the hook frees the name it had claimed.
    args->put_Cancel(TRUE);
    DownloadEvent refused = DownloadFinished{url, destination, false};
    state.download(webview, refused);
    return;
  }

  std::weak_ptr<State> weak = shared;
  auto changed = make_callback<ICoreWebView2StateChangedEventHandler>(
      [weak](ICoreWebView2DownloadOperation* sender, IUnknown*) -> HRESULT {
        if (std::shared_ptr<State> alive = weak.lock(); alive && sender) download_ended(*alive, sender);
        return S_OK;
      });
  EventRegistrationToken token{};
  if (SUCCEEDED(operation->add_StateChanged(changed.get(), &token))) {
    ICoreWebView2DownloadOperation* key = operation.get();
    state.downloads[key] = {operation, token, url, destination};
  }
}

// --- the page bridge -----------------------------------------------------------
//
// The runtime has no script world of the shell's own: the relay lives in the
// page, top-level documents only (the script is added to frames too and
// returns there at once). What makes a call local is not the relay but the
// sender's address the runtime reports with the message (a page cannot
// forge it) together with the view's address when the message is handled.
// Messages from frames are not raised on the web view at all.

// Messages over the limit are answered here, before they are copied to the
// shell.
constexpr const char* relay_script = R"JS((() => {
  const webview = window.chrome.webview;
  const post = webview.postMessage.bind(webview);
  const limit = @LIMIT@;
  const stringify = JSON.stringify;
  const Custom = CustomEvent;
  const dispatch = window.dispatchEvent.bind(window);
  const answer = (text) => dispatch(new Custom("__cadre_reply", {detail: text}));
  webview.addEventListener("message", (event) => { if (typeof event.data === "string") answer(event.data); });
  window.addEventListener("__cadre_call", (event) => {
    const text = event.detail;
    if (typeof text !== "string") return;
    const cut = text.indexOf("\n");
    const id = Number(text.slice(0, cut));
    if (cut < 1 || !Number.isSafeInteger(id)) return;
    if (text.length - cut - 1 > limit) {
      answer(stringify({id, ok: false, error: "the message is too large (more than " + limit + " characters)"}));
      return;
    }
    post(text);
  });
})();)JS";

std::string page_script() {
  std::string relay = relay_script;
  relay.replace(relay.find("@LIMIT@"), 7, std::to_string(bridge::max_message_size));
  return "if (window === window.top && window.chrome && window.chrome.webview) {\n" +
         std::string(bridge::entry_point_script) + "\n" + relay + "\n}\n";
}

std::string view_address(State& state) {
  return runtime_string([&](PWSTR* out) { return state.webview->get_Source(out); }).value_or("");
}

void web_message_received(State& state, ICoreWebView2WebMessageReceivedEventArgs* args) {
  if (!state.endpoint) return;
  // Anything but text is not the bridge's.
  std::optional<std::string> text = runtime_string([&](PWSTR* out) { return args->TryGetWebMessageAsString(out); });
  if (!text) return;
  const std::string sender = runtime_string([&](PWSTR* out) { return args->get_Source(out); }).value_or("");
  const std::string answer = state.endpoint->receive(*text, sender, view_address(state));
  // The answer goes to the document that asked, or nowhere: a page the view
  // has moved on to meanwhile does not get it.
  if (state.closed || !state.webview || view_address(state) != sender) return;
  if (std::optional<std::wstring> wide = to_wide(answer)) state.webview->PostWebMessageAsString(wide->c_str());
}

Result<void> attach_bridge(const std::shared_ptr<State>& shared, const std::string& label) {
  State& state = *shared;
  std::weak_ptr<State> weak = shared;
  state.bridge_window = std::make_unique<Win32BridgeWindow>(
      state.window,
      [weak](std::string_view text) {
        std::shared_ptr<State> alive = weak.lock();
        if (!alive || alive->closed || !alive->webview) return;
        if (std::optional<std::wstring> wide = to_wide(text)) alive->webview->PostWebMessageAsString(wide->c_str());
      },
      [weak] {
        if (std::shared_ptr<State> alive = weak.lock(); alive && !alive->closed && alive->webview) {
          alive->webview->OpenDevToolsWindow();
        }
      });
  state.endpoint = std::make_unique<bridge::Endpoint>(state.app->hub, bridge::Labels{label, label}, *state.bridge_window);

  const std::wstring script = *to_wide(page_script());
  auto added = make_callback<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
      [](HRESULT, LPCWSTR) -> HRESULT { return S_OK; });
  HRESULT hr = state.webview->AddScriptToExecuteOnDocumentCreated(script.c_str(), added.get());
  if (FAILED(hr)) return Error{"the page bridge could not be installed (HRESULT " + hresult_text(hr) + ")"};

  ComPtr<ICoreWebView2> keep = state.webview;
  subscribe(state,
            handler<ICoreWebView2WebMessageReceivedEventHandler>(
                shared, [](State& s, ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* a) {
                  web_message_received(s, a);
                }),
            [keep](auto* h, auto* t) { return keep->add_WebMessageReceived(h, t); },
            [keep](EventRegistrationToken t) { keep->remove_WebMessageReceived(t); });
  subscribe(state,
            handler<ICoreWebView2ContentLoadingEventHandler>(
                shared, [](State& s, ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*) {
                  if (s.endpoint) s.endpoint->document_changed();
                }),
            [keep](auto* h, auto* t) { return keep->add_ContentLoading(h, t); },
            [keep](EventRegistrationToken t) { keep->remove_ContentLoading(t); });
  return {};
}

// A process of the engine that crashed (not one that ended otherwise, nor a
// busy page) goes into the crash reports, with the engine's own dump.
void record_engine_crash(State& state, ICoreWebView2ProcessFailedEventArgs* args,
                         COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
  if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE) return;
  auto args2 = ComPtr<ICoreWebView2ProcessFailedEventArgs>::share(args).as<ICoreWebView2ProcessFailedEventArgs2>();
  COREWEBVIEW2_PROCESS_FAILED_REASON reason = COREWEBVIEW2_PROCESS_FAILED_REASON_UNEXPECTED;
  if (!args2 || FAILED(args2->get_Reason(&reason)) || reason != COREWEBVIEW2_PROCESS_FAILED_REASON_CRASHED) return;
  std::filesystem::path dumps;
  if (auto environment11 = state.environment.as<ICoreWebView2Environment11>()) {
    std::optional<std::string> folder =
        runtime_string([&](PWSTR* out) { return environment11->get_FailureReportFolderPath(out); });
    if (std::optional<std::wstring> wide_folder = folder ? to_wide(*folder) : std::nullopt) dumps = *wide_folder;
  }
  const bool view_gone = kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED;
  record_web_process_end("crashed", view_gone ? std::string() : view_address(state), dumps);
}

void process_failed(State& state, ICoreWebView2ProcessFailedEventArgs* args) {
  COREWEBVIEW2_PROCESS_FAILED_KIND kind = COREWEBVIEW2_PROCESS_FAILED_KIND_UNKNOWN_PROCESS_EXITED;
  if (FAILED(args->get_ProcessFailedKind(&kind))) return;
  record_engine_crash(state, args, kind);
  switch (kind) {
    case COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED:
      // Every web view of the environment is gone with it: the runtime's
      // documentation asks the host to create them again. When that keeps
      // happening, something is wrong that another try will not mend.
      // It is done once this notification has returned, since it closes
      // the controller that raised it.
      if (state.recreations.allow(RecreationLimit::Clock::now())) {
        run_after(std::chrono::milliseconds(0), [weak = state.self] {
          if (std::shared_ptr<State> alive = weak.lock(); alive && !alive->closed) browser_process_gone(alive);
        });
        break;
      }
      web_view_lost(state, "the WebView2 browser process ended");
    case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE:
      // The runtime repeats this while the page is busy; a long computation
      // is no crash, and its work is the user's: they are asked, after a
      // while, before anything is reloaded.
      if (state.busy) state.busy->stopped_answering();
      break;
    case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED:
      if (state.busy) state.busy->page_gone();
      switch (state.recovery.on_render_process_gone(RenderRecovery::Clock::now())) {
        case RecoveryAction::reload:
          state.webview->Reload();
          break;
        case RecoveryAction::show_first_page:
          if (std::optional<std::wstring> first = to_wide(state.first_page)) state.webview->Navigate(first->c_str());
          break;
        case RecoveryAction::give_up:
          state.stopped_page_shown = true;
          if (std::optional<std::wstring> stopped = to_wide(stopped_page_address())) {
            state.webview->Navigate(stopped->c_str());
          }
          break;
      }
      break;
    default:
      // Frames, the GPU and helper processes: the runtime starts them again
      // and the page goes on.
      break;
  }
}

// --- closing and busy pages ---------------------------------------------------

// The title of a page's dialog: the host the page came from, so
// that no page passes its words off as the program's; the window's own
// title for an address without one.
std::wstring dialog_title(HWND owner, const std::optional<std::string>& uri) {
  if (uri) {
    if (std::optional<SiteOrigin> origin = site_origin_of(*uri)) {
      if (std::optional<std::wstring> host = to_wide(origin->host)) return *host;
    }
  }
  std::wstring title(static_cast<std::size_t>(::GetWindowTextLengthW(owner)) + 1, L'\0');
  title.resize(static_cast<std::size_t>(::GetWindowTextW(owner, title.data(), static_cast<int>(title.size()))));
  return title;
}

// A page's alert() or confirm() in the system's message box (keyboard and
// screen-reader ready, at the window's DPI, its buttons in the system's
// language), and its prompt() in a dialog of the window's own. They are
// shown from the message loop once the notification has returned; the page
// waits on the deferral meanwhile. A confirm's default answer is Cancel,
// the one that changes nothing.
void page_dialog(State& state, ICoreWebView2ScriptDialogOpeningEventArgs* raw_args,
                 COREWEBVIEW2_SCRIPT_DIALOG_KIND kind) {
  auto args = ComPtr<ICoreWebView2ScriptDialogOpeningEventArgs>::share(raw_args);
  ComPtr<ICoreWebView2Deferral> deferral;
  if (FAILED(args->GetDeferral(deferral.put())) || !deferral) return;
  auto read = [&](auto get) {
    PWSTR raw = nullptr;
    HRESULT hr = get(&raw);
    CoTaskString owned(raw);
    return SUCCEEDED(hr) && owned ? std::wstring(owned.get()) : std::wstring();
  };
  PromptTexts texts;
  texts.message = read([&](PWSTR* out) { return args->get_Message(out); });
  texts.title = dialog_title(state.window, runtime_string([&](PWSTR* out) { return args->get_Uri(out); }));
  if (kind == COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT) {
    texts.default_text = read([&](PWSTR* out) { return args->get_DefaultText(out); });
    texts.accept = to_wide(state.options.questions.prompt_accept).value_or(L"OK");
    texts.cancel = to_wide(state.options.questions.prompt_cancel).value_or(L"Cancel");
  }
  run_after(std::chrono::milliseconds(0), [weak = state.self, args, deferral, texts, kind] {
    std::shared_ptr<State> alive = weak.lock();
    bool accepted = false;
    std::optional<std::wstring> entered;
    if (alive && !alive->closed) {
      // Modal on the window: the window may still be closed meanwhile (it
      // takes the dialog along), so it is looked up again afterwards.
      HWND owner = alive->window;
      alive.reset();
      if (kind == COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT) {
        entered = ask_prompt(owner, texts);
        accepted = entered.has_value();
      } else {
        const UINT style = kind == COREWEBVIEW2_SCRIPT_DIALOG_KIND_CONFIRM
                               ? MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2
                               : MB_OK | MB_ICONINFORMATION;
        accepted = ::MessageBoxW(owner, texts.message.c_str(), texts.title.c_str(), style) == IDOK;
      }
      alive = weak.lock();
    }
    if (accepted && alive && !alive->closed) {
      if (entered) args->put_ResultText(entered->c_str());
      args->Accept();
    }
    deferral->Complete();
  });
}

// The runtime's own dialogs are off from before the first navigation (the
// setting applies only from the next document on), so every `beforeunload`
// comes here and is answered with the window's own question, and a page's
// alert, confirm and prompt with dialogs of its own (page_dialog).
void script_dialog_opening(State& state, ICoreWebView2ScriptDialogOpeningEventArgs* args) {
  COREWEBVIEW2_SCRIPT_DIALOG_KIND kind = COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT;
  if (FAILED(args->get_Kind(&kind))) return;
  if (kind == COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT || kind == COREWEBVIEW2_SCRIPT_DIALOG_KIND_CONFIRM ||
      kind == COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT) {
    page_dialog(state, args, kind);
    return;
  }
  if (kind != COREWEBVIEW2_SCRIPT_DIALOG_KIND_BEFOREUNLOAD) return;
  // A question still up concerned an earlier navigation: it is over.
  answer_page(state, false);
  state.held_dialog = ComPtr<ICoreWebView2ScriptDialogOpeningEventArgs>::share(args);
  args->GetDeferral(state.held_deferral.put());
  if (state.closing && state.closing->asking_page()) {
    state.closing->page_asked_to_stay();
    return;
  }
  // Something else navigates the page away: the user decides, from the
  // message loop.
  std::weak_ptr<State> weak = state.self;
  state.leave_question = QuestionWindow::show(state.window, state.options.questions.leave_page_for_another, true,
                                              [weak](bool leave) {
                                                if (std::shared_ptr<State> alive = weak.lock()) answer_page(*alive, leave);
                                              });
  // Without a way to ask, the page's wish holds.
  if (!state.leave_question) answer_page(state, false);
}

void attach_close_and_busy(const std::shared_ptr<State>& shared, const WindowBuilder::Options& options) {
  State& state = *shared;
  std::weak_ptr<State> weak = shared;
  state.closing = std::make_unique<PageClose>(
      state.window, options.questions,
      PageClose::Actions{
          [weak] {
            std::shared_ptr<State> alive = weak.lock();
            return alive && downloads_running(*alive);
          },
          [weak] {
            std::shared_ptr<State> alive = weak.lock();
            if (!alive || alive->closed || !alive->webview) return false;
            std::optional<std::wstring> probe = to_wide(close_probe_address());
            return probe && SUCCEEDED(alive->webview->Navigate(probe->c_str()));
          },
          [weak](bool leave) {
            if (std::shared_ptr<State> alive = weak.lock()) answer_page(*alive, leave);
          },
          [window = state.window] { ::DestroyWindow(window); }});
  state.busy = std::make_unique<BusyPage>(
      state.window, options.questions.page_unresponsive,
      BusyPage::Actions{[weak] {
                          std::shared_ptr<State> alive = weak.lock();
                          if (!alive || alive->closed || !alive->webview) return;
                          auto done = make_callback<ICoreWebView2ExecuteScriptCompletedHandler>(
                              [weak](HRESULT, LPCWSTR) -> HRESULT {
                                std::shared_ptr<State> still = weak.lock();
                                if (still && !still->closed && still->busy) still->busy->probe_answered();
                                return S_OK;
                              });
                          alive->webview->ExecuteScript(L"0", done.get());
                        },
                        [weak] {
                          std::shared_ptr<State> alive = weak.lock();
                          if (alive && !alive->closed && alive->webview) alive->webview->Reload();
                        }});
}

}  // namespace

Result<void> attach_webview(const std::shared_ptr<State>& shared, const std::string& address) {
  State& state = *shared;
  const WindowBuilder::Options& options = state.options;
  ICoreWebView2* view = state.webview.get();
  ComPtr<ICoreWebView2> keep = state.webview;

  if (auto controller4 = state.controller.as<ICoreWebView2Controller4>(); controller4 && !options.drag_drop_handler) {
    // Dropped files go to the page; the window takes no drop of its own.
    controller4->put_AllowExternalDrop(TRUE);
  }

  const std::wstring filter = *to_wide(std::string(embedded_origin) + "/*");
  HRESULT hr = view->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  if (FAILED(hr)) return Error{"the embedded files could not be served (HRESULT " + hresult_text(hr) + ")"};
  subscribe(state,
            handler<ICoreWebView2WebResourceRequestedEventHandler>(
                shared, [](State& s, ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* a) { serve(s, a); }),
            [keep](auto* h, auto* t) { return keep->add_WebResourceRequested(h, t); },
            [keep](EventRegistrationToken t) { keep->remove_WebResourceRequested(t); });
  subscribe(state,
            handler<ICoreWebView2NavigationStartingEventHandler>(
                shared, [](State& s, ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* a) {
                  navigation_starting(s, a);
                }),
            [keep](auto* h, auto* t) { return keep->add_NavigationStarting(h, t); },
            [keep](EventRegistrationToken t) { keep->remove_NavigationStarting(t); });
  subscribe(state,
            handler<ICoreWebView2NewWindowRequestedEventHandler>(
                shared, [](State& s, ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* a) {
                  new_window_requested(s, a);
                }),
            [keep](auto* h, auto* t) { return keep->add_NewWindowRequested(h, t); },
            [keep](EventRegistrationToken t) { keep->remove_NewWindowRequested(t); });
  subscribe(state,
            handler<ICoreWebView2ProcessFailedEventHandler>(
                shared, [](State& s, ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* a) { process_failed(s, a); }),
            [keep](auto* h, auto* t) { return keep->add_ProcessFailed(h, t); },
            [keep](EventRegistrationToken t) { keep->remove_ProcessFailed(t); });
  subscribe(state,
            handler<ICoreWebView2SourceChangedEventHandler>(
                shared, [](State& s, ICoreWebView2* sender, ICoreWebView2SourceChangedEventArgs*) {
                  std::optional<std::string> now =
                      sender ? runtime_string([&](PWSTR* out) { return sender->get_Source(out); }) : std::nullopt;
                  if (now && !now->empty()) s.shown_address = *now;
                }),
            [keep](auto* h, auto* t) { return keep->add_SourceChanged(h, t); },
            [keep](EventRegistrationToken t) { keep->remove_SourceChanged(t); });
  subscribe(state,
            handler<ICoreWebView2ContainsFullScreenElementChangedEventHandler>(
                shared, [](State& s, ICoreWebView2* sender, IUnknown*) {
                  BOOL contains = FALSE;
                  if (!sender || FAILED(sender->get_ContainsFullScreenElement(&contains))) return;
                  if (contains) {
                    s.fullscreen.enter(s.window);
                  } else {
                    s.fullscreen.leave(s.window);
                  }
                }),
            [keep](auto* h, auto* t) { return keep->add_ContainsFullScreenElementChanged(h, t); },
            [keep](EventRegistrationToken t) { keep->remove_ContainsFullScreenElementChanged(t); });
  subscribe(state,
            handler<ICoreWebView2ScriptDialogOpeningEventHandler>(
                shared, [](State& s, ICoreWebView2*, ICoreWebView2ScriptDialogOpeningEventArgs* a) {
                  script_dialog_opening(s, a);
                }),
            [keep](auto* h, auto* t) { return keep->add_ScriptDialogOpening(h, t); },
            [keep](EventRegistrationToken t) { keep->remove_ScriptDialogOpening(t); });
  attach_close_and_busy(shared, options);
  if (state.download) {
    ComPtr<ICoreWebView2_4> view4 = state.webview.as<ICoreWebView2_4>();
    if (!view4) return Error{"this WebView2 runtime is too old: it cannot report downloads"};
    std::weak_ptr<State> weak = shared;
    subscribe(state,
              make_callback<ICoreWebView2DownloadStartingEventHandler>(
                  [weak](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* a) -> HRESULT {
                    if (std::shared_ptr<State> alive = weak.lock(); alive && !alive->closed) download_starting(alive, a);
                    return S_OK;
                  }),
              [view4](auto* h, auto* t) { return view4->add_DownloadStarting(h, t); },
              [view4](EventRegistrationToken t) { view4->remove_DownloadStarting(t); });
  }

  if (Result<void> bridged = attach_bridge(shared, options.label); !bridged) return bridged;

  std::optional<std::wstring> first = to_wide(address);
  if (!first) return Error{"the first page's address is not valid UTF-8"};
  hr = view->Navigate(first->c_str());
  if (FAILED(hr)) return Error{"the first page could not be opened (HRESULT " + hresult_text(hr) + ")"};
  return {};
}

// The page's held `beforeunload` question gets its answer; staying leaves
// it unaccepted.
void answer_page(State& state, bool leave) {
  state.leave_question.reset();
  if (state.held_dialog && leave) state.held_dialog->Accept();
  if (state.held_deferral) state.held_deferral->Complete();
  state.held_dialog.reset();
  state.held_deferral.reset();
}

// Ends the downloads still running, as failed: the runtime is told to
// cancel each (left running, its partial file stays behind when the browser
// process ends) and the hook frees each one's name, which removes its
// placeholder.
void end_running_downloads(State& state, bool notify) {
  // Those that ended unreported keep their file and are told as ended.
  settle_downloads(state);
  auto running = std::move(state.downloads);
  state.downloads.clear();
  for (auto& [key, download] : running) {
    // Unregistered first: the runtime may report the cancellation at once.
    download.operation->remove_StateChanged(download.token);
    download.operation->Cancel();
    if (!state.download) continue;
    std::string name = utf16_to_utf8(to_u16(download.destination.filename().wstring())).value_or("");
    // Failed, by its own destination: the hook frees that name only.
    DownloadEvent event = DownloadFinished{std::move(download.url), std::move(download.destination), false};
    Webview webview(state.window);
    state.download(webview, event);
    if (notify && state.notifier) state.notifier->ended(false, std::move(name), std::nullopt);
  }
}

}  // namespace cadre::win32
