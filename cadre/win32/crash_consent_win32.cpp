// The crash-report question as one of the window's questions, with its box
// to remember the answer; the upload through the updater's WinHTTP client,
// off the window's thread; the administrator's policy value.
#include "cadre/crash_consent.hpp"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "app_impl.hpp"
#include "question_window.hpp"
#include "timer.hpp"
#include "update/http.hpp"
#include "wide.hpp"

namespace cadre {
namespace {

BOOL CALLBACK find_own_window(HWND window, LPARAM found) {
  wchar_t name[64] = {};
  if (::GetClassNameW(window, name, 64) && std::wstring_view(name) == win32::main_window_class) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

// The question up, until it is answered.
std::unique_ptr<win32::QuestionWindow>& open_question() {
  static auto* question = new std::unique_ptr<win32::QuestionWindow>();
  return *question;
}

// The upload's outcome, handed from its thread to the window's.
struct Sending {
  std::atomic<bool> done{false};
  Result<void> outcome;
};

void wait_for(std::shared_ptr<Sending> sending, std::function<void(Result<void>)> done) {
  if (!sending->done.load(std::memory_order_acquire)) {
    win32::run_after(std::chrono::milliseconds(250),
                     [sending, done = std::move(done)]() mutable { wait_for(sending, std::move(done)); });
    return;
  }
  if (done) done(std::move(sending->outcome));
}

}  // namespace

void ask_crash_consent(App&, const CrashQuestion& question, std::function<void(bool send, bool remember)> answered) {
  HWND owner = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), find_own_window, reinterpret_cast<LPARAM>(&owner));
  if (!owner) return;  // asked again at a later start
  // The text first, then what a report holds; "Ne pas envoyer" is the answer
  // at hand, so that nothing leaves the computer on a stray Enter.
  const Question shown{question.message + "\n\n" + question.details, question.keep, question.send};
  open_question() = win32::QuestionWindow::show_with_box(
      owner, shown, question.remember, false, [answered = std::move(answered)](bool send, bool ticked) {
        open_question().reset();
        answered(send, ticked);
      });
}

void post_crash_report(const std::string& url, const std::string& content_type, std::string body,
                       bool allow_loopback_http, std::function<void(Result<void>)> done) {
  auto sending = std::make_shared<Sending>();
  std::thread([sending, url, content_type, body = std::move(body), allow_loopback_http] {
    win32::HttpLimits limits{1 << 20, std::chrono::seconds(60), allow_loopback_http};
    Result<void> sent = win32::http_post(url, content_type, body, limits);
    if (!sent) sending->outcome = Error{"crash report: " + sent.error().message};
    sending->done.store(true, std::memory_order_release);
  }).detach();
  wait_for(std::move(sending), std::move(done));
}

std::optional<unsigned long> crash_policy_value(const std::string& policy_name) {
  std::optional<std::wstring> name = win32::to_wide(policy_name);
  if (!name) return std::nullopt;
  const std::wstring key = L"SOFTWARE\\Policies\\" + *name;
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    DWORD value = 0, size = sizeof value;
    if (::RegGetValueW(root, key.c_str(), L"CrashReports", RRF_RT_REG_DWORD, nullptr, &value, &size) ==
        ERROR_SUCCESS) {
      return value;
    }
  }
  return std::nullopt;
}

}  // namespace cadre
