#include "crash_reports.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "build_config.hpp"
#include "cadre/crash_capture.hpp"
#include "cadre/crash_report.hpp"
#include "cadre/file_text.hpp"
#include "cadre/paths.hpp"
#include "cadre/utf.hpp"
#include "config.hpp"

namespace ourdin {
namespace {

namespace fs = std::filesystem;
namespace crash = cadre::crash;

#ifdef _WIN32
constexpr std::string_view platform = "windows";
#else
constexpr std::string_view platform = "linux";
#endif
// The administrators' key on Windows, the same as the updates' policy.
constexpr std::string_view policy_name = "Ourdin";

// The folder the reports must not name: the user's profile.
std::string home_folder() {
#ifdef _WIN32
  const wchar_t* home = _wgetenv(L"USERPROFILE");
  if (!home) return {};
  const std::wstring_view wide(home);
  std::optional<std::string> text = cadre::utf16_to_utf8(std::u16string(wide.begin(), wide.end()));
  return text ? *text : std::string();
#else
  const char* home = std::getenv("HOME");
  return home ? home : "";
#endif
}

// Test builds may be pointed at another port of this computer.
std::string crash_url() {
  if constexpr (build::test_hooks) {
    if (const char* url = std::getenv("OURDIN_TEST_CRASH_URL")) return url;
  }
  return std::string(build::crash_url);
}

std::int64_t now_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string read_file(const fs::path& path) { return cadre::read_file_text(path).value_or(""); }

void write_file(const fs::path& path, const std::string& text) {
  const fs::path partial = path.string() + ".partial";
  {
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file) return;
  }
  std::error_code ignored;
  fs::rename(partial, path, ignored);
}

struct Waiting {
  fs::path path;
  crash::Report report;
};

// Everything the start-up needs, shared by the question's answer and the
// upload's end.
struct Reports {
  fs::path folder;
  std::string home;
  crash::Settings settings;
  crash::State state;
  std::vector<Waiting> sendable;

  fs::path state_path() const { return folder / "state"; }
  void save_state() const { write_file(state_path(), crash::serialise(state)); }
  // A report goes with the minidump written beside it (Windows).
  void remove(const fs::path& path) const {
    std::error_code ignored;
    fs::remove(path, ignored);
    if (path.extension() == ".report") fs::remove(fs::path(path).replace_extension(".dmp"), ignored);
  }
};

// Reads the folder: drops half-written and unreadable reports and those
// past the keeping rule, and returns the ones that may be sent.
void sort_out(Reports& reports) {
  std::vector<crash::Stored> stored;
  std::vector<Waiting> readable;
  std::vector<fs::path> dumps;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(reports.folder, error)) {
    const fs::path& path = entry.path();
    if (path.extension() == ".partial") {
      reports.remove(path);
      continue;
    }
    if (path.extension() == ".dmp") dumps.push_back(path);
    if (path.extension() != ".report") continue;
    cadre::Result<crash::Report> report = crash::parse(read_file(path));
    if (!report) {
      reports.remove(path);
      continue;
    }
    stored.push_back({path.string(), report.value().time});
    readable.push_back({path, std::move(report).value()});
  }
  const std::vector<std::string> doomed = crash::to_delete(stored, now_seconds());
  for (const std::string& name : doomed) reports.remove(name);
  // A dump whose report is gone (or was never finished) is of no use.
  for (const fs::path& dump : dumps) {
    if (!fs::exists(fs::path(dump).replace_extension(".report"), error)) reports.remove(dump);
  }
  for (Waiting& waiting : readable) {
    if (std::find(doomed.begin(), doomed.end(), waiting.path.string()) != doomed.end()) continue;
    if (waiting.report.sendable) reports.sendable.push_back(std::move(waiting));
  }
  std::sort(reports.sendable.begin(), reports.sendable.end(),
            [](const Waiting& a, const Waiting& b) { return a.report.time > b.report.time; });
}

void discard_sendable(Reports& reports) {
  for (const Waiting& waiting : reports.sendable) reports.remove(waiting.path);
  reports.sendable.clear();
}

// Sends the newest report (one a day for this version); the older ones the
// user agreed to send with it are dropped, as a crash that repeats says
// little more.
void send_newest(const std::shared_ptr<Reports>& reports) {
  if (reports->sendable.empty()) return;
  const std::int64_t now = now_seconds();
  if (!crash::upload_due(reports->state, build::version, now)) return;
  const Waiting newest = reports->sendable.front();
  for (std::size_t i = 1; i < reports->sendable.size(); ++i) reports->remove(reports->sendable[i].path);
  reports->sendable.clear();

  std::random_device random;
  unsigned char bytes[16];
  for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(random());
  crash::Upload upload;
  upload.product = std::string(product_name);
  upload.version = std::string(build::version);
  upload.platform = std::string(platform);
  upload.process_type = newest.report.kind == "web-process" ? "renderer" : "browser";
  upload.report_id = crash::report_id(bytes);
  // The minidump when there is one (Windows), otherwise the report itself.
  const fs::path dump = fs::path(newest.path).replace_extension(".dmp");
  std::error_code error;
  if (fs::is_regular_file(dump, error)) {
    upload.file_name = upload.report_id + ".dmp";
    upload.file = read_file(dump);
    crash::blank_home(upload.file, reports->home);
  } else {
    upload.file_name = upload.report_id + ".txt";
    upload.file = crash::serialise(crash::scrubbed(newest.report, reports->home));
  }
  crash::Body body = crash::encode_multipart(upload, "ourdin-" + upload.report_id);
  cadre::post_crash_report(crash_url(), body.content_type, std::move(body.bytes), build::test_hooks,
                           [reports, path = newest.path, now](cadre::Result<void> sent) {
                             if (!sent) {
                               std::fprintf(stderr, "ourdin: %s\n", sent.error().message.c_str());
                               return;  // kept, for a later start
                             }
                             reports->remove(path);
                             reports->state.uploaded = now;
                             reports->state.uploaded_version = std::string(build::version);
                             reports->save_state();
                           });
}

