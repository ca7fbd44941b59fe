/*
 * Simulates a browser control for a host program: it creates controllers and views, raises their
 * events and records what the host does. An environment posts the creation of a controller, which
 * owns a view, which in turn owns a child window and the registered handlers. Navigations,
 * requests, dialogs and downloads share one pattern: build the arguments, raise the event, then
 * finish in a continuation that reads what the handlers decided. Events have to be raised from
 * queued tasks, so host calls that lead to events post their work. Closing marks the view first,
 * and later work checks that mark.
 */
#include "view.hpp"

#include <shlobj.h>

#include <cwctype>

#include "scenario.hpp"

namespace standin {
namespace {

// Holds no reference. It is set when a controller is created and cleared by Close or the
// destructor, so it does not keep a controller alive or outlast it.
Controller* the_controller = nullptr;
// Finds the module that contains this very function, which may be a DLL and not the program's
// executable. The reference count is left unchanged, so there is nothing to free.
HINSTANCE module_instance() {
  HMODULE module = nullptr;
  ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&module_instance), &module);
  return module;
}

std::wstring lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

std::wstring scheme_of(const std::wstring& uri) {
  // An address without a colon has no scheme and gives an empty string, which no branch of
  // navigate accepts as loadable unless it is registered as a custom scheme.
  std::size_t colon = uri.find(L':');
  return colon == std::wstring::npos ? std::wstring() : lower(uri.substr(0, colon));
}

// scheme://authority, or the whole address for one without an authority.
std::wstring origin_of(const std::wstring& uri) {
  std::size_t start = uri.find(L"://");
  if (start == std::wstring::npos) return uri;
  // The search begins after the three characters of "://", so its own slashes do not end the
  // authority. When no delimiter follows, end is npos and substr keeps the whole address.
  std::size_t end = uri.find_first_of(L"/?#", start + 3);
  return uri.substr(0, end);
}

// `*` stands for any run of characters, as in the runtime's filters.
bool wildcard_match(std::wstring_view pattern, std::wstring_view text) {
  if (pattern.empty()) return text.empty();
  if (pattern.front() == L'*') {
    // The bound includes the full length so that the star can swallow everything or nothing.
    // Matching "a*c" against "abbc" leaves "bbc" after the a; skipping 0 and 1 characters fails,
    // and skipping 2 leaves "c", which matches.
    for (std::size_t skip = 0; skip <= text.size(); ++skip) {
      if (wildcard_match(pattern.substr(1), text.substr(skip))) return true;
    }
    return false;
  }
  return !text.empty() && pattern.front() == text.front() && wildcard_match(pattern.substr(1), text.substr(1));
}

// The path itself when nothing is there, else the first free "name (N).ext".
std::wstring unique_path(const std::wstring& path) {
  if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return path;
  const std::size_t slash = path.find_last_of(L"\\/");
  const std::size_t dot = path.rfind(L'.');
  // A dot in a folder name or at the start of the file name begins no extension. In "d\a.txt" the
  // slash is at 1 and the dot at 3, so the next name is "d\a (1).txt"; in "d\.cfg" the dot is at
  // 2, and the number goes after the whole name.
  const bool has_extension = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash + 1);
  const std::wstring stem = has_extension ? path.substr(0, dot) : path;
  const std::wstring extension = has_extension ? path.substr(dot) : std::wstring();
  for (int n = 1;; ++n) {
    std::wstring candidate = stem + L" (" + std::to_wstring(n) + L")" + extension;
    if (::GetFileAttributesW(candidate.c_str()) == INVALID_FILE_ATTRIBUTES) return candidate;
  }
}

HRESULT give(BOOL* out, bool value) {
  if (!out) return E_POINTER;
  *out = value ? TRUE : FALSE;
  return S_OK;
}

LRESULT CALLBACK content_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) {
    // Controller::Close clears the current controller before it destroys this window, so a null
    // view here means an orderly close. A view still present means the window went first, for
    // example together with its parent.
    WebView* view = current_view();
    Record("content-window-destroyed").flag("controller_closed", view == nullptr).write();
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

HWND create_content_window(HWND parent) {
  // Registration is attempted for each window. After the first time it fails because the class
  // exists, and the existing class serves, so the result is not tested.
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = content_procedure;
  window_class.hInstance = module_instance();
  window_class.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
  window_class.lpszClassName = L"standin.runtime.content";
  ::RegisterClassExW(&window_class);
  // Created with no size; it gets one when the host sets the controller's bounds.
  return ::CreateWindowExW(0, window_class.lpszClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, 0,
                           parent, nullptr, module_instance(), nullptr);
}

// What the runtime does with a new-window request nobody handled: a window
// of its own.
void open_popup(const std::wstring& uri) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = ::DefWindowProcW;
  window_class.hInstance = module_instance();
  window_class.lpszClassName = L"standin.runtime.popup";
  ::RegisterClassExW(&window_class);
  ::CreateWindowExW(0, window_class.lpszClassName, L"Stand-in popup", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400,
                    300, nullptr, nullptr, module_instance(), nullptr);
  Record("popup-opened").text("uri", uri).write();
}

}  // namespace

Controller* current_controller() { return the_controller; }
// Null before the first controller exists and again once the current one has been closed or
// released, so callers have to test it.
WebView* current_view() { return the_controller ? the_controller->view() : nullptr; }

