/*
 * Turns ended downloads into balloons on a notification-area icon. Each ending goes to
 * DownloadNotices, which may hand back a notice to show at once; what it holds back is collected
 * later by a timer set for its due time. An undisplayed window, created at the first notice,
 * receives the icon's clicks and timeouts, and its procedure finds the object through the window's
 * user data. The window must exist before the icon and outlive it, because the shell identifies
 * the icon by window and id.
 */
#include "download_notifier.hpp"

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>

#include "timer.hpp"
#include "wide.hpp"

namespace cadre::win32 {
namespace {

constexpr UINT icon_message = WM_APP + 7;
constexpr UINT icon_id = 1;
constexpr wchar_t window_class[] = L"cadre.download_notices";

template <std::size_t N>
void copy_truncated(wchar_t (&target)[N], const std::string& text) {
  // Text that cannot be converted becomes an empty string rather than an error.
  std::wstring wide = to_wide(text).value_or(std::wstring());
  // Keeps room for the ellipsis and the terminator: with N = 64, a text of 70 units becomes 62
  // units plus the ellipsis, and the null lands at index 63, the last one.
  if (wide.size() >= N) wide = wide.substr(0, N - 2) + L"\u2026";
  std::copy(wide.begin(), wide.end(), target);
  target[wide.size()] = L'\0';
}

void reveal(const std::filesystem::path& file) {
  // Null when the shell cannot resolve the path, for instance because the file has since been
  // deleted; the click then opens nothing. Passing this item with a count of 0 below makes the
  // shell open the parent folder and select the item.
  PIDLIST_ABSOLUTE item = ::ILCreateFromPathW(file.c_str());
  if (!item) return;
  ::SHOpenFolderAndSelectItems(item, 0, nullptr, 0);
  ::ILFree(item);
}

class Balloons final : public DownloadNotifier, public std::enable_shared_from_this<Balloons> {
 public:
  Balloons(HWND owner, DownloadNoticeTexts texts) : owner_(owner), notices_(std::move(texts)) {}

  ~Balloons() override {
    // The icon goes first, since deleting it still needs the window handle.
    remove_icon();
    if (window_) ::DestroyWindow(window_);
  }

  void ended(bool success, std::string name, std::optional<std::filesystem::path> written) override {
    if (std::optional<DownloadNotice> now =
            notices_.ended(success, std::move(name), std::move(written), DownloadNotices::Clock::now())) {
      show(*now);
    }
    schedule_flush();
  }

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* self = reinterpret_cast<Balloons*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    // `self` is null for messages sent while the window is being created, as the user data is set
    // only afterwards.
    if (self && message == icon_message) {
      // With NOTIFYICON_VERSION_4 the event is in the low word of lparam; the high word carries
      // the icon id.
      switch (LOWORD(lparam)) {
        case NIN_BALLOONUSERCLICK:
        case WM_LBUTTONUP:
          if (self->reveal_) reveal(*self->reveal_);
          self->remove_icon();
          break;
        case NIN_BALLOONTIMEOUT:
          self->remove_icon();
          break;
        default:
          break;
      }
      return 0;
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
  }

  bool ensure_window() {
    if (window_) return true;
    WNDCLASSEXW klass{};
    klass.cbSize = sizeof klass;
    klass.lpfnWndProc = procedure;
    klass.hInstance = ::GetModuleHandleW(nullptr);
    klass.lpszClassName = window_class;
    ::RegisterClassExW(&klass);  // fails harmlessly once registered
    window_ = ::CreateWindowExW(0, window_class, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                ::GetModuleHandleW(nullptr), nullptr);
    if (!window_) return false;
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return true;
  }

  HICON icon() const {
    // Class icons belong to the window class and the last resort is a shared system icon, so the
    // result must not be destroyed.
    auto small = reinterpret_cast<HICON>(::GetClassLongPtrW(owner_, GCLP_HICONSM));
    if (!small) small = reinterpret_cast<HICON>(::GetClassLongPtrW(owner_, GCLP_HICON));
    return small ? small : ::LoadIconW(nullptr, IDI_APPLICATION);
  }

