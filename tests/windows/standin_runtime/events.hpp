/*
 * Declares the COM objects that carry an event to the program and bring its answer back. The
 * program works through the interface methods, while the code raising the event reads the outcome
 * through plain accessors such as cancelled, handled, accepted and response. Arguments that offer
 * a deferral own a shared Pending, and their answer can still change until the last Complete, so
 * it is best read in the continuation given to after_handlers. Requests and responses keep their
 * headers in separate objects built on one HeaderList.
 */
#pragma once
// The objects the stand-in hands to the program's event handlers: event
// arguments, deferrals, web resource requests and responses, downloads.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "standin.hpp"
#include "stubs.hpp"

namespace standin {

// A deferral's state, shared by the arguments that hand it out and the
// deferral itself. What comes after the handlers runs once they have
// returned and every deferral taken is complete.
struct Pending {
  // Deferrals handed out so far. It only grows; an open deferral shows as the difference from
  // completed.
  int taken = 0;
  int completed = 0;
  // Empty until after_handlers finds a deferral still open and parks the continuation here. The
  // last Complete moves it out and posts it.
  std::function<void()> then;
};
// event names the deferral in the log. Only the pointer is kept, so pass a string that outlives
// the deferral, such as a literal.
HRESULT take_deferral(const std::shared_ptr<Pending>& pending, const char* event, ICoreWebView2Deferral** out);
// Call it after the handlers have returned. Called earlier, it would find equal counts before a
// handler had the chance to take its deferral, and would post too soon.
void after_handlers(const std::shared_ptr<Pending>& pending, std::function<void()> then);

// One deferral given to the program. It adds to the shared completed count once at most, however
// often Complete is called.
class Deferral final : public Object<ICoreWebView2Deferral_Stubs> {
 public:
  Deferral(std::shared_ptr<Pending> pending, const char* event) : pending_(std::move(pending)), event_(event) {}
  HRESULT STDMETHODCALLTYPE Complete() override;

 private:
  // Shared ownership keeps the counts and the parked continuation alive when the program holds the
  // deferral longer than the event arguments exist.
  std::shared_ptr<Pending> pending_;
  const char* event_;
  bool done_ = false;
};

// Header names compare without regard to case, as in HTTP.
class HeaderList {
 public:
  // Keeps entries of the same name side by side, in the order they came; use set where one value
  // should remain.
  void append(std::wstring name, std::wstring value) { entries_.emplace_back(std::move(name), std::move(value)); }
  void set(const std::wstring& name, std::wstring value);
  void remove(const std::wstring& name);
  const std::wstring* find(const std::wstring& name) const;
  // Copies the matches in list order, each under the spelling it was stored with. No match gives
  // an empty vector, so GetHeaders then yields an empty iterator and not an error.
  std::vector<std::pair<std::wstring, std::wstring>> named(const std::wstring& name) const;
  // Refers to the live list. Copy it before anything that may change the headers, as GetIterator
  // does by building a HeaderIterator.
  const std::vector<std::pair<std::wstring, std::wstring>>& all() const { return entries_; }
  // "Name: value" lines separated by CR LF, as CreateWebResourceResponse takes them.
  void parse(std::wstring_view lines);
  // An array of [name, value] pairs and not an object, so repeated names and their order survive:
  // [["A","1"],["a","2"]].
  std::string json() const;