// Environment

HRESULT Environment::CreateCoreWebView2Controller(HWND parent,
                                                  ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
  if (!handler) return E_POINTER;
  // Stays empty when the parent is no window, so the record can be written before that case is
  // refused.
  wchar_t title[256] = L"";
  ::GetWindowTextW(parent, title, 256);
  Record("create-controller")
      .flag("parent_is_window", ::IsWindow(parent) != FALSE)
      .flag("parent_is_top_level", ::GetAncestor(parent, GA_ROOT) == parent)
      .flag("parent_visible", ::IsWindowVisible(parent) != FALSE)
      .text("parent_title", title)
      .write();
  if (!::IsWindow(parent)) return E_INVALIDARG;
  // The task below runs after this call has returned, so it needs its own references to the
  // environment and the handler.
  ComPtr<Environment> self(this);
  ComPtr<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler> waiting(handler);
  if (scenario().controller_never_completes) {
    // The handler is kept, never called, never released.
    waiting.get()->AddRef();
    Record("controller-never-completes").write();
    return S_OK;
  }
  if (scenario().close_during_creation) {
    // Before the controller exists, and handled while the program waits
    // for it.
    Record("close-during-creation").write();
    ::PostMessageW(parent, WM_CLOSE, 0, 0);
  }
  post([self, waiting, parent] {
    // Static, so the count is shared by all creation attempts of the process and not restarted for
    // each one.
    static int failed_so_far = 0;
    if (std::optional<HRESULT> failure = next_failure(scenario().controller_failure, failed_so_far)) {
      // A failure code is negative as a signed number. Through unsigned long, E_INVALIDARG is
      // recorded as 2147942487 and not as -2147024809.
      Record("controller-failed").number("hresult", static_cast<unsigned long>(*failure)).write();
      waiting->Invoke(*failure, nullptr);
      return;
    }
    // This local pointer owns the first reference. A host that wants to keep the controller must
    // add its own inside the handler, or the controller is destroyed when this task ends.
    auto controller = make<Controller>(make<WebView>(self, parent));
    the_controller = controller.get();
    Record("controller-created").write();
    HRESULT hr = waiting->Invoke(S_OK, controller.get());
    Record("controller-handler-returned").number("hresult", static_cast<unsigned long>(hr)).write();
  });
  return S_OK;
}

HRESULT Environment::CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                                               ICoreWebView2WebResourceResponse** response) {
  if (!response) return E_POINTER;
  // The temporaries live until the end of the full expression, so the response is still alive when
  // copy_to takes the reference that passes to the caller.
  return ComPtr<ICoreWebView2WebResourceResponse>(
             make<Response>(content, status, reason ? reason : L"", headers ? headers : L"").get())
      .copy_to(response);
}

HRESULT Environment::get_BrowserVersionString(LPWSTR* version) { return co_string(L"146.0.3856.49", version); }

bool Environment::is_custom_scheme(std::wstring_view scheme) const {
  for (const std::wstring& name : custom_schemes_) {
    // Just the registered name is lowered here; the argument must already be lower case, as
    // scheme_of returns it.
    if (lower(name) == scheme) return true;
  }
  return false;
}

// WebView

// A controller created in a window that is not shown yet stays blank and
// inert once the window is shown: feedback reports #1077 (created in the
// background, never renders nor takes clicks), #4763 (hidden while it
// navigates, blank after SW_SHOW) and #5673 (blank until an unrelated
// repaint; showing it later, resizing it and the default background colour
// did not reliably help). The reports give no mitigation that always works:
// here the view stays blank for its whole life.
WebView::WebView(ComPtr<Environment> environment, HWND parent)
    : environment_(std::move(environment)),
      parent_(parent),
      content_(create_content_window(parent)),
      blank_(::IsWindowVisible(parent) == FALSE) {
  if (blank_) {
    ::ShowWindow(content_, SW_HIDE);
    Record("view-created-hidden").write();
  }
}

WebView::~WebView() {
  // A view that lost its browser process or was closed by its controller has already released its
  // window and handlers.
  if (!closed_) close();
}

void WebView::close() {
  // Set before the window is destroyed, so code that runs during the destruction already finds the
  // view closed.
  closed_ = true;
  // Releases the host's handlers, which may themselves hold references to this view or its
  // controller.
  events_.clear();
  // The window may already be gone, since destroying a parent window destroys its children too.
  if (::IsWindow(content_)) ::DestroyWindow(content_);
}

HRESULT WebView::Navigate(LPCWSTR uri) {
  if (!uri) return E_INVALIDARG;
  Record("navigate-called").text("uri", uri).write();
  if (closed_) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  std::wstring address = uri;
  ComPtr<WebView> self(this);
  // Judged by the call and not by a finished load: a second Navigate issued before the first has
  // run already counts as leaving a page, and is subject to the beforeunload behaviour.
  bool first = first_origin_.empty();
  if (first) first_origin_ = origin_of(address);
  if (!first && beforeunload_ == "hang") {
    // The page's `beforeunload` never returns: nothing more happens.
    Record("beforeunload").text("page", "hangs").write();
    return S_OK;
  }
  if (!first && beforeunload_ == "ask") {
    // The page's `beforeunload` runs in the page, later than this call.
    post([self, address] { self->ask_before_unload(address); });
    return S_OK;
  }
  post([self, address, first] {
    self->navigate(address, false, [first] {
      // The scenario's steps begin when the first navigation ends, and that includes one that was
      // cancelled or produced no document.
      if (first) start_scenario();
    });
  });
  return S_OK;
}

