/*
 * Implements the COM objects that play the browser's side of WebView2 events, so that a test can
 * see how a program answers them. Getters answer from members or fixed values, setters keep what
 * the program chose, and notable calls are logged through Record. Events with deferrals share a
 * Pending: handlers take deferrals first, after_handlers is called next, and the continuation is
 * posted when the two counts meet. A download goes from begin to complete or interrupt, and both
 * end in finish.
 */
#include "events.hpp"

#include <shlobj.h>

#include <set>

#include "scenario.hpp"

namespace standin {
namespace {

// A null out pointer gets E_POINTER. Otherwise the result is exactly TRUE or FALSE, so callers may
// pass any condition.
HRESULT give(BOOL* out, bool value) {
  if (!out) return E_POINTER;
  *out = value ? TRUE : FALSE;
  return S_OK;
}

template <class T, class V>
HRESULT give_value(T* out, V value) {
  if (!out) return E_POINTER;
  *out = static_cast<T>(value);
  return S_OK;
}

// Addresses of the Response objects alive now: the constructor inserts, the destructor erases, and
// Response::ours looks pointers up.
std::set<const void*> responses;

std::wstring folder_of(const std::wstring& path) {
  std::size_t cut = path.find_last_of(L"\\/");
  return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut);
}

}  // namespace

// Once counted, the deferral holds the continuation back until its Complete. The null check comes
// first because a failed call must leave taken alone: the counts would otherwise never meet and
// the continuation would never run.
HRESULT take_deferral(const std::shared_ptr<Pending>& pending, const char* event, ICoreWebView2Deferral** out) {
  if (!out) return E_POINTER;
  ++pending->taken;
  Record("deferral-taken").text("name", event).write();
  *out = new Deferral(pending, event);
  return S_OK;
}

// Equal counts, including 0 and 0 when no handler took a deferral, mean nothing is outstanding, so
// the continuation is posted at once. With 2 taken and 1 completed it is parked in pending, and
// the second Complete posts it.
void after_handlers(const std::shared_ptr<Pending>& pending, std::function<void()> then) {
  if (pending->completed == pending->taken) {
    post(std::move(then));
  } else {
    pending->then = std::move(then);
  }
}

HRESULT Deferral::Complete() {
  // A repeated Complete is logged and refused before it reaches the counter. Counted twice, it
  // could make the totals match while another deferral is still open.
  if (done_) {
    Record("deferral-completed-twice").text("name", event_).write();
    return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  }
  done_ = true;
  ++pending_->completed;
  // While handlers are still running, then is empty, so a deferral completed inside its handler
  // posts nothing here and leaves that to after_handlers. The exchange empties then, so that it is
  // not posted again.
  if (pending_->completed == pending_->taken && pending_->then) post(std::exchange(pending_->then, nullptr));
  return S_OK;
}

// Replaces all entries of that name with one at the end of the list. Setting A to 4 in A:1, B:2,
// a:3 leaves B:2, A:4.
void HeaderList::set(const std::wstring& name, std::wstring value) {
  remove(name);
  append(name, std::move(value));
}

void HeaderList::remove(const std::wstring& name) {
  std::erase_if(entries_, [&](const auto& entry) { return ::lstrcmpiW(entry.first.c_str(), name.c_str()) == 0; });
}

// The first match in list order wins. The pointer leads into entries_ and is good only until the
// list next changes.
const std::wstring* HeaderList::find(const std::wstring& name) const {
  for (const auto& entry : entries_) {
    if (::lstrcmpiW(entry.first.c_str(), name.c_str()) == 0) return &entry.second;
  }
  return nullptr;
}

std::vector<std::pair<std::wstring, std::wstring>> HeaderList::named(const std::wstring& name) const {
  std::vector<std::pair<std::wstring, std::wstring>> result;
  for (const auto& entry : entries_) {
    if (::lstrcmpiW(entry.first.c_str(), name.c_str()) == 0) result.push_back(entry);
  }
  return result;
}