  void show(const DownloadNotice& notice) {
    if (!ensure_window()) return;
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window_;
    data.uID = icon_id;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_INFO;
    data.uCallbackMessage = icon_message;
    data.hIcon = icon();
    copy_truncated(data.szTip, notice.title);
    copy_truncated(data.szInfoTitle, notice.title);
    // An empty szInfo would remove the balloon instead of showing one, so the title stands in for
    // a missing body.
    copy_truncated(data.szInfo, notice.body.empty() ? notice.title : notice.body);
    data.dwInfoFlags = notice.reveal ? NIIF_INFO : NIIF_ERROR;
    // Modifying fails if the shell has lost the icon, as after an Explorer restart; the flag then
    // turns false and the icon is added afresh below.
    if (icon_shown_) {
      icon_shown_ = ::Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
    }
    if (!icon_shown_) {
      // No notification area (no shell running): no notice, nothing else.
      icon_shown_ = ::Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
      if (!icon_shown_) return;
      // The version applies to an existing icon, so it is set after each add.
      data.uVersion = NOTIFYICON_VERSION_4;
      ::Shell_NotifyIconW(NIM_SETVERSION, &data);
    }
    // One icon serves all notices, so a click reveals the file of the latest one shown, or nothing
    // if that one has no file.
    reveal_ = notice.reveal;
  }

  // The icon is there only while its balloon is.
  void remove_icon() {
    if (!icon_shown_) return;
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window_;
    data.uID = icon_id;
    ::Shell_NotifyIconW(NIM_DELETE, &data);
    icon_shown_ = false;
  }

  void schedule_flush() {
    // At most one timer is out at a time; its callback arms the next.
    if (flush_pending_) return;
    std::optional<DownloadNotices::Clock::time_point> due = notices_.due();
    if (!due) return;
    flush_pending_ = true;
    std::weak_ptr<Balloons> weak = weak_from_this();
    // Rounded up so that the timer is not set short of the due time: 0.4 ms left becomes 1 ms, not
    // 0.
    run_after(std::chrono::ceil<std::chrono::milliseconds>(*due - DownloadNotices::Clock::now()), [weak] {
      std::shared_ptr<Balloons> self = weak.lock();
      if (!self) return;
      // Cleared before schedule_flush is called again, which would otherwise return at once and
      // leave later notices without a timer.
      self->flush_pending_ = false;
      if (std::optional<DownloadNotice> notice = self->notices_.flush(DownloadNotices::Clock::now())) {
        self->show(*notice);
      }
      self->schedule_flush();
    });
  }

  HWND owner_;
  HWND window_ = nullptr;
  DownloadNotices notices_;
  bool icon_shown_ = false;
  bool flush_pending_ = false;
  std::optional<std::filesystem::path> reveal_;
};

// The notifier is shared so that a pending flush can tell it has gone.
class Holder final : public DownloadNotifier {
 public:
  explicit Holder(std::shared_ptr<Balloons> balloons) : balloons_(std::move(balloons)) {}
  void ended(bool success, std::string name, std::optional<std::filesystem::path> written) override {
    balloons_->ended(success, std::move(name), std::move(written));
  }

 private:
  std::shared_ptr<Balloons> balloons_;
};

}  // namespace

// Balloons must be owned by a shared_ptr for weak_from_this to work, while callers get a
// unique_ptr; Holder bridges the two and keeps the only lasting strong reference.
std::unique_ptr<DownloadNotifier> DownloadNotifier::create(HWND owner, DownloadNoticeTexts texts) {
  return std::make_unique<Holder>(std::make_shared<Balloons>(owner, std::move(texts)));
}

}  // namespace cadre::win32