 private:
  std::vector<std::pair<std::wstring, std::wstring>> entries_;
};

// Walks a private copy of header pairs and starts on the first one, so a caller reads the current
// header before calling MoveNext.
class HeaderIterator final : public Object<ICoreWebView2HttpHeadersCollectionIterator_Stubs> {
 public:
  explicit HeaderIterator(std::vector<std::pair<std::wstring, std::wstring>> entries)
      : entries_(std::move(entries)) {}
  HRESULT STDMETHODCALLTYPE GetCurrentHeader(LPWSTR* name, LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_HasCurrentHeader(BOOL* has) override;
  HRESULT STDMETHODCALLTYPE MoveNext(BOOL* has) override;

 private:
  std::vector<std::pair<std::wstring, std::wstring>> entries_;
  // Index of the current header. It runs from 0 to entries_.size(), and the size itself means the
  // walk is over.
  std::size_t at_ = 0;
};

// Headers the program may read and change. SetHeader replaces a name's values, so a name set this
// way ends up with a single entry.
class RequestHeaders final : public Object<ICoreWebView2HttpRequestHeaders_Stubs> {
 public:
  HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE GetHeaders(LPCWSTR name, ICoreWebView2HttpHeadersCollectionIterator** out) override;
  HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* value) override;
  HRESULT STDMETHODCALLTYPE SetHeader(LPCWSTR name, LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE RemoveHeader(LPCWSTR name) override;
  HRESULT STDMETHODCALLTYPE GetIterator(ICoreWebView2HttpHeadersCollectionIterator** out) override;
  // Public so that C++ code in the runtime can fill or read the headers without going through the
  // COM methods.
  HeaderList list;
};

// Offers AppendHeader where RequestHeaders has SetHeader: a response may repeat a name, as with
// Set-Cookie, and each value is kept.
class ResponseHeaders final : public Object<ICoreWebView2HttpResponseHeaders_Stubs> {
 public:
  HRESULT STDMETHODCALLTYPE AppendHeader(LPCWSTR name, LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* value) override;
  HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE GetHeaders(LPCWSTR name, ICoreWebView2HttpHeadersCollectionIterator** out) override;
  HRESULT STDMETHODCALLTYPE GetIterator(ICoreWebView2HttpHeadersCollectionIterator** out) override;
  HeaderList list;
};

// A response the program builds and hands back through put_Response. While it lives its address is
// registered, which is how ours recognises it.
class Response final : public Object<ICoreWebView2WebResourceResponse_Stubs> {
 public:
  // headers is parsed during the call, so the view need not outlive it. content may be null,
  // meaning a response without a body stream.
  Response(IStream* content, int status, std::wstring reason, std::wstring_view headers);
  ~Response() override;
  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override { return content_.copy_to(content); }
  HRESULT STDMETHODCALLTYPE put_Content(IStream* content) override;
  // Gives out the live object, not a copy: headers appended through it later are part of what
  // record_into writes.
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpResponseHeaders** headers) override {
    return headers_.copy_to(headers);
  }
  HRESULT STDMETHODCALLTYPE get_StatusCode(int* status) override;
  HRESULT STDMETHODCALLTYPE put_StatusCode(int status) override;
  HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR* reason) override { return co_string(reason_, reason); }
  HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR reason) override;

  // What the page would receive: status, reason, headers and the body read
  // from the content stream as the network stack reads it.
  void record_into(Record& record) const;
  // 204 No Content or 205 Reset Content: a navigation answered so keeps the
  // page that was shown.
  bool no_content() const { return status_ == 204 || status_ == 205; }
  // Whether `response` is one this runtime made (the only kind it can send).
  static Response* ours(ICoreWebView2WebResourceResponse* response);

 private:
  // The stream itself, not its bytes. The body is read only when record_into runs, so its contents
  // and position at that moment are what count.
  ComPtr<IStream> content_;
  int status_;
  std::wstring reason_;
  ComPtr<ResponseHeaders> headers_;
};

// The request as a handler sees it. It has no body: get_Content succeeds with a null stream.
class Request final : public Object<ICoreWebView2WebResourceRequest_Stubs> {
 public:
  explicit Request(std::wstring uri, std::wstring method = L"GET");
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return co_string(uri_, uri); }
  HRESULT STDMETHODCALLTYPE put_Uri(LPCWSTR uri) override;
  HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* method) override { return co_string(method_, method); }
  HRESULT STDMETHODCALLTYPE put_Method(LPCWSTR method) override;
  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override;
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders** headers) override {
    return headers_.copy_to(headers);
  }
  // The current address, which differs from the one given at construction once a handler has
  // called put_Uri.
  const std::wstring& uri() const { return uri_; }
  RequestHeaders& headers() { return *headers_.get(); }

 private:
  std::wstring uri_;
  std::wstring method_;
  ComPtr<RequestHeaders> headers_;
};

