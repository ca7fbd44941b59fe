#pragma once
// Where the WebView2 runtime that a program should start lives: a loader
// library beside the program, a runtime folder named by an override, or the
// runtime installed on the machine as its updater records it; with the
// overrides (environment variables, then policy values in the registry) that
// the runtime's own loader honours. Portable: the system is asked through
// the lookups handed in, all texts UTF-16.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace cadre {

enum class RegistryRoot { machine, user };

struct Webview2System {
  // An environment variable's value; nothing when it is not set.
  std::function<std::optional<std::u16string>(std::u16string_view name)> environment;
  // A registry value as text (a number in decimal); nothing when absent.
  // `view32` asks for the 32-bit registry view, where the updater writes.
  std::function<std::optional<std::u16string>(RegistryRoot root, bool view32, std::u16string_view key,
                                               std::u16string_view name)>
      registry;
  std::function<bool(std::u16string_view path)> file_exists;
  std::u16string program_folder;     // the executable's folder, no trailing separator
  std::u16string program_file_name;  // e.g. "app.exe"
  // The AppUserModelID the program has set for itself; empty when none.
  std::u16string app_user_model_id;
  std::u16string architecture;       // "x64", "x86" or "arm64"
  std::u16string local_app_data;     // the user's local application-data folder
  std::u16string program_files_x86;  // where per-machine runtimes are installed
};

enum class Webview2RuntimeKind {
  loader,     // WebView2Loader.dll beside the program: it applies the overrides itself
  installed,  // an installed runtime found through the registry
  folder,     // a runtime in the folder an override names
};

struct Webview2Runtime {
  Webview2RuntimeKind kind = Webview2RuntimeKind::installed;
  std::u16string library;  // the loader, or the runtime's EmbeddedBrowserWebView.dll
  // What the runtime's creation export expects as its runtime type.
  int runtime_type() const { return kind == Webview2RuntimeKind::folder ? 1 : 0; }
};

// Nothing when no usable runtime is found (the caller then tells the user).
std::optional<Webview2Runtime> find_webview2_runtime(const Webview2System& system);

// The data folder an override imposes instead of the program's own (the
// loader applies it itself when it is used).
std::optional<std::u16string> webview2_user_data_folder_override(const Webview2System& system);

// "146.0.3856.49" -> its four numbers compared as a version is at least
// 115.0.1901.183, the first stable 115 release: every interface the shell
// needs came earlier (ICoreWebView2_4 in 92.0.902.49), but runtimes before
// 115.0.1830 ignore a host's "stay" answer to a custom `beforeunload`
// dialog (feedback report #628), which the window's close relies on.
bool webview2_version_supported(std::u16string_view version);

}  // namespace cadre
