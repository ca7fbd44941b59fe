// Application lifecycle on Windows: a message loop on the main thread; the
// set-up hook runs from the first message the loop dispatches, and closing
// the last window ends the loop.
#include <windows.h>
#include <objbase.h>
#include <shobjidl.h>

#include <cstdlib>

#include "app_impl.hpp"
#include "dpi.hpp"
#include "question_window.hpp"
#include "single_instance.hpp"
#include "wide.hpp"

namespace cadre {

App::App(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
App::App(App&&) noexcept = default;
App& App::operator=(App&&) noexcept = default;
App::~App() = default;
const Context& App::context() const { return impl_->context; }

namespace {

LRESULT CALLBACK message_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == win32::ready_message) {
    App& app = *reinterpret_cast<App*>(lparam);
    // Called once; the shell drops the hook after the call.
    SetupHook hook = std::move(app.impl().setup_hook);
    app.impl().setup_hook = nullptr;
    if (hook) {
      if (Result<void> result = hook(app); !result) {
        fatal("Failed to setup app", "error encountered during setup hook: " + result.error().message);
      }
    }
    // A hook that opened no window leaves nothing to wait for.
    if (app.impl().open_windows == 0) ::PostQuitMessage(0);
    return 0;
  }
  if (message == win32::come_forward_message) {
    // Another start of the program, handing over to this one.
    win32::come_forward(win32::main_window_class);
    return win32::came_forward;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

bool register_message_window_class() {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = message_window_procedure;
  window_class.hInstance = ::GetModuleHandleW(nullptr);
  window_class.lpszClassName = win32::message_window_class;
  return ::RegisterClassExW(&window_class) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

Result<App> AppBuilder::build(Context context) {
  auto impl = std::make_unique<App::Impl>();
  impl->context = std::move(context);
  impl->setup_hook = std::move(setup_hook_);

  // Before any window exists: windows are then sized for their own monitor
  // instead of being stretched by the system.
  win32::declare_dpi_awareness();

  // The web view and the shell's dialogs want a single-threaded apartment.
  HRESULT hr = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  if (FAILED(hr)) return Error{"COM could not be initialised"};
  impl->com_initialised = true;

  // Before any window exists, so that the taskbar groups them under it. A
  // failure only loses the grouping with the shortcuts.
  if (!app_user_model_id_.empty()) {
    if (std::optional<std::wstring> id = win32::to_wide(app_user_model_id_)) {
      ::SetCurrentProcessExplicitAppUserModelID(id->c_str());
    }
  }

  if (!register_message_window_class()) return Error{"the event loop could not be created"};
  // Titled with the identifier, so that a second start finds this one.
  const std::wstring title = win32::to_wide(impl->context.config.identifier).value_or(L"");
  impl->message_window.reset(::CreateWindowExW(0, win32::message_window_class, title.c_str(), 0, 0, 0, 0, 0,
                                               HWND_MESSAGE, nullptr, ::GetModuleHandleW(nullptr),
                                               nullptr));
  if (!impl->message_window) return Error{"the event loop could not be created"};
  return App(std::move(impl));
}

void run(App app) {
  // One running program per user session: a second start brings the first
  // forward and ends without a window of its own.
  const std::wstring identifier = win32::to_wide(app.impl().context.config.identifier).value_or(L"");
  win32::InstanceClaim claim = win32::claim_single_instance(identifier, app.impl().message_window.get());
  if (claim.handed_over) {
    app = App(nullptr);
    std::exit(0);
  }
  app.impl().instance_mutex = std::move(claim.mutex);
  ::PostMessageW(app.impl().message_window.get(), win32::ready_message, 0,
                 reinterpret_cast<LPARAM>(&app));
  MSG message{};
  int status = 0;
  for (;;) {
    BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      status = static_cast<int>(message.wParam);
      break;
    }
    if (got == -1) {
      status = 1;
      break;
    }
    if (win32::QuestionWindow::dialog_message(message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  app = App(nullptr);
  std::exit(status);
}

}  // namespace cadre