// Raises its events directly instead of posting, so it must run inside a queued task; otherwise
// the dispatch check records the events as raised outside the message loop.
void WebView::leave(std::wstring uri) {
  if (beforeunload_ == "ask") {
    ask_before_unload(uri);
  } else {
    navigate(std::move(uri), true, [] {});
  }
}

void WebView::ask_before_unload(const std::wstring& address) {
  // The view may have been closed between the posting of this question and its turn in the queue.
  if (closed_) return;
  if (document_.default_dialogs) {
    // The runtime's own question, in its own language, waits for a click.
    // The setting is the one in force when this document's navigation
    // started (see `DocumentSettings`): turning it off now is too late.
    Record("default-dialog-shown").text("kind", "beforeunload").write();
    return;
  }
  ComPtr<WebView> self(this);
  // Carries the address of the page being left, since source_ changes only when a new document
  // commits.
  auto args = make<ScriptDialogArgs>(source_, COREWEBVIEW2_SCRIPT_DIALOG_KIND_BEFOREUNLOAD);
  // The lambda may refer to locals because raise calls the handlers before it returns. The
  // continuation below copies what it needs, so it can outlive this call when a handler defers its
  // answer.
  const long long count = events_.raise<ICoreWebView2ScriptDialogOpeningEventHandler>(
      "ScriptDialogOpening", [&](auto* handler) { handler->Invoke(this, args.get()); });
  after_handlers(args->pending, [self, args, address, count] {
    Record("beforeunload")
        .text("page", "asks")
        .number("handlers", count)
        .flag("deferred", args->pending->taken > 0)
        .flag("accepted", args->accepted())
        .write();
    // Not accepted: the page stays, and so does the navigation's absence.
    if (args->accepted()) self->navigate(address, false, [] {});
  });
}

HRESULT WebView::AddScriptToExecuteOnDocumentCreated(
    LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) {
  if (!script) return E_INVALIDARG;
  if (closed_) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  // The counter is raised first, so the first identifier is "script-1". The script itself is
  // recorded and not run, as there is no page to run it in.
  std::wstring id = L"script-" + std::to_wstring(++scripts_);
  Record("script-added").text("id", id).text("script", script).write();
  if (handler) {
    ComPtr<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler> waiting(handler);
    // The identifier is captured by value, so the pointer given to the handler is valid when the
    // task runs, long after the local string is gone.
    post([waiting, id] { waiting->Invoke(S_OK, id.c_str()); });
  }
  return S_OK;
}

HRESULT WebView::RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) {
  Record("script-removed").text("id", id ? id : L"").write();
  return S_OK;
}

HRESULT WebView::ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* handler) {
  if (!script) return E_INVALIDARG;
  if (closed_) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  Record("execute-script").text("script", script).text("source", source_).write();
  if (handler) {
    ComPtr<ICoreWebView2ExecuteScriptCompletedHandler> waiting(handler);
    // Stands for the script's end: every script yields the JSON text 0, whatever it says. The
    // record precedes the handler call, so anything the handler records comes after it.
    auto complete = [waiting] {
      Record("script-completed").write();
      waiting->Invoke(S_OK, L"0");
    };
    // A busy page runs scripts only once it is idle again.
    if (busy_) {
      held_scripts_.push_back(complete);
    } else {
      post(complete);
    }
  }
  return S_OK;
}

void WebView::drop_scripts() {
  Record("scripts-dropped").number("count", static_cast<long long>(held_scripts_.size())).write();
  // Releases the waiting handlers without calling them, so the host gets no completion for these
  // scripts.
  held_scripts_.clear();
}

void WebView::set_busy(bool busy) {
  busy_ = busy;
  if (busy_) return;
  // Posted in the order the host issued them, and as separate tasks, so each completion handler
  // runs under a dispatch of its own. The list is cleared afterwards because its moved-from
  // entries are of no use.
  for (auto& complete : held_scripts_) post(std::move(complete));
  held_scripts_.clear();
}

HRESULT WebView::Reload() {
  Record("reload").text("source", source_).write();
  if (closed_) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  ComPtr<WebView> self(this);
  // Fixed at the time of the call, so a navigation that commits before the task runs does not
  // change which address is reloaded.
  std::wstring address = source_;
  post([self, address] { self->navigate(address, false, [] {}); });
  return S_OK;
}

HRESULT WebView::PostWebMessageAsJson(LPCWSTR json) {
  if (!json) return E_INVALIDARG;
  if (closed_) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  Record("posted").text("as", "json").text("message", json).text("source", source_).write();
  return S_OK;
}

HRESULT WebView::PostWebMessageAsString(LPCWSTR text) {
  if (!text) return E_INVALIDARG;
  if (closed_) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  Record("posted").text("as", "string").text("message", text).text("source", source_).write();
  return S_OK;
}

