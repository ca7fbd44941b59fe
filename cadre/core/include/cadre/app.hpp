#pragma once
// The window shell's application: built from a context and a set-up hook,
// then run until its last window closes.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cadre/context.hpp"
#include "cadre/fatal.hpp"
#include "cadre/result.hpp"

namespace cadre {

class App;
using SetupHook = std::function<Result<void>(App&)>;

class App {
 public:
  struct Impl;  // defined by the platform backend
  explicit App(std::unique_ptr<Impl> impl);
  App(App&&) noexcept;
  App& operator=(App&&) noexcept;
  ~App();

  const Context& context() const;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

// What the web views' shared profile offers pages that keep data offline.
struct WebStorage {
  // The share of the disk holding the profile that one origin may fill (the
  // quota pages read in navigator.storage.estimate()); unset keeps the
  // engine's default.
  std::optional<double> origin_quota_ratio;
  // The storage estimate and persistence API and the origin-private file
  // system, where the engine has them but leaves them off.
  bool storage_api = false;
  // Origins ("https://host[:port]") whose navigator.storage.persist() is
  // granted.
  std::vector<std::string> persistent_origins;
};

class AppBuilder {
 public:
  // Called once, on the main thread, when the event loop is ready. An error
  // ends the process with "Failed to setup app: error encountered during
  // setup hook: " and the error's text.
  AppBuilder& setup(SetupHook hook);

  AppBuilder& web_storage(WebStorage storage);

  // Languages whose spelling the web views check besides the user's own
  // (see cadre/spelling_languages.hpp), as locale names ("fr_FR"): those the
  // application's pages are written in. None by default. The WebView2
  // backend leaves spelling to the runtime and ignores them.
  AppBuilder& spelling_languages(std::vector<std::string> languages);

  // The identity the desktop groups the program's windows under (the
  // taskbar's AppUserModelID on Windows; shortcuts that carry the same one
  // group with the running program). Empty: the system's own choice.
  AppBuilder& app_user_model_id(std::string id);
  const std::string& app_user_model_id() const { return app_user_model_id_; }

  // For test and benchmark builds only, never a shipped program: a server
  // certificate (a PEM file, read when the web views' profile is made) that
  // the web views accept for `host` although no authority they trust signed
  // it, so that a local stand-in of a server can speak TLS. The WebView2
  // backend has no such per-host exception and ignores it.
  AppBuilder& allow_test_certificate(std::string host, std::string pem_file);

  // Creates the event loop and the shell's state; fails when, for instance,
  // no display can be opened.
  Result<App> build(Context context);

 private:
  SetupHook setup_hook_;
  WebStorage web_storage_;
  std::vector<std::string> spelling_languages_;
  std::string app_user_model_id_;
  std::string test_certificate_host_;
  std::string test_certificate_file_;
};

// Runs the event loop on the calling thread and ends the process with status
// 0 when the last window has closed. Never returns.
[[noreturn]] void run(App app);

}  // namespace cadre