// Lets the program answer a request itself. It calls put_Response, directly or after taking a
// deferral, and the runtime then asks response() for the result.
class WebResourceRequestedArgs final : public Object<ICoreWebView2WebResourceRequestedEventArgs2_Stubs> {
 public:
  WebResourceRequestedArgs(ComPtr<Request> request, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context)
      : request_(std::move(request)), context_(context) {}
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) override;
  HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** response) override;
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override {
    return take_deferral(pending, "WebResourceRequested", deferral);
  }
  HRESULT STDMETHODCALLTYPE get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context) override;
  HRESULT STDMETHODCALLTYPE get_RequestedSourceKind(COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS* kind) override;

  // The response the program set, or null.
  Response* response() const;
  // Created with the arguments so that the deferrals taken from them share one count. Pass this
  // same pointer to after_handlers.
  std::shared_ptr<Pending> pending = std::make_shared<Pending>();

 private:
  ComPtr<Request> request_;
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT context_;
  // Whatever the program set, even an object from elsewhere. response() filters it through
  // Response::ours, so null there can mean either no response or a foreign one, while get_Response
  // returns the object as it was set.
  ComPtr<ICoreWebView2WebResourceResponse> response_;
};

// Lets a handler stop a navigation. It offers no deferral, unlike the arguments for resource
// requests, new windows, downloads and dialogs.
class NavigationStartingArgs final : public Object<ICoreWebView2NavigationStartingEventArgs3_Stubs> {
 public:
  NavigationStartingArgs(std::wstring uri, bool user_initiated, UINT64 id)
      : uri_(std::move(uri)), user_initiated_(user_initiated), id_(id) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return co_string(uri_, uri); }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_RequestHeaders(ICoreWebView2HttpRequestHeaders** headers) override {
    return headers_.copy_to(headers);
  }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override;
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override;
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override;
  HRESULT STDMETHODCALLTYPE get_NavigationKind(COREWEBVIEW2_NAVIGATION_KIND* kind) override;
  // The last put_Cancel wins, so a later handler can take back an earlier cancel.
  bool cancelled() const { return cancel_; }

 private:
  std::wstring uri_;
  bool user_initiated_;
  UINT64 id_;
  bool cancel_ = false;
  // Made here and empty. The list belongs to this object alone and is not tied to the headers of
  // any Request.
  ComPtr<RequestHeaders> headers_ = make<RequestHeaders>();
};

// The outcome of a navigation. id should be the one given to the matching NavigationStartingArgs,
// since it is what lets a program pair the two events.
class NavigationCompletedArgs final : public Object<ICoreWebView2NavigationCompletedEventArgs2_Stubs> {
 public:
  NavigationCompletedArgs(bool success, COREWEBVIEW2_WEB_ERROR_STATUS status, UINT64 id)
      : success_(success), status_(status), id_(id) {}
  HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* value) override;
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* value) override;
  HRESULT STDMETHODCALLTYPE get_HttpStatusCode(int* value) override;

 private:
  bool success_;
  COREWEBVIEW2_WEB_ERROR_STATUS status_;
  UINT64 id_;
};

// A window.open without features.
class WindowFeatures final : public Object<ICoreWebView2WindowFeatures_Stubs> {
 public:
  HRESULT STDMETHODCALLTYPE get_HasPosition(BOOL* value) override { return no(value); }
  HRESULT STDMETHODCALLTYPE get_HasSize(BOOL* value) override { return no(value); }
  HRESULT STDMETHODCALLTYPE get_Left(UINT32* value) override { return zero(value); }
  HRESULT STDMETHODCALLTYPE get_Top(UINT32* value) override { return zero(value); }
  HRESULT STDMETHODCALLTYPE get_Height(UINT32* value) override { return zero(value); }
  HRESULT STDMETHODCALLTYPE get_Width(UINT32* value) override { return zero(value); }
  HRESULT STDMETHODCALLTYPE get_ShouldDisplayMenuBar(BOOL* value) override { return no(value); }
  HRESULT STDMETHODCALLTYPE get_ShouldDisplayStatus(BOOL* value) override { return no(value); }
  HRESULT STDMETHODCALLTYPE get_ShouldDisplayToolbar(BOOL* value) override { return no(value); }
  HRESULT STDMETHODCALLTYPE get_ShouldDisplayScrollBars(BOOL* value) override { return no(value); }