HRESULT WebView::get_BrowserProcessId(UINT32* id) {
  // There is no separate browser process here, so the host is given the identifier of its own
  // process.
  if (!id) return E_POINTER;
  *id = ::GetCurrentProcessId();
  return S_OK;
}
HRESULT WebView::get_CanGoBack(BOOL* value) { return give(value, false); }
HRESULT WebView::get_CanGoForward(BOOL* value) { return give(value, false); }
HRESULT WebView::Stop() {
  Record("stop").write();
  return S_OK;
}

HRESULT WebView::add_filter(const wchar_t* uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context, const char* how) {
  if (!uri) return E_INVALIDARG;
  // Duplicates are kept. One match is enough for filtered(), but a filter added twice also has to
  // be removed twice.
  filters_.push_back({uri, context});
  Record("filter-added").text("uri", uri).number("context", context).text("how", how).write();
  return S_OK;
}

HRESULT WebView::AddWebResourceRequestedFilter(const LPCWSTR uri, const COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  return add_filter(uri, context, "AddWebResourceRequestedFilter");
}

HRESULT WebView::RemoveWebResourceRequestedFilter(const LPCWSTR uri,
                                                  const COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  if (!uri) return E_INVALIDARG;
  for (auto it = filters_.begin(); it != filters_.end(); ++it) {
    // Compares the pattern as text, without expanding its star, and needs the same context. The
    // first match is erased and the function returns at once, as the iterator is no longer valid.
    if (it->pattern == uri && it->context == context) {
      filters_.erase(it);
      return S_OK;
    }
  }
  return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
}

HRESULT WebView::AddWebResourceRequestedFilterWithRequestSourceKinds(
    LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context, COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS kinds) {
  // The source kinds are recorded but not stored, so the filter matches in the same way as one
  // added without them, and the removal function can ignore them too.
  Record("filter-source-kinds").number("kinds", static_cast<long long>(static_cast<UINT32>(kinds))).write();
  return add_filter(uri, context, "AddWebResourceRequestedFilterWithRequestSourceKinds");
}

HRESULT WebView::RemoveWebResourceRequestedFilterWithRequestSourceKinds(
    LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context, COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS) {
  return RemoveWebResourceRequestedFilter(uri, context);
}

HRESULT WebView::SetVirtualHostNameToFolderMapping(LPCWSTR host, LPCWSTR folder,
                                                   COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND kind) {
  Record("virtual-host-mapping")
      .text("host", host ? host : L"")
      .text("folder", folder ? folder : L"")
      .number("kind", kind)
      .write();
  return S_OK;
}

bool WebView::filtered(const std::wstring& uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) const {
  for (const Filter& filter : filters_) {
    // A filter for all contexts matches any request, whereas one for documents leaves a request of
    // another kind unfiltered even when its address matches.
    bool context_matches = filter.context == COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL || filter.context == context;
    if (context_matches && wildcard_match(filter.pattern, uri)) return true;
  }
  return false;
}

void WebView::navigation_completed(bool success, COREWEBVIEW2_WEB_ERROR_STATUS status, UINT64 id) {
  auto args = make<NavigationCompletedArgs>(success, status, id);
  events_.raise<ICoreWebView2NavigationCompletedEventHandler>(
      "NavigationCompleted", [&](auto* handler) { handler->Invoke(this, args.get()); });
}

void WebView::navigate(std::wstring uri, bool user_initiated, std::function<void()> then) {
  if (closed_) return;
  // Numbered before the handlers run and even if they cancel, so the starting and completed events
  // of one navigation carry the same identifier and no two navigations share one.
  UINT64 id = ++navigations_;
  // The settings this document will have: those set before its navigation
  // started. A change made from here on, in the handlers included, waits
  // for the next top-level navigation.
  const DocumentSettings incoming{settings_->AreDefaultScriptDialogsEnabled != FALSE,
                                  settings_->IsWebMessageEnabled != FALSE};
  auto args = make<NavigationStartingArgs>(uri, user_initiated, id);
  const long long count = events_.raise<ICoreWebView2NavigationStartingEventHandler>(
      "NavigationStarting", [&](auto* handler) { handler->Invoke(this, args.get()); });
  Record("navigation")
      .text("uri", uri)
      .flag("user_initiated", user_initiated)
      .number("handlers", count)
      .flag("cancelled", args->cancelled())
      .write();
  // Must be tested before the plain cancellation: in this scenario the navigation carries on
  // although a handler refused it.
  if (args->cancelled() && scenario().cancel_ignored) {
    Record("cancel-ignored").text("uri", uri).write();
  } else if (args->cancelled()) {
    navigation_completed(false, COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED, id);
    // The continuation gets a task of its own instead of running on the heels of the handlers, so
    // events it raises are checked separately.
    post(std::move(then));
    return;
  }
  // Lowered by scheme_of, so the comparisons below hold for an address written in capitals as
  // well.
  const std::wstring scheme = scheme_of(uri);
  bool loads_here = scheme == L"http" || scheme == L"https" || scheme == L"about" || scheme == L"data" ||
                    scheme == L"blob" || scheme == L"file" || environment_->is_custom_scheme(scheme);
  if (!loads_here) {
    // A scheme the system handles: the runtime asks the user whether to
    // open it, and the page stays where it was.
    Record("external-scheme-launched").text("uri", uri).write();
    navigation_completed(false, COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_ABORTED, id);
    post(std::move(then));
    return;
  }
  ComPtr<WebView> self(this);
  request(uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT, [self, uri, id, then, incoming] {
    // A handler of the request may have closed the view, or the answer may have been deferred
    // until after it was closed. No document is committed then, and the continuation is not run
    // either.
    if (self->closed_) return;
    if (self->no_content_) {
      // A 204 (or 205) answer: nothing to show, the page that was there stays
      // and the navigation ends without a new document.
      self->no_content_ = false;
      Record("no-content").text("uri", uri).write();
      self->navigation_completed(false, COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN, id);
      then();
      return;
    }
    // Address and settings change before the events below, so whatever their handlers trigger
    // already applies to the new document.
    self->source_ = uri;
    self->document_ = incoming;
    Record("document-loaded").text("uri", uri).write();
    // The new document commits: its address, then its content.
    auto opaque = make<OpaqueArgs>();
    WebView* view = self.get();
    self->events_.raise<ICoreWebView2SourceChangedEventHandler>("SourceChanged", [&](auto* handler) {
      handler->Invoke(view, opaque->as<ICoreWebView2SourceChangedEventArgs>());
    });
    self->events_.raise<ICoreWebView2ContentLoadingEventHandler>("ContentLoading", [&](auto* handler) {
      handler->Invoke(view, opaque->as<ICoreWebView2ContentLoadingEventArgs>());
    });
    self->navigation_completed(true, COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN, id);
    then();
  });
}

