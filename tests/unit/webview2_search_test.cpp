#include "cadre/webview2_search.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>

namespace {

using cadre::RegistryRoot;
using cadre::Webview2RuntimeKind;

// Registry subkey names, one per release channel. The override tests select channels by number
// instead, where 1 is beta and 3 is canary.
constexpr char16_t stable[] = u"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
constexpr char16_t beta[] = u"{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}";
constexpr char16_t canary[] = u"{65C35B14-6C1D-4122-AC46-7148CC9D6497}";

// A machine described by its environment, registry values and files.
struct FakeMachine {
  std::map<std::u16string, std::u16string> environment;
  // (root, 32-bit view, key, value name) -> value
  std::map<std::tuple<RegistryRoot, bool, std::u16string, std::u16string>, std::u16string> registry;
  // Matched by exact spelling, unlike on Windows: a doubled separator or another letter case
  // counts as a missing file.
  std::set<std::u16string> files;

  // A runtime recorded the way its updater records it, with its library.
  std::u16string install(RegistryRoot root, const char16_t* channel, const std::u16string& folder) {
    // The folder recorded here already ends in the version, and no other value gives one, so a
    // version check has only the folder's last part to go by.
    registry[{root, true, std::u16string(u"Software\\Microsoft\\EdgeUpdate\\ClientState\\") + channel, u"EBWebView"}] =
        folder;
    std::u16string library = folder + u"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";
    files.insert(library);
    return library;
  }
  // The application is the value's name, not part of the key: "demo.exe" for this program or "*"
  // for all. Policies sit outside the 32-bit view, unlike the updater's records.
  void policy(RegistryRoot root, const std::u16string& setting, const std::u16string& app, const std::u16string& value) {
    registry[{root, false, u"Software\\Policies\\Microsoft\\Edge\\WebView2\\" + setting, app}] = value;
  }