[[noreturn]] void fault() {
  // A real fault: a write through a null pointer. The pointer itself is
  // volatile, so that an optimising compiler neither sees the null (and
  // warns) nor drops the write.
  int* volatile nowhere = nullptr;
  *nowhere = 1;
  std::abort();
}

// Reached only in test builds (the `if constexpr` below), so unused elsewhere.
[[maybe_unused]] void crash_on_request(const char* how) {
  const std::string_view kind = how;
  if (kind == "segv-later") {
    // On another thread once the page has loaded, when the web engine has
    // put its own handlers in place.
    std::thread([] {
      std::this_thread::sleep_for(std::chrono::seconds(8));
      fault();
    }).detach();
    return;
  }
  if (kind == "abort") std::abort();
  if (kind == "terminate") std::terminate();
  fault();
}

}  // namespace

cadre::CrashQuestion crash_question() {
  return {
      "Ourdin s'est arr\xC3\xAAt\xC3\xA9 de fa\xC3\xA7on inattendue lors de sa derni\xC3\xA8re utilisation.",
      "Vous pouvez nous envoyer un rapport d'incident pour nous aider \xC3\xA0 corriger ce probl\xC3\xA8me. "
      "Il contient la cause de l'arr\xC3\xAAt, la version d'Ourdin, la liste des biblioth\xC3\xA8ques charg\xC3\xA9"
      "es et les adresses du code en cours d'ex\xC3\xA9" "cution. Il ne contient jamais vos patrons ni vos fichiers, "
      "ni les adresses des pages consult\xC3\xA9" "es, ni votre nom d'utilisateur.",
      "Envoyer",
      "Ne pas envoyer",
      "Retenir mon choix",
  };
}

namespace {

std::optional<fs::path> reports_folder() {
  std::optional<fs::path> data = cadre::app_local_data_dir(build::identifier);
  if (!data) return std::nullopt;
  return *data / "crash-reports";
}

// Packagers turn sending off with an empty address; on Windows the
// administrator may too, or send without asking.
crash::Settings settings_for(const crash::State& state) {
  return {crash::policy_from_value(cadre::crash_policy_value(std::string(policy_name))), !crash_url().empty(),
          state.remembered};
}

}  // namespace

void choose_engine_crash_reports() {
  std::optional<fs::path> folder = reports_folder();
  if (!folder) return;
  const crash::Settings settings = settings_for(crash::parse_state(read_file(*folder / "state")));
  // Chosen, not merely not refused: until then the engine does as it does.
  cadre::keep_engine_crash_reports(crash::may_send(settings) &&
                                   (settings.policy == crash::Policy::on || settings.remembered == crash::Choice::always));
}

void start_crash_reports(cadre::App& app) {
  std::optional<fs::path> folder = reports_folder();
  if (!folder) return;
  auto reports = std::make_shared<Reports>();
  reports->folder = *folder;
  reports->home = home_folder();
  reports->state = crash::parse_state(read_file(reports->state_path()));
  reports->settings = settings_for(reports->state);

  std::error_code error;
  fs::create_directories(reports->folder, error);
  sort_out(*reports);

  cadre::CrashCapture capture{reports->folder, std::string(build::version), crash::may_send(reports->settings),
                              reports->home};
  cadre::Result<void> installed = cadre::install_crash_capture(capture);
  if (!installed) std::fprintf(stderr, "ourdin: %s\n", installed.error().message.c_str());
  if constexpr (build::test_hooks) {
    if (const char* how = std::getenv("OURDIN_TEST_CRASH")) crash_on_request(how);
  }

  const std::int64_t now = now_seconds();
  switch (crash::next_step(reports->settings, reports->state, reports->sendable.size(), now)) {
    case crash::Step::nothing:
      break;
    case crash::Step::discard:
      discard_sendable(*reports);
      break;
    case crash::Step::send:
      send_newest(reports);
      break;
    case crash::Step::ask:
      reports->state.asked = now;
      reports->save_state();
      cadre::ask_crash_consent(app, crash_question(), [reports](bool send, bool remember) {
        if (remember) {
          reports->state.remembered = send ? crash::Choice::always : crash::Choice::never;
          reports->save_state();
        }
        if (send) send_newest(reports);
        else discard_sendable(*reports);
      });
      break;
  }
}

}  // namespace ourdin