void WebView::request(std::wstring uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context, std::function<void()> then) {
  if (!filtered(uri, context)) {
    // No filter: the request goes to the network, which the program never sees.
    Record("resource").text("uri", uri).number("context", context).flag("filtered", false).write();
    // Posted even though nothing has to be waited for, so the caller continues later from the
    // queue and not inside this call.
    post(std::move(then));
    return;
  }
  auto args = make<WebResourceRequestedArgs>(make<Request>(uri), context);
  const long long count = events_.raise<ICoreWebView2WebResourceRequestedEventHandler>(
      "WebResourceRequested", [&](auto* handler) { handler->Invoke(this, args.get()); });
  ComPtr<WebView> self(this);
  after_handlers(args->pending, [self, args, uri, context, count, then] {
    Record record("resource");
    record.text("uri", uri).number("context", context).flag("filtered", true).number("handlers", count);
    // Counts deferrals that were taken, whether or not they had been completed by the time the
    // handlers returned.
    record.flag("deferred", args->pending->taken > 0);
    // Read through the interface as well as through response(), to tell two cases apart when
    // nothing was served: a host that set no response, and one that set an object of its own that
    // response() does not yield.
    ComPtr<ICoreWebView2WebResourceResponse> set;
    args->get_Response(set.put());
    if (Response* response = args->response()) {
      record.flag("served", true);
      response->record_into(record);
      // Just a document's answer may set this. An empty answer to an image or script request must
      // not end a navigation.
      if (context == COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT && response->no_content()) self->no_content_ = true;
    } else {
      record.flag("served", false).flag("foreign_response", static_cast<bool>(set));
    }
    record.write();
    then();
  });
}

void WebView::new_window(std::wstring uri, bool user_initiated, std::function<void()> then) {
  auto args = make<NewWindowArgs>(uri, user_initiated);
  const long long count = events_.raise<ICoreWebView2NewWindowRequestedEventHandler>(
      "NewWindowRequested", [&](auto* handler) { handler->Invoke(this, args.get()); });
  after_handlers(args->pending, [args, uri, user_initiated, count, then] {
    Record("new-window")
        .text("uri", uri)
        .flag("user_initiated", user_initiated)
        .number("handlers", count)
        .flag("deferred", args->pending->taken > 0)
        .flag("handled", args->handled())
        .flag("window_given", args->window_given())
        .write();
    // Either a claim of having handled the request or a window supplied for it is enough to
    // prevent a popup; the default applies when the host did neither.
    if (!args->handled() && !args->window_given()) open_popup(uri);
    then();
  });
}

