#include "webview_setup.hpp"

#include "cadre/user_agent.hpp"
#include "com.hpp"
#include "handles.hpp"
#include "wide.hpp"

namespace cadre::win32 {
namespace {

template <class Interface>
bool has(IUnknown* object) {
  // Holds the reference that a successful QueryInterface adds, just for the length of the test; a
  // null object counts as lacking the interface.
  ComPtr<Interface> found;
  return object && SUCCEEDED(object->QueryInterface(__uuidof(Interface), reinterpret_cast<void**>(found.put()))) &&
         found;
}

}  // namespace

// The runtime versions that brought each interface (the release SDK that
// made it stable, and the runtime that SDK requires); the runtime search's
// version floor is the newest of them.
//   ICoreWebView2Controller2  (DefaultBackgroundColor)   89.0.774.44
//   ICoreWebView2Controller3  (RasterizationScale)       89.0.774.44
//   ICoreWebView2Settings2    (UserAgent)                91.0.864.35
//   ICoreWebView2_4           (DownloadStarting)         92.0.902.49
std::optional<std::string> missing_webview2_interface(ICoreWebView2Controller* controller, ICoreWebView2* view,
                                                      const WindowBuilder::Options& options) {
  // Required whatever the options say, because the rasterization scale is set on every view.
  if (!has<ICoreWebView2Controller3>(controller)) return "ICoreWebView2Controller3";
  if (options.background && !has<ICoreWebView2Controller2>(controller)) return "ICoreWebView2Controller2";
  // The order decides which name is reported: with a background and a download hook both set and
  // both interfaces absent, the answer is ICoreWebView2Controller2.
  if (options.download && !has<ICoreWebView2_4>(view)) return "ICoreWebView2_4";
  if (!options.user_agent_suffix.empty()) {
    ComPtr<ICoreWebView2Settings> settings;
    if (FAILED(view->get_Settings(settings.put())) || !settings) return "ICoreWebView2Settings";
    if (!has<ICoreWebView2Settings2>(settings.get())) return "ICoreWebView2Settings2";
  }
  return std::nullopt;
}

void apply_webview_settings(ICoreWebView2Controller* controller, ICoreWebView2* view,
                            const WindowBuilder::Options& options, double scale) {
  if (options.background) {
    if (auto controller2 = ComPtr<ICoreWebView2Controller>::share(controller).as<ICoreWebView2Controller2>()) {
      controller2->put_DefaultBackgroundColor({255, options.background->red, options.background->green,
                                               options.background->blue});
    }
  }
  set_rasterization_scale(controller, scale);

  ComPtr<ICoreWebView2Settings> settings;
  if (FAILED(view->get_Settings(settings.put())) || !settings) return;
  settings->put_AreDevToolsEnabled(options.devtools ? TRUE : FALSE);
  // Every script dialog goes through ScriptDialogOpening, in the window's
  // language. Set before the first navigation: the runtime applies it only
  // from the next document on.
  settings->put_AreDefaultScriptDialogsEnabled(FALSE);
  if (options.user_agent_suffix.empty()) return;
  auto settings2 = settings.as<ICoreWebView2Settings2>();
  if (!settings2) return;
  PWSTR raw = nullptr;
  HRESULT hr = settings2->get_UserAgent(&raw);
  CoTaskString engine(raw);
  if (FAILED(hr) || !engine) return;
  std::optional<std::string> engine_text = utf16_to_utf8(to_u16(engine.get()));
  if (!engine_text) return;
  if (std::optional<std::wstring> agent = to_wide(user_agent_with_suffix(*engine_text, options.user_agent_suffix))) {
    settings2->put_UserAgent(agent->c_str());
  }
}

// The window sets its view's scale itself (its DPI, again on
// WM_DPICHANGED), so the runtime's own detection is turned off first: while
// ShouldDetectMonitorScaleChanges is TRUE, the runtime puts the monitor's
// scale back over the one set (ICoreWebView2Controller3 reference).
void set_rasterization_scale(ICoreWebView2Controller* controller, double scale) {
  if (auto controller3 = ComPtr<ICoreWebView2Controller>::share(controller).as<ICoreWebView2Controller3>()) {
    controller3->put_ShouldDetectMonitorScaleChanges(FALSE);
    controller3->put_RasterizationScale(scale);
  }
}

}  // namespace cadre::win32