void HeaderList::parse(std::wstring_view lines) {
  while (!lines.empty()) {
    std::size_t end = lines.find(L"\r\n");
    // Without a further CR LF, end is npos: substr yields the whole rest and the next line empties
    // lines, which ends the loop. Otherwise end + 2 steps over the pair.
    std::wstring_view line = lines.substr(0, end);
    lines = end == std::wstring_view::npos ? std::wstring_view() : lines.substr(end + 2);
    // Splitting at the first colon leaves later ones in the value: "Time: 10:30" gives Time and
    // 10:30.
    std::size_t colon = line.find(L':');
    if (colon == std::wstring_view::npos) {
      // Blank lines pass in silence. Other text without a colon is logged and skipped, and the
      // lines after it are still parsed.
      if (!line.empty()) Record("malformed-header").text("line", line).write();
      continue;
    }
    std::wstring_view value = line.substr(colon + 1);
    while (!value.empty() && value.front() == L' ') value.remove_prefix(1);
    append(std::wstring(line.substr(0, colon)), std::wstring(value));
  }
}

std::string HeaderList::json() const {
  std::string out = "[";
  for (const auto& [name, value] : entries_) {
    // Before the first entry out holds just the opening bracket, so a length above 1 means a comma
    // is due.
    if (out.size() > 1) out += ",";
    out += "[" + json_string(utf8(name)) + "," + json_string(utf8(value)) + "]";
  }
  return out + "]";
}

HRESULT HeaderIterator::GetCurrentHeader(LPWSTR* name, LPWSTR* value) {
  if (at_ >= entries_.size()) return HRESULT_FROM_WIN32(ERROR_NO_MORE_ITEMS);
  if (HRESULT hr = co_string(entries_[at_].first, name); FAILED(hr)) return hr;
  return co_string(entries_[at_].second, value);
}
HRESULT HeaderIterator::get_HasCurrentHeader(BOOL* has) { return give(has, at_ < entries_.size()); }
HRESULT HeaderIterator::MoveNext(BOOL* has) {
  // at_ stops at the size, so further calls keep answering FALSE. With two headers the answers are
  // TRUE, FALSE, FALSE.
  if (at_ < entries_.size()) ++at_;
  return give(has, at_ < entries_.size());
}

HRESULT RequestHeaders::GetHeader(LPCWSTR name, LPWSTR* value) {
  // A null name counts as a header that is not there, whereas GetHeaders, SetHeader and
  // RemoveHeader refuse it with E_INVALIDARG.
  const std::wstring* found = name ? list.find(name) : nullptr;
  if (!found) return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
  return co_string(*found, value);
}
HRESULT RequestHeaders::GetHeaders(LPCWSTR name, ICoreWebView2HttpHeadersCollectionIterator** out) {
  if (!name) return E_INVALIDARG;
  return make<HeaderIterator>(list.named(name)).copy_to(out);
}
HRESULT RequestHeaders::Contains(LPCWSTR name, BOOL* value) { return give(value, name && list.find(name)); }
HRESULT RequestHeaders::SetHeader(LPCWSTR name, LPCWSTR value) {
  if (!name || !value) return E_INVALIDARG;
  list.set(name, value);
  return S_OK;
}
HRESULT RequestHeaders::RemoveHeader(LPCWSTR name) {
  if (!name) return E_INVALIDARG;
  list.remove(name);
  return S_OK;
}
HRESULT RequestHeaders::GetIterator(ICoreWebView2HttpHeadersCollectionIterator** out) {
  // The iterator gets its own copy of the entries, so changing the headers during a walk neither
  // disturbs it nor shows up in it.
  return make<HeaderIterator>(list.all()).copy_to(out);
}

HRESULT ResponseHeaders::AppendHeader(LPCWSTR name, LPCWSTR value) {
  if (!name || !value) return E_INVALIDARG;
  list.append(name, value);
  return S_OK;
}
HRESULT ResponseHeaders::Contains(LPCWSTR name, BOOL* value) { return give(value, name && list.find(name)); }
HRESULT ResponseHeaders::GetHeader(LPCWSTR name, LPWSTR* value) {
  const std::wstring* found = name ? list.find(name) : nullptr;
  if (!found) return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
  return co_string(*found, value);
}
HRESULT ResponseHeaders::GetHeaders(LPCWSTR name, ICoreWebView2HttpHeadersCollectionIterator** out) {
  if (!name) return E_INVALIDARG;
  return make<HeaderIterator>(list.named(name)).copy_to(out);
}
HRESULT ResponseHeaders::GetIterator(ICoreWebView2HttpHeadersCollectionIterator** out) {
  return make<HeaderIterator>(list.all()).copy_to(out);
}