 private:
  // The comma expression stores the value and then yields S_OK, so the null check, the write and
  // the result fit in one conditional. zero works alike.
  static HRESULT no(BOOL* value) { return value ? (*value = FALSE, S_OK) : E_POINTER; }
  static HRESULT zero(UINT32* value) { return value ? (*value = 0, S_OK) : E_POINTER; }
};

// Asks the program what to do about a window the page wants to open. It may supply its own through
// put_NewWindow, mark the event handled, or do both, and the two answers are kept apart.
class NewWindowArgs final : public Object<ICoreWebView2NewWindowRequestedEventArgs3_Stubs> {
 public:
  NewWindowArgs(std::wstring uri, bool user_initiated) : uri_(std::move(uri)), user_initiated_(user_initiated) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return co_string(uri_, uri); }
  HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* window) override;
  HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2** window) override { return new_window_.copy_to(window); }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override;
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override;
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override {
    return take_deferral(pending, "NewWindowRequested", deferral);
  }
  // Makes a fresh object on each call, which is enough because the features are constant.
  HRESULT STDMETHODCALLTYPE get_WindowFeatures(ICoreWebView2WindowFeatures** features) override {
    return make<WindowFeatures>().copy_to(features);
  }
  HRESULT STDMETHODCALLTYPE get_Name(LPWSTR* name) override { return co_string(L"", name); }

  bool handled() const { return handled_; }
  // Tells a supplied window from none. Passing null to put_NewWindow makes this false again.
  bool window_given() const { return static_cast<bool>(new_window_); }
  std::shared_ptr<Pending> pending = std::make_shared<Pending>();

 private:
  std::wstring uri_;
  bool user_initiated_;
  bool handled_ = false;
  ComPtr<ICoreWebView2> new_window_;
};

