#pragma once
// The environment, the controller and its web view, and the web view's
// settings, as the program sees them.
#include <functional>
#include <string>
#include <vector>

#include "events.hpp"
#include "standin.hpp"
#include "stubs.hpp"

namespace standin {

// Where the engine writes a crashed process's minidump: a folder of the
// environment's data folder, shared by its web views.
std::wstring& failure_report_folder();

class Environment final : public Object<ICoreWebView2Environment11_Stubs> {
 public:
  // Custom schemes the program registered through its options: their
  // documents get the scheme's origin instead of being handed to the system.
  Environment(std::wstring user_data_folder, std::vector<std::wstring> custom_schemes)
      : user_data_folder_(std::move(user_data_folder)), custom_schemes_(std::move(custom_schemes)) {
    failure_report_folder() = user_data_folder_ + L"\\EBWebView\\Crashpad\\reports";
  }
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason,
                                                      LPCWSTR headers,
                                                      ICoreWebView2WebResourceResponse** response) override;
  HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) override;
  HRESULT STDMETHODCALLTYPE add_NewBrowserVersionAvailable(ICoreWebView2NewBrowserVersionAvailableEventHandler* handler,
                                                           EventRegistrationToken* token) override {
    return events_.add("NewBrowserVersionAvailable", handler, token);
  }
  HRESULT STDMETHODCALLTYPE remove_NewBrowserVersionAvailable(EventRegistrationToken token) override {
    return events_.remove("NewBrowserVersionAvailable", token);
  }
  HRESULT STDMETHODCALLTYPE add_BrowserProcessExited(ICoreWebView2BrowserProcessExitedEventHandler* handler,
                                                     EventRegistrationToken* token) override {
    return events_.add("BrowserProcessExited", handler, token);
  }
  HRESULT STDMETHODCALLTYPE remove_BrowserProcessExited(EventRegistrationToken token) override {
    return events_.remove("BrowserProcessExited", token);
  }

  HRESULT STDMETHODCALLTYPE get_UserDataFolder(LPWSTR* folder) override {
    return co_string(user_data_folder_, folder);
  }
  HRESULT STDMETHODCALLTYPE get_FailureReportFolderPath(LPWSTR* folder) override {
    return co_string(failure_report_folder(), folder);
  }

  bool is_custom_scheme(std::wstring_view scheme) const;

 private:
  std::wstring user_data_folder_;
  std::vector<std::wstring> custom_schemes_;
  Events events_;
};

// Overrides only the settings that matter here. The rest of the interface has to be implemented by
// the base, because WebView creates this class with make<Settings>(), which would not compile for
// an abstract class.
class Settings final : public Object<ICoreWebView2Settings9_Stubs> {
 public:
// One use makes a getter, a setter and a public BOOL field, all from the same name:
// IsScriptEnabled gives get_IsScriptEnabled, put_IsScriptEnabled and the field itself. The setter
// reduces its input to TRUE or FALSE, so putting 5 stores and records 1. It writes a record on
// each call, even when the value does not change, so a log can hold the same setting twice.
#define STANDIN_FLAG(name, initial)                                   \
  HRESULT STDMETHODCALLTYPE get_##name(BOOL* value) override {        \
    if (!value) return E_POINTER;                                     \
    *value = name;                                                    \
    return S_OK;                                                      \
  }                                                                   \
  HRESULT STDMETHODCALLTYPE put_##name(BOOL value) override {         \
    name = value ? TRUE : FALSE;                                      \
    Record("setting").text("name", #name).flag("value", name).write(); \
    return S_OK;                                                      \
  }                                                                   \
  BOOL name = initial;
  // The second argument is what the program reads before it sets anything. Password autosave and
  // non-client region support start FALSE and the others TRUE, so a program relying on a default
  // sees it here without any record being written.
  STANDIN_FLAG(IsScriptEnabled, TRUE)
  STANDIN_FLAG(IsWebMessageEnabled, TRUE)
  STANDIN_FLAG(AreDefaultScriptDialogsEnabled, TRUE)
  STANDIN_FLAG(IsStatusBarEnabled, TRUE)
  STANDIN_FLAG(AreDevToolsEnabled, TRUE)
  STANDIN_FLAG(AreDefaultContextMenusEnabled, TRUE)
  STANDIN_FLAG(AreHostObjectsAllowed, TRUE)
  STANDIN_FLAG(IsZoomControlEnabled, TRUE)
  STANDIN_FLAG(IsBuiltInErrorPageEnabled, TRUE)
  STANDIN_FLAG(AreBrowserAcceleratorKeysEnabled, TRUE)
  STANDIN_FLAG(IsPasswordAutosaveEnabled, FALSE)
  STANDIN_FLAG(IsGeneralAutofillEnabled, TRUE)
  STANDIN_FLAG(IsPinchZoomEnabled, TRUE)
  STANDIN_FLAG(IsSwipeNavigationEnabled, TRUE)
  STANDIN_FLAG(IsReputationCheckingRequired, TRUE)
  STANDIN_FLAG(IsNonClientRegionSupportEnabled, FALSE)