Response::Response(IStream* content, int status, std::wstring reason, std::wstring_view headers)
    : content_(content), status_(status), reason_(std::move(reason)), headers_(make<ResponseHeaders>()) {
  headers_->list.parse(headers);
  responses.insert(this);
}
// An address left in the set could later belong to some other object, which ours would then
// accept.
Response::~Response() { responses.erase(this); }
// Only the address is compared; nothing is read through candidate here. Null is never in the set,
// so it comes back as null.
Response* Response::ours(ICoreWebView2WebResourceResponse* response) {
  auto* candidate = static_cast<Response*>(response);
  return responses.contains(candidate) ? candidate : nullptr;
}
HRESULT Response::put_Content(IStream* content) {
  content_ = ComPtr<IStream>(content);
  return S_OK;
}
HRESULT Response::get_StatusCode(int* status) { return give_value(status, status_); }
HRESULT Response::put_StatusCode(int status) {
  status_ = status;
  return S_OK;
}
HRESULT Response::put_ReasonPhrase(LPCWSTR reason) {
  reason_ = reason ? reason : L"";
  return S_OK;
}

// Reads from the stream's current position and does not rewind, so the call uses up the body it
// logs.
void Response::record_into(Record& record) const {
  record.number("status", status_).text("reason", reason_).raw("headers", headers_->list.json());
  if (!content_) {
    record.flag("body_stream", false);
    return;
  }
  std::string body;
  char chunk[4096];
  for (;;) {
    ULONG read = 0;
    HRESULT hr = content_->Read(chunk, sizeof chunk, &read);
    // Appended before hr is examined, because bytes that arrive along with S_FALSE or an error
    // still belong to the body. read starts at 0 on each turn, so a failure that leaves it unset
    // adds nothing.
    body.append(chunk, read);
    if (FAILED(hr)) {
      record.number("body_read_error", static_cast<unsigned long>(hr));
      break;
    }
    if (hr == S_FALSE || read == 0) break;
  }
  record.flag("body_stream", true).number("body_length", static_cast<long long>(body.size()))
      .text("body_base64", base64(body));
}

Request::Request(std::wstring uri, std::wstring method)
    : uri_(std::move(uri)), method_(std::move(method)), headers_(make<RequestHeaders>()) {}
HRESULT Request::put_Uri(LPCWSTR uri) {
  Record("request-changed").text("uri", uri ? uri : L"").write();
  uri_ = uri ? uri : L"";
  return S_OK;
}
HRESULT Request::put_Method(LPCWSTR method) {
  method_ = method ? method : L"";
  return S_OK;
}
HRESULT Request::get_Content(IStream** content) {
  if (!content) return E_POINTER;
  *content = nullptr;
  return S_OK;
}

HRESULT WebResourceRequestedArgs::get_Request(ICoreWebView2WebResourceRequest** request) {
  return ComPtr<ICoreWebView2WebResourceRequest>(request_.get()).copy_to(request);
}
HRESULT WebResourceRequestedArgs::get_Response(ICoreWebView2WebResourceResponse** response) {
  return response_.copy_to(response);
}
HRESULT WebResourceRequestedArgs::put_Response(ICoreWebView2WebResourceResponse* response) {
  response_ = ComPtr<ICoreWebView2WebResourceResponse>(response);
  return S_OK;
}
HRESULT WebResourceRequestedArgs::get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context) {
  return give_value(context, context_);
}
HRESULT WebResourceRequestedArgs::get_RequestedSourceKind(COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS* kind) {
  return give_value(kind, COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_DOCUMENT);
}
// Only responses made by this runtime's environment can be sent.
Response* WebResourceRequestedArgs::response() const { return Response::ours(response_.get()); }