// A download whose content is made up locally. It starts in progress and without a path; set_path
// must come before begin for a partial file to appear. Once it ends, the partial file is gone and
// state_ is completed or interrupted.
class DownloadOperation final : public Object<ICoreWebView2DownloadOperation_Stubs> {
 public:
  DownloadOperation(std::string id, std::wstring uri) : id_(std::move(id)), uri_(std::move(uri)) {}
  // Handlers are kept under the event's name, and removal must use that same name. This class
  // raises only StateChanged, so handlers for bytes received and estimated end time are stored but
  // not called.
  HRESULT STDMETHODCALLTYPE add_BytesReceivedChanged(ICoreWebView2BytesReceivedChangedEventHandler* handler,
                                                     EventRegistrationToken* token) override {
    return events_.add("BytesReceivedChanged", handler, token);
  }
  HRESULT STDMETHODCALLTYPE remove_BytesReceivedChanged(EventRegistrationToken token) override {
    return events_.remove("BytesReceivedChanged", token);
  }
  HRESULT STDMETHODCALLTYPE add_EstimatedEndTimeChanged(ICoreWebView2EstimatedEndTimeChangedEventHandler* handler,
                                                        EventRegistrationToken* token) override {
    return events_.add("EstimatedEndTimeChanged", handler, token);
  }
  HRESULT STDMETHODCALLTYPE remove_EstimatedEndTimeChanged(EventRegistrationToken token) override {
    return events_.remove("EstimatedEndTimeChanged", token);
  }
  HRESULT STDMETHODCALLTYPE add_StateChanged(ICoreWebView2StateChangedEventHandler* handler,
                                             EventRegistrationToken* token) override {
    return events_.add("StateChanged", handler, token);
  }
  HRESULT STDMETHODCALLTYPE remove_StateChanged(EventRegistrationToken token) override {
    return events_.remove("StateChanged", token);
  }
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return co_string(uri_, uri); }
  HRESULT STDMETHODCALLTYPE get_ContentDisposition(LPWSTR* value) override { return co_string(L"", value); }
  HRESULT STDMETHODCALLTYPE get_MimeType(LPWSTR* value) override {
    return co_string(L"application/octet-stream", value);
  }
  HRESULT STDMETHODCALLTYPE get_TotalBytesToReceive(INT64* value) override;
  HRESULT STDMETHODCALLTYPE get_BytesReceived(INT64* value) override;
  HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* path) override { return co_string(path_, path); }
  HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_DOWNLOAD_STATE* state) override;
  HRESULT STDMETHODCALLTYPE get_InterruptReason(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON* reason) override;
  HRESULT STDMETHODCALLTYPE Cancel() override;
  HRESULT STDMETHODCALLTYPE get_CanResume(BOOL* value) override;

  const std::string& id() const { return id_; }
  const std::wstring& uri() const { return uri_; }
  // begin and complete each read the path when they run. Changing it in between moves the final
  // file, while the partial one is still found through partial_.
  void set_path(std::wstring path) { path_ = std::move(path); }
  const std::wstring& path() const { return path_; }
  std::string body() const;
  // Writes the file (over whatever is there, as the runtime does with a path
  // the host chose) and reports completion.
  void complete();
  // Ends the download without a finished result: removes the partial file, keeps the reason, then
  // reports. complete also comes here when it cannot open or write the destination.
  void interrupt(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason);
  // The download starts receiving: the runtime writes into a partial file
  // beside the destination while it runs.
  void begin();
  bool in_progress() const { return state_ == COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS; }

 private:
  // The common last step of complete and interrupt. Files and reason_ must be settled before it,
  // because handlers run inside this call.
  void finish(COREWEBVIEW2_DOWNLOAD_STATE state);
  void remove_partial();

  std::string id_;
  std::wstring uri_;
  std::wstring path_;
  COREWEBVIEW2_DOWNLOAD_STATE state_ = COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS;
  // Full path of the partial file, or empty when there is none. Empty is what makes a repeated
  // remove_partial do nothing.
  std::wstring partial_;
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason_ = COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NONE;
  Events events_;
};

// Lets the program cancel a download, choose its path or hide the default interface before it goes
// ahead.
class DownloadStartingArgs final : public Object<ICoreWebView2DownloadStartingEventArgs_Stubs> {
 public:
  explicit DownloadStartingArgs(ComPtr<DownloadOperation> operation) : operation_(std::move(operation)) {}
  HRESULT STDMETHODCALLTYPE get_DownloadOperation(ICoreWebView2DownloadOperation** operation) override;
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override;
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override;
  // The path lives in the operation, not here, so a put_ResultFilePath is visible at once through
  // both objects.
  HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* path) override { return co_string(operation_->path(), path); }
  HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR path) override;
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override;
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override {
    return take_deferral(pending, "DownloadStarting", deferral);
  }
  bool cancelled() const { return cancel_; }
  bool handled() const { return handled_; }
  std::shared_ptr<Pending> pending = std::make_shared<Pending>();

 private:
  ComPtr<DownloadOperation> operation_;
  bool cancel_ = false;
  bool handled_ = false;
};

class WebMessageArgs final : public Object<ICoreWebView2WebMessageReceivedEventArgs2_Stubs> {
 public:
  // Pass text only for a message that was a string; json is given in either case. An empty
  // optional is what makes TryGetWebMessageAsString fail.
  WebMessageArgs(std::wstring source, std::wstring json, std::optional<std::wstring> text)
      : source_(std::move(source)), json_(std::move(json)), text_(std::move(text)) {}
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) override { return co_string(source_, source); }
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* json) override { return co_string(json_, json); }
  // Fails for a message that was not a string, as the runtime does.
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* text) override;

 private:
  std::wstring source_;
  std::wstring json_;
  std::optional<std::wstring> text_;
};