#undef STANDIN_FLAG
  HRESULT STDMETHODCALLTYPE get_UserAgent(LPWSTR* agent) override { return co_string(user_agent_, agent); }
  // A null agent is refused before anything is touched: the earlier value stays and no record is
  // written.
  HRESULT STDMETHODCALLTYPE put_UserAgent(LPCWSTR agent) override {
    if (!agent) return E_INVALIDARG;
    // Copies the characters, so the caller may free or reuse its buffer as soon as the call
    // returns. The record below is then written from the stored copy.
    user_agent_ = agent;
    Record("user-agent").text("value", user_agent_).write();
    return S_OK;
  }
  // The engine's own, as the runtime on Windows 10 reports it.
  static constexpr const wchar_t* engine_user_agent =
      L"Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
      L"Chrome/146.0.0.0 Safari/537.36 Edg/146.0.0.0";

 private:
  // Gives the engine's text until put_UserAgent replaces it. The constant itself stays available,
  // so the default can still be compared with after a change.
  std::wstring user_agent_ = engine_user_agent;
};

class WebView final : public Object<ICoreWebView2_22_Stubs> {
 public:
  WebView(ComPtr<Environment> environment, HWND parent);
  ~WebView() override;

  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override {
    if (closed_) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    return ComPtr<ICoreWebView2Settings>(settings_.get()).copy_to(settings);
  }
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override {
    if (closed_) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    return co_string(source_, uri);
  }
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override;
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) override;
  HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE Reload() override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) override;
  HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32* id) override;
  HRESULT STDMETHODCALLTYPE get_CanGoBack(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_CanGoForward(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE Stop() override;
  HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR* title) override { return co_string(L"", title); }
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(const LPCWSTR uri,
                                                          const COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override;
  HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter(const LPCWSTR uri,
                                                             const COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override;
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilterWithRequestSourceKinds(
      LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
      COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS kinds) override;
  HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilterWithRequestSourceKinds(
      LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
      COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS kinds) override;
  HRESULT STDMETHODCALLTYPE get_Environment(ICoreWebView2Environment** environment) override {
    return ComPtr<ICoreWebView2Environment>(environment_.get()).copy_to(environment);
  }
  HRESULT STDMETHODCALLTYPE SetVirtualHostNameToFolderMapping(LPCWSTR host, LPCWSTR folder,
                                                              COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND kind) override;
  HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement(BOOL* contains) override {
    if (!contains) return E_POINTER;
    *contains = fullscreen_element_;
    return S_OK;
  }

#define STANDIN_EVENT(name, handler_type)                                                             \
  HRESULT STDMETHODCALLTYPE add_##name(handler_type* handler, EventRegistrationToken* token) override { \
    return events_.add(#name, handler, token);                                                        \
  }                                                                                                   \
  HRESULT STDMETHODCALLTYPE remove_##name(EventRegistrationToken token) override {                    \
    return events_.remove(#name, token);                                                              \
  }
  STANDIN_EVENT(NavigationStarting, ICoreWebView2NavigationStartingEventHandler)
  STANDIN_EVENT(ContentLoading, ICoreWebView2ContentLoadingEventHandler)
  STANDIN_EVENT(SourceChanged, ICoreWebView2SourceChangedEventHandler)
  STANDIN_EVENT(HistoryChanged, ICoreWebView2HistoryChangedEventHandler)
  STANDIN_EVENT(NavigationCompleted, ICoreWebView2NavigationCompletedEventHandler)
  STANDIN_EVENT(FrameNavigationStarting, ICoreWebView2NavigationStartingEventHandler)
  STANDIN_EVENT(FrameNavigationCompleted, ICoreWebView2NavigationCompletedEventHandler)
  STANDIN_EVENT(ScriptDialogOpening, ICoreWebView2ScriptDialogOpeningEventHandler)
  STANDIN_EVENT(PermissionRequested, ICoreWebView2PermissionRequestedEventHandler)
  STANDIN_EVENT(ProcessFailed, ICoreWebView2ProcessFailedEventHandler)
  STANDIN_EVENT(WebMessageReceived, ICoreWebView2WebMessageReceivedEventHandler)
  STANDIN_EVENT(NewWindowRequested, ICoreWebView2NewWindowRequestedEventHandler)
  STANDIN_EVENT(DocumentTitleChanged, ICoreWebView2DocumentTitleChangedEventHandler)
  STANDIN_EVENT(ContainsFullScreenElementChanged, ICoreWebView2ContainsFullScreenElementChangedEventHandler)
  STANDIN_EVENT(WebResourceRequested, ICoreWebView2WebResourceRequestedEventHandler)
  STANDIN_EVENT(WindowCloseRequested, ICoreWebView2WindowCloseRequestedEventHandler)
  STANDIN_EVENT(WebResourceResponseReceived, ICoreWebView2WebResourceResponseReceivedEventHandler)
  STANDIN_EVENT(DOMContentLoaded, ICoreWebView2DOMContentLoadedEventHandler)
  STANDIN_EVENT(FrameCreated, ICoreWebView2FrameCreatedEventHandler)
  STANDIN_EVENT(DownloadStarting, ICoreWebView2DownloadStartingEventHandler)
  STANDIN_EVENT(LaunchingExternalUriScheme, ICoreWebView2LaunchingExternalUriSchemeEventHandler)
  STANDIN_EVENT(ContextMenuRequested, ICoreWebView2ContextMenuRequestedEventHandler)
  STANDIN_EVENT(StatusBarTextChanged, ICoreWebView2StatusBarTextChangedEventHandler)
  STANDIN_EVENT(FaviconChanged, ICoreWebView2FaviconChangedEventHandler)
  STANDIN_EVENT(BasicAuthenticationRequested, ICoreWebView2BasicAuthenticationRequestedEventHandler)
  STANDIN_EVENT(ServerCertificateErrorDetected, ICoreWebView2ServerCertificateErrorDetectedEventHandler)
  STANDIN_EVENT(ClientCertificateRequested, ICoreWebView2ClientCertificateRequestedEventHandler)
#undef STANDIN_EVENT

  // What the page does. Each calls `then` (later, from the queue) once the
  // program's handlers are done with it.
  void navigate(std::wstring uri, bool user_initiated, std::function<void()> then);
  // A link of the page's own: its `beforeunload` first.
  void leave(std::wstring uri);
  void request(std::wstring uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context, std::function<void()> then);
  void new_window(std::wstring uri, bool user_initiated, std::function<void()> then);
  void download(std::string id, std::wstring uri, std::wstring proposed, bool hold, std::function<void()> then);
  void finish_download(const std::string& id, bool completed);
  void message(std::wstring json, std::optional<std::wstring> text);
  void process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND kind);
  // The page opens an alert, confirm or prompt; its answer is recorded
  // once the handlers' deferrals are complete.
  void script_dialog(COREWEBVIEW2_SCRIPT_DIALOG_KIND kind, std::wstring message, std::wstring default_text);
  // An element of the page enters or leaves fullscreen.
  void fullscreen(bool on);
  // What the page does when the program navigates it away: nothing in its
  // way ("none"), asks to stay ("ask", its `beforeunload`), never answers
  // ("hang"); and whether its main thread is busy (scripts run only once it
  // is idle again).
  void set_beforeunload(std::string what) { beforeunload_ = std::move(what); }
  void set_busy(bool busy);
  // The scripts waiting for the page are never completed.
  void drop_scripts();

  // The controller is closed: the content goes and nothing is raised again.
  void close();
  // Created while its parent window was hidden: it never paints and takes
  // no input (see the constructor).
  bool blank() const { return blank_; }
  bool closed() const { return closed_; }
  HWND parent() const { return parent_; }
  HWND content() const { return content_; }
  const std::wstring& source() const { return source_; }
  // The origin of the first document the program navigated to.
  const std::wstring& first_origin() const { return first_origin_; }

 private:
  // The settings a document got when its navigation started. The settings
  // reference says that changes other than autofill ones made after
  // NavigationStarting apply at the next top-level navigation, and that
  // AreDefaultScriptDialogsEnabled "is used when loading a new HTML document"
  // (feedback reports #587, #1049, #1572 show it): where it is silent
  // (a change made inside a NavigationStarting handler), the later reading.
  struct DocumentSettings {
    bool default_dialogs = true;
    bool web_messages = true;
  };
  struct Filter {
    std::wstring pattern;
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT context;
  };
  bool filtered(const std::wstring& uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) const;
  void navigation_completed(bool success, COREWEBVIEW2_WEB_ERROR_STATUS status, UINT64 id);
  // The page's `beforeunload` asks to stay before `address` may load.
  void ask_before_unload(const std::wstring& address);
  HRESULT add_filter(const wchar_t* uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context, const char* how);

  ComPtr<Environment> environment_;
  ComPtr<Settings> settings_ = make<Settings>();
  HWND parent_;
  HWND content_ = nullptr;
  Events events_;
  std::vector<Filter> filters_;
  std::wstring source_ = L"about:blank";
  DocumentSettings document_;
  // The document request being answered got 204 or 205.
  bool no_content_ = false;
  std::wstring first_origin_;
  UINT64 navigations_ = 0;
  BOOL fullscreen_element_ = FALSE;
  int scripts_ = 0;
  std::vector<ComPtr<DownloadOperation>> downloads_;
  bool closed_ = false;
  bool blank_ = false;
  std::string beforeunload_ = "none";
  bool busy_ = false;
  std::vector<std::function<void()>> held_scripts_;
};

class Controller final : public Object<ICoreWebView2Controller4_Stubs> {
 public:
  explicit Controller(ComPtr<WebView> view) : view_(std::move(view)) {}
  ~Controller() override;

  HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* visible) override;
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) override;
  HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) override;
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override;
  HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* factor) override;
  HRESULT STDMETHODCALLTYPE put_ZoomFactor(double factor) override;
  HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor(RECT bounds, double factor) override;
  HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override;
  HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parent) override;
  HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND parent) override;
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override;
  HRESULT STDMETHODCALLTYPE Close() override;
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** view) override;
  HRESULT STDMETHODCALLTYPE get_AllowExternalDrop(BOOL* allow) override;
  HRESULT STDMETHODCALLTYPE put_AllowExternalDrop(BOOL allow) override;
  HRESULT STDMETHODCALLTYPE get_RasterizationScale(double* scale) override;
  HRESULT STDMETHODCALLTYPE put_RasterizationScale(double scale) override;
  HRESULT STDMETHODCALLTYPE get_ShouldDetectMonitorScaleChanges(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_ShouldDetectMonitorScaleChanges(BOOL value) override;
  HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* color) override;
  HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR color) override;
  HRESULT STDMETHODCALLTYPE get_BoundsMode(COREWEBVIEW2_BOUNDS_MODE* mode) override;

