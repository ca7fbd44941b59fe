/*
 * Supplies the shared ground of the runtime: text conversion, the record file, handler removal and
 * the queue of deferred work. Work handed to the queue is stored in a deque and announced by a
 * message to a hidden window, whose procedure runs one item per message under a fresh task number.
 * Each event dispatch compares that number with the task already dispatching, and so detects
 * events raised outside the queue or inside another handler. The queue window must exist before
 * work is posted, and the queue state has no lock, so it belongs to that window's thread.
 */
#include <shlobj.h>

#include <deque>
#include <mutex>

#include "scenario.hpp"
#include "standin.hpp"

namespace standin {

std::atomic<long> live_objects{0};

std::string utf8(std::wstring_view text) {
  if (text.empty()) return {};
  // The size is passed explicitly, so the length counts no terminator and embedded nulls are
  // converted like other characters.
  int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                     nullptr, nullptr);
  std::string result(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), length,
                        nullptr, nullptr);
  return result;
}

std::wstring wide(std::string_view text) {
  if (text.empty()) return {};
  int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring result(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), length);
  return result;
}

HRESULT co_string(std::wstring_view text, LPWSTR* out) {
  if (!out) return E_POINTER;
  // One extra character makes room for the terminator, which a string view does not carry.
  auto* copy = static_cast<wchar_t*>(::CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  if (!copy) return E_OUTOFMEMORY;
  text.copy(copy, text.size());
  copy[text.size()] = L'\0';
  *out = copy;
  return S_OK;
}

std::wstring take_co_string(LPWSTR text) {
  // Copied before the memory is freed; a null pointer gives an empty string, and CoTaskMemFree
  // accepts null.
  std::wstring result = text ? std::wstring(text) : std::wstring();
  ::CoTaskMemFree(text);
  return result;
}

std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    // Plain char may be signed, and a UTF-8 byte of 0x80 or more would then compare as negative
    // and be escaped as a control character.
    auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      // The escape takes six characters and a terminator, which fits in eight.
      char escaped[8];
      wsprintfA(escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string base64(std::string_view bytes) {
  static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += {digits[n >> 18], digits[(n >> 12) & 63], digits[(n >> 6) & 63], digits[n & 63]};
  }
  // One byte left over gives two digits and two padding signs: "M" is 77, whose top six bits are
  // 19 (T) and whose last two, shifted up, are 16 (Q), hence "TQ==". Two bytes left over give
  // three digits and one padding sign.
  if (i + 1 == bytes.size()) {
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    out += {digits[n >> 18], digits[(n >> 12) & 63], '=', '='};
  } else if (i + 2 == bytes.size()) {
    unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    out += {digits[n >> 18], digits[(n >> 12) & 63], digits[(n >> 6) & 63], '='};
  }
  return out;
}

// The object stays open here; write() adds the closing brace to a copy, so the fields can be
// chained in between.
Record::Record(std::string_view event) : line_("{\"event\":" + json_string(event)) {}

Record& Record::text(std::string_view key, std::string_view value) { return raw(key, json_string(value)); }
Record& Record::number(std::string_view key, long long value) { return raw(key, std::to_string(value)); }
Record& Record::flag(std::string_view key, bool value) { return raw(key, value ? "true" : "false"); }
Record& Record::raw(std::string_view key, std::string_view json) {
  line_ += "," + json_string(key) + ":";
  // Inserted without escaping, so the caller must pass a complete JSON value.
  line_ += json;
  return *this;
}

// Each line goes to the file at once, so that what the program did before
// it ended (or was ended) is all there.
void Record::write() {
  // Opened once, at the first record, so the scenario's path must be known by then. Without a
  // path, or when opening fails, records are dropped silently.
  static HANDLE file = [] {
    const std::wstring& path = scenario().record_path;
    if (path.empty()) return INVALID_HANDLE_VALUE;
    return ::CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  }();
  if (file == INVALID_HANDLE_VALUE) return;
  std::string line = line_ + "}\n";
  DWORD written = 0;
  ::WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

HRESULT not_implemented(const char* method) {
  Record("not-implemented").text("method", method).write();
  return E_NOTIMPL;
}

HRESULT Events::remove(const char* event, EventRegistrationToken token) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->event == event && it->token == token.value) {
      // Erasing invalidates the iterator, so the loop must end here; tokens are unique within one
      // Events object, so no second match is missed.
      entries_.erase(it);
      Record("handler-removed").text("name", event).write();
      return S_OK;
    }
  }
  // The runtime ignores an unknown token.
  return S_OK;
}

bool Events::any(std::string_view event) const {
  for (const Entry& entry : entries_) {
    if (entry.event == event) return true;
  }
  return false;
}

namespace {

constexpr UINT work_message = WM_APP + 7;
HWND queue_window = nullptr;
std::deque<std::function<void()>> queue;
// The queued tasks running now, innermost last (a task may pump messages,
// and a later task then runs inside it), and the task a dispatch is under
// way in (0: none).
std::vector<long long> running_tasks;
long long last_task = 0;
long long dispatching_task = 0;

LRESULT CALLBACK queue_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == work_message) {
    if (queue.empty()) return 0;
    // Taken off the queue before it runs, because the work may post more or pump messages and so
    // enter this procedure again.
    std::function<void()> work = std::move(queue.front());
    queue.pop_front();
    running_tasks.push_back(++last_task);
    work();
    running_tasks.pop_back();
    return 0;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

DispatchScope::DispatchScope(std::string_view event) : outer_(dispatching_task) {
  // Suppose task 5 raises an event: a second raise from its handler finds 5 already dispatching
  // and is recorded. If the handler pumps messages and task 6 runs inside it, 6 differs from 5 and
  // is accepted; the destructor then puts 5 back.
  const long long task = running_tasks.empty() ? 0 : running_tasks.back();
  if (task == 0) {
    Record("reentrant-dispatch").text("event", event).text("reason", "raised outside the message loop").write();
  } else if (dispatching_task == task) {
    Record("reentrant-dispatch").text("event", event).text("reason", "raised inside a handler's call").write();
  }
  dispatching_task = task;
}

DispatchScope::~DispatchScope() { dispatching_task = outer_; }

bool start_queue(HINSTANCE module) {
  if (queue_window) return true;
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = queue_procedure;
  window_class.hInstance = module;
  window_class.lpszClassName = L"standin.runtime.queue";
  ::RegisterClassExW(&window_class);
  queue_window = ::CreateWindowExW(0, window_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   module, nullptr);
  return queue_window != nullptr;
}

void post(std::function<void()> work) {
  // The work must be in the deque before its message is posted; the message carries no data and
  // merely asks for the front item.
  queue.push_back(std::move(work));
  ::PostMessageW(queue_window, work_message, 0, 0);
}

std::wstring known_downloads_folder() {
  PWSTR path = nullptr;
  if (FAILED(::SHGetKnownFolderPath(FOLDERID_Downloads, 0, nullptr, &path))) {
    ::CoTaskMemFree(path);
    return {};
  }
  return take_co_string(path);
}

}  // namespace standin