// Arguments whose interface is not among the facts (those of SourceChanged
// and ContentLoading): an object that answers only IUnknown.
struct UnknownOnly : IUnknown {
  static bool answers(REFIID iid) { return iid == __uuidof(IUnknown); }
};
// Stands in wherever a handler expects an arguments pointer of a type that is not declared here.
class OpaqueArgs final : public Object<UnknownOnly> {
 public:
  template <class Args>
  Args* as() {
    // Going through IUnknown first fixes which address is passed on. The result may be used only
    // for QueryInterface, AddRef and Release, the three methods that open every COM interface; a
    // call to any other method of Args would run past this object's table.
    return reinterpret_cast<Args*>(static_cast<IUnknown*>(this));
  }
};

// Reports a failed process. Only the kind varies; the reason is always a crash, the exit code 1
// and the description empty.
class ProcessFailedArgs final : public Object<ICoreWebView2ProcessFailedEventArgs3_Stubs> {
 public:
  explicit ProcessFailedArgs(COREWEBVIEW2_PROCESS_FAILED_KIND kind) : kind_(kind) {}
  HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* kind) override;
  HRESULT STDMETHODCALLTYPE get_Reason(COREWEBVIEW2_PROCESS_FAILED_REASON* reason) override;
  HRESULT STDMETHODCALLTYPE get_ExitCode(int* code) override;
  HRESULT STDMETHODCALLTYPE get_ProcessDescription(LPWSTR* description) override {
    return co_string(L"", description);
  }

 private:
  COREWEBVIEW2_PROCESS_FAILED_KIND kind_;
};

// A page's dialog, with the runtime's own dialogs off: `beforeunload` (when
// the program asks the page before closing), or an alert, confirm or prompt
// the page opens. ResultText starts as the default text, as the runtime's
// does, and counts only once the dialog is accepted.
class ScriptDialogArgs final : public Object<ICoreWebView2ScriptDialogOpeningEventArgs_Stubs> {
 public:
  ScriptDialogArgs(std::wstring uri, COREWEBVIEW2_SCRIPT_DIALOG_KIND kind, std::wstring message = L"",
                   std::wstring default_text = L"")
      : uri_(std::move(uri)), kind_(kind), message_(std::move(message)), default_text_(std::move(default_text)),
        result_(default_text_) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return co_string(uri_, uri); }
  HRESULT STDMETHODCALLTYPE get_Kind(COREWEBVIEW2_SCRIPT_DIALOG_KIND* kind) override;
  HRESULT STDMETHODCALLTYPE get_Message(LPWSTR* message) override { return co_string(message_, message); }
  HRESULT STDMETHODCALLTYPE Accept() override;
  HRESULT STDMETHODCALLTYPE get_DefaultText(LPWSTR* text) override { return co_string(default_text_, text); }
  HRESULT STDMETHODCALLTYPE get_ResultText(LPWSTR* text) override { return co_string(result_, text); }
  HRESULT STDMETHODCALLTYPE put_ResultText(LPCWSTR text) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override {
    return take_deferral(pending, "ScriptDialogOpening", deferral);
  }

  // False until Accept is called, so a handler that does nothing leaves the dialog dismissed.
  // There is no call that takes an acceptance back.
  bool accepted() const { return accepted_; }
  // Holds the default text or the program's own even without acceptance, so check accepted()
  // before using it.
  const std::wstring& result() const { return result_; }
  std::shared_ptr<Pending> pending = std::make_shared<Pending>();

 private:
  std::wstring uri_;
  COREWEBVIEW2_SCRIPT_DIALOG_KIND kind_;
  std::wstring message_;
  std::wstring default_text_;
  // Must stay declared after default_text_: members are initialised in declaration order, and the
  // constructor copies this one from that.
  std::wstring result_;
  bool accepted_ = false;
};

}  // namespace standin