void WebView::download(std::string id, std::wstring uri, std::wstring proposed, bool hold,
                       std::function<void()> then) {
  if (scenario().link_downloads_navigate) {
    // A link to a file: a top-level navigation that fails before the
    // download starts (feedback reports #4417, #5172); the page stays. A
    // navigation the host cancels downloads nothing.
    UINT64 navigation = ++navigations_;
    auto args = make<NavigationStartingArgs>(uri, true, navigation);
    events_.raise<ICoreWebView2NavigationStartingEventHandler>(
        "NavigationStarting", [&](auto* handler) { handler->Invoke(this, args.get()); });
    Record("link-navigation").text("id", id).text("uri", uri).flag("cancelled", args->cancelled()).write();
    // The navigation ends in failure either way, and the status tells why: cancelled by the host,
    // or aborted because the address turned into a download. It completes before DownloadStarting
    // is raised.
    navigation_completed(false, args->cancelled() ? COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED
                                                  : COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_ABORTED,
                         navigation);
    if (args->cancelled()) {
      post(std::move(then));
      return;
    }
  }
  // A bare name is proposed in the default folder, as the runtime does.
  if (proposed.find_first_of(L"\\/:") == std::wstring::npos) proposed = known_downloads_folder() + L"\\" + proposed;
  // The proposal is already a free name: "name (1).ext" beside an existing
  // file (feedback report #2890).
  proposed = unique_path(proposed);
  auto operation = make<DownloadOperation>(id, uri);
  // Set before the handlers run, so they find the proposal in the operation and may replace it.
  // The proposed name is kept apart and recorded next to the final path.
  operation->set_path(proposed);
  auto args = make<DownloadStartingArgs>(operation);
  const long long count = events_.raise<ICoreWebView2DownloadStartingEventHandler>(
      "DownloadStarting", [&](auto* handler) { handler->Invoke(this, args.get()); });
  ComPtr<WebView> self(this);
  after_handlers(args->pending, [self, args, operation, proposed, hold, count, then] {
    Record("download")
        .text("id", operation->id())
        .text("uri", operation->uri())
        .text("proposed", proposed)
        .text("result_path", operation->path())
        .number("handlers", count)
        .flag("deferred", args->pending->taken > 0)
        .flag("cancelled", args->cancelled())
        .flag("handled", args->handled())
        .write();
    // A cancelled download is neither listed nor begun, so a later step that tries to finish it is
    // recorded as a bad step.
    if (!args->cancelled()) {
      if (!args->handled()) Record("download-ui-shown").text("id", operation->id()).write();
      // Kept so that finish_download can find it by identifier. With hold the operation stays in
      // progress until such a step; otherwise it completes at once.
      self->downloads_.push_back(operation);
      operation->begin();
      if (!hold) operation->complete();
    }
    then();
  });
}

void WebView::finish_download(const std::string& id, bool completed) {
  for (const auto& operation : downloads_) {
    // The state is tested along with the identifier because the list is not pruned: an earlier
    // download with the same identifier that has already ended is passed over in favour of one
    // still running.
    if (operation->id() == id && operation->in_progress()) {
      if (completed) {
        operation->complete();
      } else {
        operation->interrupt(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NETWORK_FAILED);
      }
      return;
    }
  }
  // A wrong step in a scenario is made visible in the record instead of being ignored.
  Record("bad-step").text("reason", "no download in progress with id " + id).write();
}

void WebView::message(std::wstring json, std::optional<std::wstring> text) {
  // Asks the settings this document was loaded with, not the current ones, so a host that switches
  // messages on must navigate before they arrive.
  if (!document_.web_messages) {
    Record("message-dropped").text("reason", "IsWebMessageEnabled is off").write();
    return;
  }
  auto args = make<WebMessageArgs>(source_, json, std::move(text));
  Record("message").text("source", source_).text("json", json).write();
  events_.raise<ICoreWebView2WebMessageReceivedEventHandler>(
      "WebMessageReceived", [&](auto* handler) { handler->Invoke(this, args.get()); });
}

namespace {
const char* dialog_kind_name(COREWEBVIEW2_SCRIPT_DIALOG_KIND kind) {
  switch (kind) {
    case COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT:
      return "alert";
    case COREWEBVIEW2_SCRIPT_DIALOG_KIND_CONFIRM:
      return "confirm";
    case COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT:
      return "prompt";
    // The one kind of script dialog not listed above.
    default:
      return "beforeunload";
  }
}
}  // namespace

void WebView::script_dialog(COREWEBVIEW2_SCRIPT_DIALOG_KIND kind, std::wstring message, std::wstring default_text) {
  // With the built-in dialogs in force the host is not asked, so no ScriptDialogOpening event is
  // raised for it.
  if (document_.default_dialogs) {
    Record("default-dialog-shown").text("kind", dialog_kind_name(kind)).write();
    return;
  }
  auto args = make<ScriptDialogArgs>(source_, kind, message, default_text);
  Record("script-dialog-opened").text("kind", dialog_kind_name(kind)).text("message", message).write();
  const long long count = events_.raise<ICoreWebView2ScriptDialogOpeningEventHandler>(
      "ScriptDialogOpening", [&](auto* handler) { handler->Invoke(this, args.get()); });
  // What the page's call returns: for a prompt, the result text only when
  // accepted (null otherwise).
  after_handlers(args->pending, [args, kind, count] {
    Record("script-dialog")
        .text("kind", dialog_kind_name(kind))
        .number("handlers", count)
        .flag("deferred", args->pending->taken > 0)
        .flag("accepted", args->accepted())
        .text("result", args->accepted() ? args->result() : L"")
        .write();
  });
}

void WebView::fullscreen(bool on) {
  // Changed before the event is raised. The event passes no arguments, so a handler has to ask the
  // view for the new state.
  fullscreen_element_ = on ? TRUE : FALSE;
  Record("fullscreen-element").flag("value", on).write();
  events_.raise<ICoreWebView2ContainsFullScreenElementChangedEventHandler>(
      "ContainsFullScreenElementChanged", [&](auto* handler) { handler->Invoke(this, nullptr); });
}

// Returns a reference, so the same function serves to set the folder and to read it. While it is
// empty no failure report is written.
std::wstring& failure_report_folder() {
  static std::wstring folder;
  return folder;
}

