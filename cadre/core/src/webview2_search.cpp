#include "cadre/webview2_search.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace cadre {
namespace {

constexpr std::u16string_view policy_key = u"Software\\Policies\\Microsoft\\Edge\\WebView2\\";
constexpr std::u16string_view legacy_key = u"Software\\Policies\\Microsoft\\EmbeddedBrowserWebView\\LoaderOverride\\";
constexpr std::u16string_view client_state_key = u"Software\\Microsoft\\EdgeUpdate\\ClientState\\";
constexpr std::u16string_view clients_key = u"Software\\Microsoft\\EdgeUpdate\\Clients\\";

// The channels in their "most stable first" order; the position is the
// channel's number in a release-channel list.
constexpr std::array<std::u16string_view, 4> channels = {
    u"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}",  // the WebView2 Runtime (stable)
    u"{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}",  // beta
    u"{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}",  // dev
    u"{65C35B14-6C1D-4122-AC46-7148CC9D6497}",  // canary
};

// Filled by position in the calls below, so the order of the fields matters.
struct Setting {
  std::vector<std::u16string_view> variables;  // the first one set wins
  std::u16string_view policy;                  // value under policy_key + policy, named by app id
  std::u16string_view legacy;                  // value name under legacy_key + app id
  bool for_every_app = true;                   // whether the app id "*" counts
};

// An override's value: an environment variable first, then the policy
// values, machine before user, named by the program's AppUserModelID, then
// by its file name, then "*" (the environment's documented order).
std::optional<std::u16string> lookup(const Webview2System& system, const Setting& setting) {
  for (std::u16string_view name : setting.variables) {
    if (auto value = system.environment(name); value && !value->empty()) return value;
  }
  std::vector<std::u16string> app_ids;
  if (!system.app_user_model_id.empty()) app_ids.push_back(system.app_user_model_id);
  app_ids.push_back(system.program_file_name);
  if (setting.for_every_app) app_ids.emplace_back(u"*");
  for (RegistryRoot root : {RegistryRoot::machine, RegistryRoot::user}) {
    for (const std::u16string& id : app_ids) {
      std::u16string key = std::u16string(policy_key) + std::u16string(setting.policy);
      if (auto value = system.registry(root, false, key, id); value && !value->empty()) return value;
    }
  }
  for (RegistryRoot root : {RegistryRoot::machine, RegistryRoot::user}) {
    for (const std::u16string& id : app_ids) {
      std::u16string key = std::u16string(legacy_key) + id;
      if (auto value = system.registry(root, false, key, setting.legacy); value && !value->empty()) return value;
    }
  }
  return std::nullopt;
}

// Strips spaces only; a tab stays and makes a later comparison fail.
std::u16string trimmed(std::u16string_view text) {
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  return std::u16string(text);
}

// Folds ASCII letters only; other characters must match exactly.
char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// Adding the sizes instead of subtracting them keeps the bound from wrapping when `part` is longer
// than `text`.
bool contains_ignoring_case(std::u16string_view text, std::u16string_view part) {
  for (std::size_t at = 0; at + part.size() <= text.size(); ++at) {
    bool same = true;
    for (std::size_t i = 0; i < part.size() && same; ++i) same = lower(text[at + i]) == lower(part[i]);
    if (same) return true;
  }
  return false;
}

// Keeps at least one character, so "\" stays as it is, while "C:\" becomes "C:".
std::u16string without_trailing_separators(std::u16string path) {
  while (path.size() > 1 && (path.back() == u'\\' || path.back() == u'/')) path.pop_back();
  return path;
}

// "C:\x" and "\\server" count as absolute; "C:x" and "\x" do not, and the caller joins those to
// the program folder.
bool is_absolute(std::u16string_view path) {
  const bool drive = path.size() >= 3 && path[1] == u':' && (path[2] == u'\\' || path[2] == u'/');
  const bool unc = path.size() >= 2 && path[0] == u'\\' && path[1] == u'\\';
  return drive || unc;
}

// Only builds the path; callers test whether the file exists. Trimming first avoids a doubled
// separator.
std::u16string runtime_library(const Webview2System& system, std::u16string_view folder) {
  return without_trailing_separators(std::u16string(folder)) + u"\\EBWebView\\" + system.architecture +
         u"\\EmbeddedBrowserWebView.dll";
}

// Which channels may be searched, from a list such as "0,2"; an entry that is
// not a channel number counts as the stable channel.
std::array<bool, 4> allowed_channels(const Webview2System& system) {
  std::optional<std::u16string> list = lookup(system, {{u"WEBVIEW2_RELEASE_CHANNELS"}, u"ReleaseChannels", u"", true});
  if (!list) return {true, true, true, true};
  std::array<bool, 4> allowed{};
  std::u16string_view rest = *list;
  // The body also runs for what follows the last comma, so "1," allows channel 1 and, through the
  // empty entry, channel 0.
  for (;;) {
    std::size_t comma = rest.find(u',');
    std::u16string entry = trimmed(rest.substr(0, comma));
    if (entry.size() == 1 && entry[0] >= u'0' && entry[0] <= u'3') {
      allowed[static_cast<std::size_t>(entry[0] - u'0')] = true;
    } else {
      allowed[0] = true;
    }
    if (comma == std::u16string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return allowed;
}

bool least_stable_first(const Webview2System& system) {
  std::optional<std::u16string> kind = lookup(system, {{u"WEBVIEW2_CHANNEL_SEARCH_KIND"}, u"ChannelSearchKind", u"", true});
  // A search kind that is set decides alone, even when it is not "1"; the preference is read only
  // without one.
  if (kind) return trimmed(*kind) == u"1";
  std::optional<std::u16string> preference = lookup(
      system, {{u"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE"}, u"ReleaseChannelPreference", u"releaseChannelPreference", true});
  return preference && trimmed(*preference) == u"1";
}

std::u16string_view last_component(std::u16string_view path) {
  std::size_t slash = path.find_last_of(u"\\/");
  return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

// A version folder recorded for `channel` under `root`, when its runtime
// library is there.
std::optional<Webview2Runtime> installed_in(const Webview2System& system, RegistryRoot root, std::size_t channel) {
  // Candidates in order of preference: the recorded folder comes before the one built from the
  // version value.
  std::vector<std::u16string> folders;
  if (auto recorded = system.registry(root, true, std::u16string(client_state_key) + std::u16string(channels[channel]),
                                      u"EBWebView")) {
    folders.push_back(without_trailing_separators(*recorded));
  }
  // The documented detection value with the documented folder layout, for the
  // stable runtime (the other channels' client keys belong to browsers).
  if (channel == 0) {
    auto version = system.registry(root, true, std::u16string(clients_key) + std::u16string(channels[0]), u"pv");
    const std::u16string& base = root == RegistryRoot::machine ? system.program_files_x86 : system.local_app_data;
    if (version && !version->empty() && *version != u"0.0.0.0" && !base.empty()) {
      folders.push_back(without_trailing_separators(base) + u"\\Microsoft\\EdgeWebView\\Application\\" + *version);
    }
  }
  for (const std::u16string& folder : folders) {
    // The folder's last component must be its version. Trailing separators were removed above, or
    // that component would be empty.
    if (folder.empty() || !webview2_version_supported(last_component(folder))) continue;
    std::u16string library = runtime_library(system, folder);
    if (system.file_exists(library)) return Webview2Runtime{Webview2RuntimeKind::installed, library};
  }
  return std::nullopt;
}

}  // namespace

bool webview2_version_supported(std::u16string_view version) {
  std::array<std::uint64_t, 4> parts{};
  std::size_t index = 0;
  bool digits = false;
  for (char16_t c : version) {
    if (c >= u'0' && c <= u'9') {
      if (parts[index] > 1'000'000'000) return false;
      parts[index] = parts[index] * 10 + static_cast<std::uint64_t>(c - u'0');
      digits = true;
    } else if (c == u'.' && digits && index < 3) {
      ++index;
      digits = false;
    } else {
      return false;
    }
  }
  if (index != 3 || !digits) return false;
  // The runtime that brought the newest interface the window shell needs
  // (ICoreWebView2_4, for downloads; see cadre/win32/webview_setup.cpp).
  constexpr std::array<std::uint64_t, 4> oldest = {115, 0, 1901, 183};
  return parts >= oldest;
}

// Passes false so that a "*" value is ignored, since it would point unrelated programs at the same
// folder.
std::optional<std::u16string> webview2_user_data_folder_override(const Webview2System& system) {
  return lookup(system, {{u"WEBVIEW2_USER_DATA_FOLDER"}, u"UserDataFolder", u"userDataFolder", false});
}

std::optional<Webview2Runtime> find_webview2_runtime(const Webview2System& system) {
  std::u16string loader = system.program_folder + u"\\WebView2Loader.dll";
  // Comes before any override is read, so a loader beside the program wins over all of them.
  if (system.file_exists(loader)) return Webview2Runtime{Webview2RuntimeKind::loader, loader};

  // A folder that is set settles the result: if it is refused or lacks the library, the installed
  // runtimes are not tried. The backslash added for the comparison lets a folder ending in
  // "\Edge\Application" match too.
  if (std::optional<std::u16string> folder = lookup(
          system, {{u"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"}, u"BrowserExecutableFolder", u"browserExecutableFolder", true})) {
    // The browser's own installation is never a runtime.
    if (contains_ignoring_case(*folder + u"\\", u"\\Edge\\Application\\")) return std::nullopt;
    std::u16string absolute = is_absolute(*folder) ? *folder : system.program_folder + u"\\" + *folder;
    std::u16string library = runtime_library(system, absolute);
    if (!system.file_exists(library)) return std::nullopt;
    return Webview2Runtime{Webview2RuntimeKind::folder, library};
  }

  const std::array<bool, 4> allowed = allowed_channels(system);
  const bool reversed = least_stable_first(system);
  for (std::size_t step = 0; step < channels.size(); ++step) {
    // Reversed, steps 0 to 3 visit channels 3, 2, 1, 0.
    const std::size_t channel = reversed ? channels.size() - 1 - step : step;
    if (!allowed[channel]) continue;
    // Channel order outweighs the root: a preferred channel under user beats a less preferred one
    // under machine.
    for (RegistryRoot root : {RegistryRoot::machine, RegistryRoot::user}) {
      if (auto runtime = installed_in(system, root, channel)) return runtime;
    }
  }
  return std::nullopt;
}

}  // namespace cadre
