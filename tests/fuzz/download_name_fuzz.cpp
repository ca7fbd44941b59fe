// Naming downloads: whatever names the web view proposes and the address
// holds, and whatever is already in the folder, each destination handed out
// is one entry directly in the Downloads folder, not "." or "..", where
// nothing exists yet, neither as a file nor as a partial file, never handed
// out twice, and short enough for the partial file to be written.
//
// The input: a byte that says what to put in the folder beforehand, then
// the requests, cut at NUL bytes. Each request begins with a byte of flags
// (bit 0: the name is proposed as the destination, else it is the address's
// last segment; bit 1: the download is written before the next request);
// the rest is the name.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "cadre/url.hpp"
#include "download.hpp"
#include "fuzz_check.hpp"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t max_requests = 8;
constexpr std::size_t name_limit = 255;

class Folder {
 public:
  Folder() : path_(fs::temp_directory_path() / ("ourdin-fuzz-downloads-" + std::to_string(::getpid()))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  const fs::path& path() const { return path_; }
  void empty() const {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(path_)) fs::remove_all(entry.path(), ignored);
  }

 private:
  fs::path path_;
};

fs::path path_of(std::string_view bytes) { return fs::path(std::string(bytes)); }

bool anything_at(const fs::path& path) {
  std::error_code error;
  return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

bool create_file(const fs::path& path) { return static_cast<bool>(std::ofstream(path, std::ios::binary)); }

// What may already be in the folder, from the names the requests will ask
// for: the name itself, its partial file, a few numbered names, a folder;
// and for the first name, enough numbered names for the folder to be listed.
void populate(const fs::path& folder, std::uint8_t what, const std::vector<std::string>& names) {
  for (const std::string& requested : names) {
    const bool first = &requested == &names.front();
    const std::string name = ourdin::safe_file_name(requested);
    const ourdin::file_name_parts parts = ourdin::split_file_name(name);
    const std::string partial(ourdin::partial_download_suffix);
    if (what & 0x01) create_file(folder / path_of(name));
    if (what & 0x02) create_file(folder / path_of(name + partial));
    if (what & 0x04) create_file(folder / path_of(ourdin::numbered_file_name(parts, 2)));
    if (what & 0x08) create_file(folder / path_of(ourdin::numbered_file_name(parts, 3) + partial));
    if (what & 0x10) {
      std::error_code ignored;
      fs::create_directory(folder / path_of(ourdin::numbered_file_name(parts, 4)), ignored);
    }
    if ((what & 0x20) && first) {
      for (int n = 5; n <= 24; ++n) create_file(folder / path_of(ourdin::numbered_file_name(parts, n)));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Folder folder;
  static const cadre::Url export_url = *cadre::parse_url("https://ourdin.example/api/export");
  if (size < 2) return 0;

  std::vector<std::string> pieces(1);
  for (std::size_t i = 1; i < size; ++i) {
    if (data[i] == 0) {
      if (pieces.size() == max_requests) break;
      pieces.emplace_back();
    } else {
      pieces.back() += static_cast<char>(data[i]);
    }
  }
  struct Request {
    bool proposed;
    bool written;
    std::string name;
  };
  std::vector<Request> requests;
  std::vector<std::string> names;
  for (const std::string& piece : pieces) {
    if (piece.empty()) continue;
    const auto flags = static_cast<std::uint8_t>(piece[0]);
    requests.push_back({(flags & 1) != 0, (flags & 2) != 0, piece.substr(1)});
    names.push_back(piece.substr(1));
  }

  folder.empty();
  populate(folder.path(), data[0], names);

  const ourdin::download_handler handler(folder.path());
  std::set<fs::path> handed_out;
  for (const Request& request : requests) {
    cadre::DownloadRequested requested{export_url, {}};
    if (request.proposed) {
      requested.destination = fs::path("ailleurs") / path_of(request.name);
    } else if (auto url = cadre::parse_url("x-app://h/f/" + request.name)) {
      requested.url = *url;
    }
    cadre::DownloadEvent event = requested;
    FUZZ_CHECK(handler.handle(event), "with so few names taken, a name is always found");
    const fs::path destination = std::get<cadre::DownloadRequested>(event).destination;
    const std::string name = destination.filename().string();

    FUZZ_CHECK(destination.parent_path() == folder.path(), "directly in the Downloads folder");
    FUZZ_CHECK(!name.empty() && name != "." && name != "..", "a name of its own");
    FUZZ_CHECK(name.find('/') == std::string::npos, "one entry");
    FUZZ_CHECK(name.size() + ourdin::partial_download_suffix.size() <= name_limit, "room for the partial suffix");
    std::error_code error;
    FUZZ_CHECK(std::get<cadre::DownloadRequested>(event).placeholder, "the web view may write over the claim");
    FUZZ_CHECK(fs::symlink_status(destination, error).type() == fs::file_type::regular &&
                   fs::file_size(destination, error) == 0 && !error,
               "only the handler's empty placeholder there");
    fs::path partial = destination;
    partial += std::string(ourdin::partial_download_suffix);
    FUZZ_CHECK(!anything_at(partial), "no partial file there yet");
    FUZZ_CHECK(handed_out.insert(destination).second, "never handed out twice");

    // What the web view then does: the partial file, renamed over the
    // placeholder when complete, or removed when the download fails.
    FUZZ_CHECK(create_file(partial), "the partial file can be written");
    if (request.written) {
      fs::rename(partial, destination, error);
    } else {
      fs::remove(partial, error);
    }
    FUZZ_CHECK(!error, "the partial file is renamed or removed");
    cadre::DownloadEvent finished = cadre::DownloadFinished{export_url, destination, request.written};
    handler.handle(finished);
    if (!request.written) {
      FUZZ_CHECK(!anything_at(destination), "a failed download's placeholder is removed");
      handed_out.erase(destination);
    }
  }
  return 0;
}