#define STANDIN_EVENT(name, handler_type)                                                             \
  HRESULT STDMETHODCALLTYPE add_##name(handler_type* handler, EventRegistrationToken* token) override { \
    return events_.add(#name, handler, token);                                                        \
  }                                                                                                   \
  HRESULT STDMETHODCALLTYPE remove_##name(EventRegistrationToken token) override {                    \
    return events_.remove(#name, token);                                                              \
  }
  STANDIN_EVENT(ZoomFactorChanged, ICoreWebView2ZoomFactorChangedEventHandler)
  STANDIN_EVENT(MoveFocusRequested, ICoreWebView2MoveFocusRequestedEventHandler)
  STANDIN_EVENT(GotFocus, ICoreWebView2FocusChangedEventHandler)
  STANDIN_EVENT(LostFocus, ICoreWebView2FocusChangedEventHandler)
  STANDIN_EVENT(AcceleratorKeyPressed, ICoreWebView2AcceleratorKeyPressedEventHandler)
  STANDIN_EVENT(RasterizationScaleChanged, ICoreWebView2RasterizationScaleChangedEventHandler)
#undef STANDIN_EVENT

  WebView* view() const { return view_.get(); }
  const RECT& bounds() const { return bounds_; }
  int position_notifications() const { return position_notifications_; }
  int focus_moves() const { return focus_moves_; }
  bool external_drop() const { return allow_external_drop_; }
  // The scale the view renders at now (0 until one is set or restored).
  double rasterization_scale() const { return rasterization_scale_; }

 private:
  // The monitor's scale, as the runtime reads it for the parent window.
  double monitor_scale() const;
  ComPtr<WebView> view_;
  RECT bounds_{0, 0, 0, 0};
  BOOL visible_ = TRUE;
  double rasterization_scale_ = 0;  // 0 until the host sets one
  BOOL detect_monitor_scale_ = TRUE;
  COREWEBVIEW2_COLOR background_{255, 255, 255, 255};
  bool allow_external_drop_ = true;
  int position_notifications_ = 0;
  int focus_moves_ = 0;
  bool closed_ = false;
  Events events_;
};

// The controller whose web view the scenario drives, while there is one.
Controller* current_controller();
// A plain pointer that holds no reference. Ask again at each step instead of keeping it, since the
// view may be gone or replaced by then.
WebView* current_view();

// Runs the scenario's steps from the first one; called once the program's
// first navigation is over.
void start_scenario();

}  // namespace standin