  // The lookups capture this machine by pointer, so it must outlive the result. They read the maps
  // when called and therefore see later changes.
  cadre::Webview2System system() const {
    cadre::Webview2System s;
    s.environment = [this](std::u16string_view name) -> std::optional<std::u16string> {
      auto it = environment.find(std::u16string(name));
      if (it == environment.end()) return std::nullopt;
      return it->second;
    };
    // The root and the view are part of the lookup, so a search that reads the right key in the
    // wrong view finds nothing.
    s.registry = [this](RegistryRoot root, bool view32, std::u16string_view key,
                        std::u16string_view name) -> std::optional<std::u16string> {
      auto it = registry.find({root, view32, std::u16string(key), std::u16string(name)});
      if (it == registry.end()) return std::nullopt;
      return it->second;
    };
    s.file_exists = [this](std::u16string_view path) { return files.contains(std::u16string(path)); };
    // No final separator here, so the search has to add one before a file name. The expected paths
    // below depend on these values.
    s.program_folder = u"C:\\Apps\\Demo";
    s.program_file_name = u"demo.exe";
    s.architecture = u"x64";
    s.local_app_data = u"C:\\Users\\u\\AppData\\Local";
    s.program_files_x86 = u"C:\\Program Files (x86)";
    return s;
  }
};

// The text for "nothing found" equals no path used here, so a failed comparison shows it instead
// of dereferencing an empty result.
std::u16string found_library(const FakeMachine& machine) {
  auto runtime = cadre::find_webview2_runtime(machine.system());
  return runtime ? runtime->library : u"(none)";
}

// Both paths follow the layout under the folders that system() reports. The test of the "pv" value
// needs this, since there the search must build user_stable by itself.
const std::u16string machine_stable = u"C:\\Program Files (x86)\\Microsoft\\EdgeWebView\\Application\\146.0.3856.49";
const std::u16string user_stable = u"C:\\Users\\u\\AppData\\Local\\Microsoft\\EdgeWebView\\Application\\145.0.1.2";

TEST(Webview2Search, NothingInstalledFindsNothing) {
  FakeMachine machine;
  EXPECT_FALSE(cadre::find_webview2_runtime(machine.system()));
  // A recorded folder whose library is gone, an uninstalled "pv".
  machine.install(RegistryRoot::user, stable, user_stable);
  // Only the files go; the registry still names the folder, so a record alone must not count as a
  // runtime.
  machine.files.clear();
  machine.registry[{RegistryRoot::machine, true, std::u16string(u"Software\\Microsoft\\EdgeUpdate\\Clients\\") + stable,
                    u"pv"}] = u"0.0.0.0";
  EXPECT_FALSE(cadre::find_webview2_runtime(machine.system()));
}

TEST(Webview2Search, LoaderBesideTheProgramComesFirst) {
  FakeMachine machine;
  machine.install(RegistryRoot::machine, stable, machine_stable);
  // The stable runtime stays fully installed, so the loader has to win by rank and not for lack of
  // a rival.
  machine.files.insert(u"C:\\Apps\\Demo\\WebView2Loader.dll");
  auto runtime = cadre::find_webview2_runtime(machine.system());
  ASSERT_TRUE(runtime);
  EXPECT_EQ(runtime->kind, Webview2RuntimeKind::loader);
  EXPECT_EQ(runtime->library, u"C:\\Apps\\Demo\\WebView2Loader.dll");
}

TEST(Webview2Search, StableChannelFirstMachineBeforeUser) {
  FakeMachine machine;
  // Beta for the machine against stable for the user: the channel is compared before the root.
  // Only within one channel does the machine's installation go first, as the second search shows.
  machine.install(RegistryRoot::machine, beta, u"C:\\Beta\\147.0.1.0");
  const std::u16string user = machine.install(RegistryRoot::user, stable, user_stable);
  EXPECT_EQ(found_library(machine), user);
  const std::u16string system_wide = machine.install(RegistryRoot::machine, stable, machine_stable);
  EXPECT_EQ(found_library(machine), system_wide);
  auto runtime = cadre::find_webview2_runtime(machine.system());
  EXPECT_EQ(runtime->kind, Webview2RuntimeKind::installed);
  EXPECT_EQ(runtime->runtime_type(), 0);
}

TEST(Webview2Search, ChannelOverridesReorderAndRestrict) {
  FakeMachine machine;
  machine.install(RegistryRoot::machine, stable, machine_stable);
  const std::u16string beta_library = machine.install(RegistryRoot::user, beta, u"C:\\Beta\\147.0.1.0");
  const std::u16string canary_library = machine.install(RegistryRoot::user, canary, u"C:\\Canary\\148.0.1.0");

  // Stable is installed but not listed, so it is left out. The space after the comma must not
  // spoil the second entry.
  machine.environment[u"WEBVIEW2_RELEASE_CHANNELS"] = u"1, 2";
  EXPECT_EQ(found_library(machine), beta_library);
  // Kind 1 turns the order round: with stable, beta and canary all listed and installed, the
  // search now starts at canary.
  machine.environment[u"WEBVIEW2_CHANNEL_SEARCH_KIND"] = u"1";
  machine.environment[u"WEBVIEW2_RELEASE_CHANNELS"] = u"0,1,3";
  EXPECT_EQ(found_library(machine), canary_library);
  // The older variable, and the policy value instead of the variables.
  machine.environment.clear();
  // This variable reverses the order as well, but lists no channels, so all of them stay eligible.
  machine.environment[u"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE"] = u"1";
  EXPECT_EQ(found_library(machine), canary_library);
  machine.environment.clear();
  machine.policy(RegistryRoot::user, u"ReleaseChannels", u"*", u"1");
  EXPECT_EQ(found_library(machine), beta_library);
  // An entry that is no channel number counts as the stable channel.
  machine.policy(RegistryRoot::machine, u"ReleaseChannels", u"demo.exe", u"x");
  // The user's "*" entry with beta is still set, so this also shows that the machine's entry for
  // demo.exe goes before it.
  EXPECT_EQ(found_library(machine), machine_stable + u"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll");
}

TEST(Webview2Search, PolicyNamedByAppUserModelIdThenFileNameThenEveryApp) {
  FakeMachine machine;
  const std::u16string stable_library = machine.install(RegistryRoot::machine, stable, machine_stable);
  const std::u16string beta_library = machine.install(RegistryRoot::user, beta, u"C:\\Beta\\147.0.1.0");
  const std::u16string canary_library = machine.install(RegistryRoot::user, canary, u"C:\\Canary\\148.0.1.0");
  struct Case {
    const char16_t* aumid;
    std::vector<std::pair<std::u16string, std::u16string>> policies;  // app id, channels
    std::u16string expected;
  };
  for (const Case& c : std::vector<Case>{
           {u"", {{u"*", u"1"}}, beta_library},
           {u"", {{u"*", u"1"}, {u"demo.exe", u"3"}}, canary_library},
           {u"Editeur.Demo", {{u"*", u"1"}, {u"demo.exe", u"3"}, {u"Editeur.Demo", u"0"}}, stable_library},
           {u"Editeur.Demo", {{u"*", u"1"}, {u"Editeur.Demo", u"3"}}, canary_library},
           // Another program's id does not count.
           {u"Editeur.Demo", {{u"Autre.Programme", u"3"}, {u"*", u"1"}}, beta_library},
       }) {
    FakeMachine copy = machine;
    for (const auto& [app, channels] : c.policies) copy.policy(RegistryRoot::user, u"ReleaseChannels", app, channels);
    cadre::Webview2System system = copy.system();
    system.app_user_model_id = c.aumid;
    auto runtime = cadre::find_webview2_runtime(system);
    ASSERT_TRUE(runtime);
    EXPECT_EQ(runtime->library, c.expected) << std::string(c.policies.size(), '+');
  }
}

TEST(Webview2Search, DocumentedVersionValueWithTheKnownLayout) {
  FakeMachine machine;
  machine.registry[{RegistryRoot::user, true, std::u16string(u"Software\\Microsoft\\EdgeUpdate\\Clients\\") + stable,
                    u"pv"}] = u"145.0.1.2";
  const std::u16string library = user_stable + u"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";
  // "pv" gives a version but no folder, so the path is composed from the local application data
  // folder and that version. It counts only once the library exists there.
  EXPECT_FALSE(cadre::find_webview2_runtime(machine.system()));
  machine.files.insert(library);
  EXPECT_EQ(found_library(machine), library);
}

TEST(Webview2Search, TooOldOrUnreadableVersionsAreSkipped) {
  FakeMachine machine;
  // Older than the first stable 115 release (a host's "stay" answer to
  // `beforeunload` is honoured from 115.0.1830 on).
  machine.install(RegistryRoot::machine, stable, u"C:\\Old\\114.0.1823.82");
  machine.install(RegistryRoot::user, stable, u"C:\\Odd\\latest");
  EXPECT_FALSE(cadre::find_webview2_runtime(machine.system()));

  for (auto [version, supported] : std::initializer_list<std::pair<const char16_t*, bool>>{
           {u"115.0.1901.183", true}, {u"146.0.3856.49", true}, {u"116.0.0.0", true}, {u"115.0.1901.182", false},
           {u"115.0.1823.1000", false}, {u"114.0.9999.9999", false}, {u"92.0.902.49", false}, {u"1.2.3", false},
           {u"1.2.3.4.5", false}, {u"115..1901.183", false}, {u"", false}, {u"99999999999999999999.0.0.0", false}}) {
    EXPECT_EQ(cadre::webview2_version_supported(version), supported)
        << std::string(std::u16string_view(version).begin(), std::u16string_view(version).end());
  }
}

TEST(Webview2Search, BrowserFolderOverride) {
  FakeMachine machine;
  machine.install(RegistryRoot::machine, stable, machine_stable);
  // Relative to the program's folder; the folder's runtime or nothing at all.
  machine.environment[u"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] = u"runtime\\";
  // The stable runtime is installed, yet an override without a library does not fall back to it.
  EXPECT_FALSE(cadre::find_webview2_runtime(machine.system()));
  const std::u16string library = u"C:\\Apps\\Demo\\runtime\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";
  machine.files.insert(library);
  auto runtime = cadre::find_webview2_runtime(machine.system());
  ASSERT_TRUE(runtime);
  // The separator that ends "runtime\" is not doubled in the path. The folder's name is no
  // version, which an override may have and an installed runtime may not.
  EXPECT_EQ(runtime->library, library);
  EXPECT_EQ(runtime->runtime_type(), 1);

  // The browser's own installation is refused, with or without a final separator.
  machine.environment[u"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] = u"C:\\Program Files (x86)\\Microsoft\\edge\\application";
  // With the library present, only the folder itself can be the reason for the refusal.
  machine.files.insert(u"C:\\Program Files (x86)\\Microsoft\\edge\\application\\EBWebView\\x64\\EmbeddedBrowserWebView.dll");
  EXPECT_FALSE(cadre::find_webview2_runtime(machine.system()));

  // A policy value for this program, and an absolute UNC folder.
  machine.environment.clear();
  // A path that starts with two backslashes is already absolute and must not be joined to the
  // program's folder.
  machine.policy(RegistryRoot::user, u"BrowserExecutableFolder", u"demo.exe", u"\\\\server\\rt");
  machine.files.insert(u"\\\\server\\rt\\EBWebView\\x64\\EmbeddedBrowserWebView.dll");
  EXPECT_EQ(found_library(machine), u"\\\\server\\rt\\EBWebView\\x64\\EmbeddedBrowserWebView.dll");
}

TEST(Webview2Search, UserDataFolderOverride) {
  FakeMachine machine;
  EXPECT_FALSE(cadre::webview2_user_data_folder_override(machine.system()));
  // "*" may not name every program's data folder.
  machine.policy(RegistryRoot::machine, u"UserDataFolder", u"*", u"D:\\everyone");
  EXPECT_FALSE(cadre::webview2_user_data_folder_override(machine.system()));
  machine.policy(RegistryRoot::user, u"UserDataFolder", u"demo.exe", u"D:\\mine");
  EXPECT_EQ(cadre::webview2_user_data_folder_override(machine.system()), u"D:\\mine");
  // The legacy override key, and the variable before any registry value.
  machine.registry[{RegistryRoot::machine, false,
                    u"Software\\Policies\\Microsoft\\EmbeddedBrowserWebView\\LoaderOverride\\demo.exe",
                    u"userDataFolder"}] = u"D:\\legacy";
  // The current key under the user root wins over the legacy key under the machine root, so the
  // kind of key weighs more than the root.
  EXPECT_EQ(cadre::webview2_user_data_folder_override(machine.system()), u"D:\\mine");
  machine.environment[u"WEBVIEW2_USER_DATA_FOLDER"] = u"E:\\env";
  EXPECT_EQ(cadre::webview2_user_data_folder_override(machine.system()), u"E:\\env");
}

}  // namespace