// A process that crashed leaves its minidump before ProcessFailed is raised
// (the ICoreWebView2Environment11 reference page, FailureReportFolderPath:
// https://learn.microsoft.com/en-us/microsoft-edge/webview2/reference/win32/icorewebview2environment11):
// a small one here, with the file format's signature and a mark of its own.
void write_failure_report() {
  static int written = 0;
  const std::wstring& folder = failure_report_folder();
  // Other results, such as a folder that already exists, are let through; if the folder is
  // unusable for another reason, creating the file below fails and no report is recorded.
  if (folder.empty() || ::SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr) == ERROR_BAD_PATHNAME) return;
  // The process identifier keeps runs that share a folder apart, and the counter does the same for
  // failures within one run.
  const std::wstring path = folder + L"\\standin-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                            std::to_wstring(++written) + L".dmp";
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  // An array and not a pointer, so that sizeof gives the full length despite the zero bytes
  // inside; the literal's own terminator is subtracted when writing.
  static const char content[] = "MDMP\x93\xa7\0\0standin renderer dump";
  DWORD done = 0;
  ::WriteFile(file, content, sizeof content - 1, &done, nullptr);
  ::CloseHandle(file);
  Record("failure-report").text("path", path).write();
}

void WebView::process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
  auto args = make<ProcessFailedArgs>(kind);
  // Every failure but a busy page is a crash here (ProcessFailedArgs).
  if (kind != COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE) write_failure_report();
  Record("process-failed").number("kind", kind).write();
  const bool browser_gone = kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED;
  // With the browser process, every web view of it is Closed: its methods
  // fail with HRESULT_FROM_WIN32(ERROR_INVALID_STATE) (ICoreWebView2 Close
  // and ProcessFailed reference pages), and nothing of the old page can be
  // read any more, already while the handlers run.
  if (browser_gone) closed_ = true;
  events_.raise<ICoreWebView2ProcessFailedEventHandler>(
      "ProcessFailed", [&](auto* handler) { handler->Invoke(this, args.get()); });
  // Follows the handlers because close() discards them: called earlier, it would leave nobody to
  // be told of the failure. The mark set above is what makes the view count as closed in the
  // meantime.
  if (browser_gone) close();
}

// Controller

Controller::~Controller() {
  // A newer controller may have taken this place since, and it must not be cleared when an older
  // one goes.
  if (the_controller == this) the_controller = nullptr;
  Record("controller-released").flag("closed", closed_).write();
  // The host may still hold references to the view, so the view is closed here explicitly and not
  // left to its destructor.
  if (!closed_) view_->close();
}

HRESULT Controller::get_IsVisible(BOOL* visible) { return give(visible, visible_ != FALSE); }
HRESULT Controller::put_IsVisible(BOOL visible) {
  // Reduced to TRUE or FALSE, since a BOOL from the host may hold any nonzero value.
  visible_ = visible ? TRUE : FALSE;
  Record("visible").flag("value", visible_).write();
  // A blank view shows the parent's background where its page should be.
  ::ShowWindow(view_->content(), visible_ && !view_->blank() ? SW_SHOWNA : SW_HIDE);
  return S_OK;
}
HRESULT Controller::get_Bounds(RECT* bounds) {
  if (!bounds) return E_POINTER;
  *bounds = bounds_;
  return S_OK;
}
HRESULT Controller::put_Bounds(RECT bounds) {
  // The rectangle holds edges while MoveWindow wants a position and a size: left 10 and right 210
  // give a width of 200.
  bounds_ = bounds;
  Record("bounds")
      .number("left", bounds.left)
      .number("top", bounds.top)
      .number("right", bounds.right)
      .number("bottom", bounds.bottom)
      .write();
  ::MoveWindow(view_->content(), bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top,
               TRUE);
  return S_OK;
}
HRESULT Controller::get_ZoomFactor(double* factor) {
  if (!factor) return E_POINTER;
  *factor = 1.0;
  return S_OK;
}
HRESULT Controller::put_ZoomFactor(double factor) {
  // Records take whole numbers, so a factor of 1.25 is written as 1250. The factor is not kept,
  // and get_ZoomFactor goes on returning 1.0.
  Record("zoom-factor").number("per_mille", static_cast<long long>(factor * 1000)).write();
  return S_OK;
}
HRESULT Controller::SetBoundsAndZoomFactor(RECT bounds, double factor) {
  // Its result can be dropped, as put_ZoomFactor has no failing path.
  put_ZoomFactor(factor);
  return put_Bounds(bounds);
}
HRESULT Controller::MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) {
  ++focus_moves_;
  Record("move-focus").number("reason", reason).write();
  // A blank view is inert, so the request is counted and recorded but the keyboard focus stays
  // where it was.
  if (!view_->blank()) ::SetFocus(view_->content());
  return S_OK;
}
HRESULT Controller::get_ParentWindow(HWND* parent) {
  if (!parent) return E_POINTER;
  *parent = view_->parent();
  return S_OK;
}
HRESULT Controller::put_ParentWindow(HWND) {
  // Recorded without effect: the content window keeps its parent, and get_ParentWindow goes on
  // returning the one the view was created with.
  Record("parent-window-changed").write();
  return S_OK;
}
HRESULT Controller::NotifyParentWindowPositionChanged() {
  // Counted instead of recorded, so this call adds no line to the file.
  ++position_notifications_;
  return S_OK;
}
HRESULT Controller::Close() {
  Record("controller-close").flag("already_closed", closed_).write();
  // Closing twice is allowed and succeeds; the record above tells the two calls apart.
  if (closed_) return S_OK;
  closed_ = true;
  // Cleared before the view is closed, because destroying its window calls content_procedure,
  // which takes a missing controller as the sign of an orderly close.
  if (the_controller == this) the_controller = nullptr;
  view_->close();
  return S_OK;
}
HRESULT Controller::get_CoreWebView2(ICoreWebView2** view) {
  if (!view) return E_POINTER;
  // The host gets null and an error after Close, though it may still use a view pointer obtained
  // earlier, whose methods then report the closed state themselves.
  if (closed_) {
    *view = nullptr;
    return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  }
  return ComPtr<ICoreWebView2>(view_.get()).copy_to(view);
}
HRESULT Controller::get_AllowExternalDrop(BOOL* allow) { return give(allow, allow_external_drop_); }
HRESULT Controller::put_AllowExternalDrop(BOOL allow) {
  allow_external_drop_ = allow != FALSE;
  Record("allow-external-drop").flag("value", allow_external_drop_).write();
  return S_OK;
}
// A stored scale of zero or less means none has been set, and the monitor's is computed instead:
// 144 DPI divided by 96 gives 1.5.
HRESULT Controller::get_RasterizationScale(double* scale) {
  if (!scale) return E_POINTER;
  *scale = rasterization_scale_ > 0 ? rasterization_scale_ : static_cast<double>(::GetDpiForWindow(view_->parent())) / 96.0;
  return S_OK;
}
double Controller::monitor_scale() const {
  return static_cast<double>(::GetDpiForWindow(view_->parent())) / 96.0;
}