HRESULT NavigationStartingArgs::get_IsUserInitiated(BOOL* value) { return give(value, user_initiated_); }
HRESULT NavigationStartingArgs::get_IsRedirected(BOOL* value) { return give(value, false); }
HRESULT NavigationStartingArgs::get_Cancel(BOOL* cancel) { return give(cancel, cancel_); }
HRESULT NavigationStartingArgs::put_Cancel(BOOL cancel) {
  cancel_ = cancel != FALSE;
  return S_OK;
}
HRESULT NavigationStartingArgs::get_NavigationId(UINT64* id) { return give_value(id, id_); }
HRESULT NavigationStartingArgs::get_NavigationKind(COREWEBVIEW2_NAVIGATION_KIND* kind) {
  return give_value(kind, COREWEBVIEW2_NAVIGATION_KIND_NEW_DOCUMENT);
}

HRESULT NavigationCompletedArgs::get_IsSuccess(BOOL* value) { return give(value, success_); }
HRESULT NavigationCompletedArgs::get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* value) {
  return give_value(value, status_);
}
HRESULT NavigationCompletedArgs::get_NavigationId(UINT64* value) { return give_value(value, id_); }
// Follows success_ alone and does not look at status_ or at any response.
HRESULT NavigationCompletedArgs::get_HttpStatusCode(int* value) { return give_value(value, success_ ? 200 : 0); }

HRESULT NewWindowArgs::put_NewWindow(ICoreWebView2* window) {
  new_window_ = ComPtr<ICoreWebView2>(window);
  return S_OK;
}
HRESULT NewWindowArgs::put_Handled(BOOL handled) {
  handled_ = handled != FALSE;
  return S_OK;
}
HRESULT NewWindowArgs::get_Handled(BOOL* handled) { return give(handled, handled_); }
HRESULT NewWindowArgs::get_IsUserInitiated(BOOL* value) { return give(value, user_initiated_); }

HRESULT DownloadOperation::get_TotalBytesToReceive(INT64* value) {
  return give_value(value, static_cast<INT64>(body().size()));
}
HRESULT DownloadOperation::get_BytesReceived(INT64* value) {
  return give_value(value, state_ == COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED ? static_cast<INT64>(body().size()) : 0);
}
HRESULT DownloadOperation::get_State(COREWEBVIEW2_DOWNLOAD_STATE* state) { return give_value(state, state_); }
HRESULT DownloadOperation::get_InterruptReason(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON* reason) {
  return give_value(reason, reason_);
}
HRESULT DownloadOperation::Cancel() {
  Record("download-cancel-called").text("id", id_).write();
  // The browser process drops the partial file on its own; the end is
  // reported later, from the message loop, never inside this call.
  if (in_progress()) {
    // The file goes at once, but state_ stays in progress until the posted task runs, so get_State
    // right after Cancel still reports a running download.
    remove_partial();
    ComPtr<DownloadOperation> self(this);
    post([self] {
      // Checked again because the download may have ended in between. Two Cancel calls can queue
      // two tasks, of which only the first interrupts.
      if (self->in_progress()) self->interrupt(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_USER_CANCELED);
    });
  }
  return S_OK;
}
HRESULT DownloadOperation::get_CanResume(BOOL* value) { return give(value, false); }

// Depends only on id_ and uri_, so the total announced beforehand equals what complete writes. Id
// 7 and uri u give "download 7 from u" and a newline, 18 bytes.
std::string DownloadOperation::body() const { return "download " + id_ + " from " + utf8(uri_) + "\n"; }

void DownloadOperation::begin() {
  std::wstring folder = folder_of(path_);
  if (folder.empty()) return;
  ::SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
  GUID guid{};
  ::CoCreateGuid(&guid);
  wchar_t text[64] = L"";
  ::StringFromGUID2(guid, text, 64);
  partial_ = folder + L"\\" + text + L".tmp";
  // CREATE_NEW refuses a name already in use. On failure partial_ is cleared, so that
  // remove_partial does not delete a file this download did not create.
  HANDLE file = ::CreateFileW(partial_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    partial_.clear();
    return;
  }
  ::CloseHandle(file);
  Record("download-partial").text("id", id_).text("path", partial_).write();
}

