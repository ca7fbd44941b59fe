/*
 * Drives the creation of a web view through two asynchronous stages, first an environment and then
 * a controller in the window, until one outcome reaches the caller. Each attempt runs in callbacks
 * that share ownership of one object, and a failure at either stage goes to one place that
 * schedules another attempt or ends with an error. A separate timer bounds the whole sequence.
 * Callbacks, retries and that timer can arrive in different orders, so a single flag decides which
 * outcome counts and turns the rest into no-ops.
 */
#include "webview_creation.hpp"

#include <cstdio>
#include <memory>

#include "cadre/creation_retry.hpp"
#include "timer.hpp"
#include "webview2_start.hpp"

namespace cadre::win32 {
namespace {

using Clock = CreationRetry::Clock;

// The cast matches %lX, since HRESULT is signed: E_FAIL gives "0x80004005", 10 characters plus the
// terminator in 16.
std::string hresult_text(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
  return text;
}

// Rounds up so that a wait never ends before `when`: 1.2 ms left becomes 2 ms.
std::chrono::milliseconds until(Clock::time_point when) {
  return std::chrono::ceil<std::chrono::milliseconds>(when - Clock::now());
}

// Must be owned by a shared_ptr before start(), because shared_from_this() needs an owner.
class Attempts : public std::enable_shared_from_this<Attempts> {
 public:
  Attempts(Webview2Runtime runtime, std::filesystem::path data_folder, HWND window, WebviewCreated done)
      : runtime_(std::move(runtime)),
        data_folder_(std::move(data_folder)),
        window_(window),
        done_(std::move(done)),
        retry_(Clock::now()) {}

  void start() {
    const auto bound = std::chrono::duration_cast<std::chrono::seconds>(CreationRetry::Limits{}.total);
    // The bound holds the attempts alive until it has passed.
    auto self = shared_from_this();
    run_after(until(retry_.deadline()), [self, bound] {
      // The stage is read when the timer fires, so the error names the one then pending. After an
      // earlier outcome this call changes nothing.
      self->finish(Error{"the WebView2 " + self->stage_ + " could not be created (no success within " +
                         std::to_string(bound.count()) + " s)"});
    });
    attempt();
  }

 private:
  void attempt() {
    // A retry already scheduled can fire after the bound has ended the creation.
    if (finished_) return;
    stage_ = "environment";
    // The first attempt (count 1) uses the caller's runtime; from count 2 on a new search replaces
    // it.
    if (++attempts_ > 1) {
      // An update may have removed the version found before.
      std::optional<Webview2Runtime> found = find_webview2_runtime_here();
      if (!found) {
        show_missing_webview2_runtime_dialog();
        finish(Error{webview2_runtime_gone});
        return;
      }
      runtime_ = *found;
    }
    auto self = shared_from_this();
    create_webview2_environment(runtime_, data_folder_, [self](HRESULT hr, ComPtr<ICoreWebView2Environment> environment) {
      if (self->finished_) return;
      if (FAILED(hr) || !environment) return self->failed(FAILED(hr) ? hr : E_FAIL);
      self->environment_ = environment;
      self->stage_ = "controller";
      auto done = make_callback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
          [self](HRESULT result, ICoreWebView2Controller* controller) -> HRESULT {
            if (self->finished_) {
              // Nobody will receive this controller, so it is closed here.
              if (controller) controller->Close();  // given up on already
              return S_OK;
            }
            if (FAILED(result) || !controller) {
              self->failed(FAILED(result) ? result : E_FAIL);
              return S_OK;
            }
            self->finish(CreatedWebview{self->environment_, ComPtr<ICoreWebView2Controller>::share(controller)});
            return S_OK;
          });
      HRESULT started = environment->CreateCoreWebView2Controller(self->window_, done.get());
      if (FAILED(started)) self->failed(started);
    });
  }

  void failed(HRESULT hr) {
    // Dropped so that the next attempt starts from a new environment.
    environment_.reset();
    // A window that went has no use for another try.
    const bool retryable = webview2_failure_is_retryable(static_cast<std::uint32_t>(hr)) && ::IsWindow(window_);
    if (std::optional<Clock::time_point> next = retry_.after_failure(retryable, Clock::now())) {
      std::fprintf(stderr, "cadre: the WebView2 %s could not be created (HRESULT %s); trying again\n",
                   stage_.c_str(), hresult_text(hr).c_str());
      auto self = shared_from_this();
      run_after(until(*next), [self] { self->attempt(); });
      return;
    }
    finish(Error{"the WebView2 " + stage_ + " could not be created (HRESULT " + hresult_text(hr) + ")"});
  }

  // The first result wins. The flag is set before `done` runs, so a call made from inside it
  // returns at once.
  void finish(Result<CreatedWebview> result) {
    if (finished_) return;
    finished_ = true;
    environment_.reset();
    WebviewCreated done = std::move(done_);
    if (done) done(std::move(result));
  }

  Webview2Runtime runtime_;
  std::filesystem::path data_folder_;
  HWND window_;
  WebviewCreated done_;
  CreationRetry retry_;
  std::string stage_ = "environment";
  ComPtr<ICoreWebView2Environment> environment_;
  bool finished_ = false;
  int attempts_ = 0;
};

}  // namespace

void create_webview(const Webview2Runtime& runtime, const std::filesystem::path& data_folder, HWND window,
                    WebviewCreated done) {
  std::make_shared<Attempts>(runtime, data_folder, window, std::move(done))->start();
}

}  // namespace cadre::win32