// While ShouldDetectMonitorScaleChanges is TRUE (its default) the runtime
// keeps RasterizationScale at the monitor's scale itself (the
// ICoreWebView2Controller3 reference: it updates the scale when the
// monitor's changes, and a host that sets the scale on its own turns the
// detection off). The reference does not say when a value set meanwhile is
// replaced: here at once, from the message loop, raising
// RasterizationScaleChanged.
HRESULT Controller::put_RasterizationScale(double scale) {
  // Written as a negation so that NaN is refused too; it would pass a test for zero or less.
  if (!(scale > 0)) return E_INVALIDARG;
  rasterization_scale_ = scale;
  // Adding a half before truncating rounds to the nearest whole number: 1.3336 becomes 1333.6,
  // then 1334.1, and is recorded as 1334.
  Record("rasterization-scale").number("per_mille", static_cast<long long>(scale * 1000 + 0.5)).write();
  if (detect_monitor_scale_) {
    ComPtr<Controller> self(this);
    post([self] {
      // Asked again when the task runs, since the host may have closed the controller or switched
      // the detection off after setting the scale.
      if (self->closed_ || !self->detect_monitor_scale_) return;
      const double monitor = self->monitor_scale();
      // Two scales set in quick succession queue two tasks. The first restores the monitor's scale
      // and raises the event; the second finds nothing to change and stays silent.
      if (self->rasterization_scale_ == monitor) return;
      self->rasterization_scale_ = monitor;
      Record("rasterization-scale-restored").number("per_mille", static_cast<long long>(monitor * 1000 + 0.5)).write();
      Controller* sender = self.get();
      self->events_.raise<ICoreWebView2RasterizationScaleChangedEventHandler>(
          "RasterizationScaleChanged", [&](auto* handler) { handler->Invoke(sender, nullptr); });
    });
  }
  return S_OK;
}
HRESULT Controller::get_ShouldDetectMonitorScaleChanges(BOOL* value) { return give(value, detect_monitor_scale_ != FALSE); }
HRESULT Controller::put_ShouldDetectMonitorScaleChanges(BOOL value) {
  // Switching the detection off also stops a restoration that is still queued. Switching it on
  // restores nothing by itself; that happens after the next scale the host sets.
  detect_monitor_scale_ = value ? TRUE : FALSE;
  Record("detect-monitor-scale").flag("value", detect_monitor_scale_ != FALSE).write();
  return S_OK;
}
HRESULT Controller::get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* color) {
  if (!color) return E_POINTER;
  *color = background_;
  return S_OK;
}
HRESULT Controller::put_DefaultBackgroundColor(COREWEBVIEW2_COLOR color) {
  // The runtime accepts only opaque or fully transparent colours.
  if (color.A != 0 && color.A != 255) return E_INVALIDARG;
  // A refused colour, such as one with an alpha of 128, leaves the previous background in place
  // and no record.
  background_ = color;
  Record("default-background")
      .number("a", color.A)
      .number("r", color.R)
      .number("g", color.G)
      .number("b", color.B)
      .write();
  return S_OK;
}
HRESULT Controller::get_BoundsMode(COREWEBVIEW2_BOUNDS_MODE* mode) {
  // Raw pixels is the mode that holds here, because put_Bounds passes its numbers to MoveWindow
  // without applying the scale.
  if (!mode) return E_POINTER;
  *mode = COREWEBVIEW2_BOUNDS_MODE_USE_RAW_PIXELS;
  return S_OK;
}

}  // namespace standin