void DownloadOperation::remove_partial() {
  if (partial_.empty()) return;
  ::DeleteFileW(partial_.c_str());
  partial_.clear();
}

void DownloadOperation::complete() {
  remove_partial();
  std::wstring folder = folder_of(path_);
  if (!folder.empty()) ::SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
  HANDLE file = ::CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    interrupt(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_FAILED);
    return;
  }
  std::string bytes = body();
  DWORD written = 0;
  BOOL ok = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  ::CloseHandle(file);
  if (!ok) {
    interrupt(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_FAILED);
    return;
  }
  finish(COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED);
}

void DownloadOperation::interrupt(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason) {
  remove_partial();
  // Set before finish, which logs reason_ and whose handlers may ask for it.
  reason_ = reason;
  finish(COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED);
}

void DownloadOperation::finish(COREWEBVIEW2_DOWNLOAD_STATE state) {
  // Changed before the handlers run, so that one calling get_State sees the end state.
  state_ = state;
  const bool silent = scenario().download_state_silent;
  Record("download-finished")
      .text("id", id_)
      .text("state", state == COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED ? "completed" : "interrupted")
      .number("interrupt_reason", reason_)
      .text("path", path_)
      .number("handlers", static_cast<long long>(events_.of<ICoreWebView2StateChangedEventHandler>("StateChanged").size()))
      .flag("reported", !silent)
      .write();
  // A scenario can hold the event back: the download has ended and is logged with reported false,
  // but no handler is told.
  if (silent) return;
  events_.raise<ICoreWebView2StateChangedEventHandler>("StateChanged",
                                                       [&](auto* handler) { handler->Invoke(this, nullptr); });
}

HRESULT DownloadStartingArgs::get_DownloadOperation(ICoreWebView2DownloadOperation** operation) {
  return ComPtr<ICoreWebView2DownloadOperation>(operation_.get()).copy_to(operation);
}
HRESULT DownloadStartingArgs::get_Cancel(BOOL* cancel) { return give(cancel, cancel_); }
HRESULT DownloadStartingArgs::put_Cancel(BOOL cancel) {
  cancel_ = cancel != FALSE;
  return S_OK;
}
HRESULT DownloadStartingArgs::put_ResultFilePath(LPCWSTR path) {
  if (!path) return E_INVALIDARG;
  operation_->set_path(path);
  return S_OK;
}
HRESULT DownloadStartingArgs::get_Handled(BOOL* handled) { return give(handled, handled_); }
HRESULT DownloadStartingArgs::put_Handled(BOOL handled) {
  handled_ = handled != FALSE;
  return S_OK;
}

HRESULT WebMessageArgs::TryGetWebMessageAsString(LPWSTR* text) {
  if (!text) return E_POINTER;
  // Tests whether there is a string at all, so an empty string message still succeeds.
  if (!text_) {
    *text = nullptr;
    return E_INVALIDARG;
  }
  return co_string(*text_, text);
}

HRESULT ProcessFailedArgs::get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* kind) {
  return give_value(kind, kind_);
}
HRESULT ProcessFailedArgs::get_Reason(COREWEBVIEW2_PROCESS_FAILED_REASON* reason) {
  return give_value(reason, COREWEBVIEW2_PROCESS_FAILED_REASON_CRASHED);
}
HRESULT ProcessFailedArgs::get_ExitCode(int* code) { return give_value(code, 1); }

HRESULT ScriptDialogArgs::get_Kind(COREWEBVIEW2_SCRIPT_DIALOG_KIND* kind) {
  if (!kind) return E_POINTER;
  *kind = kind_;
  return S_OK;
}

HRESULT ScriptDialogArgs::Accept() {
  accepted_ = true;
  return S_OK;
}

HRESULT ScriptDialogArgs::put_ResultText(LPCWSTR text) {
  // Only stores the text. Accept is a separate call, and the order of the two does not matter.
  result_ = text ? text : L"";
  return S_OK;
}

}  // namespace standin
