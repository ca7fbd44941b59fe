#include "download.hpp"

#include <algorithm>
#include <array>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "cadre/utf.hpp"
#include "placeholder.hpp"

namespace ourdin {
namespace {

namespace fs = std::filesystem;

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

#ifdef _WIN32
bool is_valid_utf16(std::wstring_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto unit = static_cast<char32_t>(text[i]);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 == text.size()) return false;
      const auto next = static_cast<char32_t>(text[i + 1]);
      if (next < 0xDC00 || next > 0xDFFF) return false;
      ++i;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      return false;
    }
  }
  return true;
}
#endif

// The file name of a path as UTF-8, or nothing when it is not valid Unicode.
std::optional<std::string> unicode_file_name(const fs::path& path) {
  const fs::path name = path.filename();
  if (name.empty()) return std::nullopt;
#ifdef _WIN32
  if (!is_valid_utf16(name.native())) return std::nullopt;
  std::string text;
  for (char8_t unit : name.u8string()) text.push_back(static_cast<char>(unit));
  return text;
#else
  if (!cadre::is_well_formed_utf8(name.native())) return std::nullopt;
  return name.native();
#endif
}

fs::path path_from_utf8(std::string_view text) {
  std::u8string units;
  units.reserve(text.size());
  for (char c : text) units.push_back(static_cast<char8_t>(c));
  return fs::path(units);
}

// Cuts at most `limit` bytes without splitting a UTF-8 sequence.
std::string truncate_utf8(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return std::string(text);
  std::size_t end = limit;
  while (end > 0 && is_continuation(static_cast<unsigned char>(text[end]))) --end;
  return std::string(text.substr(0, end));
}

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

#ifdef _WIN32
char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool is_device_name(std::string_view base) {
  std::string upper;
  for (char c : base) upper.push_back(ascii_upper(c));
  for (std::string_view device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (upper == device) return true;
  }
  if (upper.size() < 4 || !(upper.starts_with("COM") || upper.starts_with("LPT"))) return false;
  const std::string_view number = std::string_view(upper).substr(3);
  // COM0 to COM9, and the superscript one, two and three (UTF-8) that
  // Windows reads as digits in these names.
  if (number.size() == 1) return number[0] >= '0' && number[0] <= '9';
  return number == "\xC2\xB9" || number == "\xC2\xB2" || number == "\xC2\xB3";
}
#endif

std::string shortened(std::string name) {
  if (name.size() <= max_download_name_bytes) return name;
  const file_name_parts parts = split_file_name(name);
  const std::string extension_part = parts.extension ? "." + *parts.extension : std::string();
  // An extension too long to be one is cut with the rest of the name.
  if (extension_part.size() > max_download_name_bytes / 4) return truncate_utf8(name, max_download_name_bytes);
  return truncate_utf8(parts.stem, max_download_name_bytes - extension_part.size()) + extension_part;
}

// UTF-16 units of a UTF-8 text: four-byte sequences take two.
std::size_t utf16_units(std::string_view text) {
  std::size_t units = 0;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (is_continuation(byte)) continue;
    units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

// The longest start of `text` of at most `limit` UTF-16 units, whole
// characters only.
std::string truncate_utf16(std::string_view text, std::size_t limit) {
  std::size_t units = 0;
  std::size_t end = 0;
  while (end < text.size()) {
    const auto byte = static_cast<unsigned char>(text[end]);
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    const std::size_t cost = byte >= 0xF0 ? 2 : 1;
    if (units + cost > limit) break;
    units += cost;
    end = std::min(text.size(), end + length);
  }
  return std::string(text.substr(0, end));
}

bool same_destination(const fs::path& a, const fs::path& b) {
#ifdef _WIN32
  // The usual Windows file systems ignore case.
  const auto& x = a.native();
  const auto& y = b.native();
  auto fold = [](wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c; };
  return x.size() == y.size() &&
         std::equal(x.begin(), x.end(), y.begin(), [&](wchar_t l, wchar_t r) { return fold(l) == fold(r); });
#else
  return a == b;
#endif
}

// Candidates asked for one by one before the folder is listed instead.
constexpr int probes_before_listing = 16;

// The numbers of "<stem> (<n>)[.<extension>]" names present in `folder`,
// themselves or as partial files, from one listing of it: with many names taken, one listing is much cheaper
// than one file-system query per candidate. Nothing when the folder cannot
// be listed.
std::optional<std::vector<bool>> listed_numbers(const fs::path& folder, const file_name_parts& parts) {
  using native = fs::path::string_type;
  const native prefix = path_from_utf8(parts.stem + " (").native();
  const std::string plain_suffix = parts.extension ? ")." + *parts.extension : std::string(")");
  const native suffixes[] = {path_from_utf8(plain_suffix).native(),
                             path_from_utf8(plain_suffix + std::string(partial_download_suffix)).native()};
  std::vector<bool> taken(last_download_number + 1, false);
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    const fs::path file_name = entries->path().filename();
    const native& name = file_name.native();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const auto suffix = std::find_if(std::begin(suffixes), std::end(suffixes), [&](const native& s) {
      return name.size() > prefix.size() + s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0;
    });
    if (suffix == std::end(suffixes)) continue;
    const std::size_t digits = name.size() - prefix.size() - suffix->size();
    if (digits > 4 || name[prefix.size()] == '0') continue;
    int number = 0;
    for (std::size_t i = prefix.size(); i < prefix.size() + digits; ++i) {
      if (name[i] < '0' || name[i] > '9') {
        number = -1;
        break;
      }
      number = number * 10 + (name[i] - '0');
    }
    if (number >= first_download_number && number <= last_download_number) taken[static_cast<std::size_t>(number)] = true;
  }
  if (error) return std::nullopt;
  return taken;
}

}  // namespace

std::string safe_file_name(std::string name) {
  for (char& c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == '/' || c == '\\') c = '_';
#ifdef _WIN32
    if (std::string_view("<>:\"|?*").find(c) != std::string_view::npos) c = '_';
#endif
  }
  if (name.size() >= 2 && is_ascii_letter(name[0]) && name[1] == ':') name[1] = '_';
  if (name == "." || name == "..") name.assign(name.size(), '_');
#ifdef _WIN32
  {
    // "CON", "con.txt" and "NUL .tar.gz" all name a device.
    std::size_t base_end = name.find('.');
    if (base_end == std::string::npos) base_end = name.size();
    std::size_t trimmed_end = base_end;
    while (trimmed_end > 0 && name[trimmed_end - 1] == ' ') --trimmed_end;
    if (is_device_name(std::string_view(name).substr(0, trimmed_end))) name.insert(trimmed_end, 1, '_');
  }
#endif
  name = shortened(std::move(name));
#ifdef _WIN32
  // Windows silently strips trailing dots and spaces, which would merge names.
  for (auto it = name.rbegin(); it != name.rend() && (*it == '.' || *it == ' '); ++it) *it = '_';
#endif
  return name;
}

file_name_parts split_file_name(std::string_view name) {
  if (name.empty()) return {std::string(default_download_stem), std::nullopt};
  const std::size_t last_dot = name.rfind('.');
  if (last_dot == std::string_view::npos || last_dot == 0) return {std::string(name), std::nullopt};
  return {std::string(name.substr(0, last_dot)), std::string(name.substr(last_dot + 1))};
}

std::string numbered_file_name(const file_name_parts& parts, int number) {
  std::string name = parts.stem + " (" + std::to_string(number) + ")";
  if (parts.extension) name += "." + *parts.extension;
  return name;
}

std::string download_file_name(const cadre::DownloadRequested& request) {
  if (auto proposed = unicode_file_name(request.destination)) return safe_file_name(std::move(*proposed));
  if (const auto& segments = request.url.path_segments; segments && !segments->empty()) {
    const std::string& last = segments->back();
    if (!last.empty() && last.find('.') != std::string::npos) return safe_file_name(last);
  }
  return std::string(default_download_name);
}

std::optional<std::string> fit_download_name(std::string name, const fs::path& folder, std::size_t max_path_units) {
  std::string folder_text;
  for (char8_t unit : folder.u8string()) folder_text.push_back(static_cast<char>(unit));
  const std::size_t fixed = utf16_units(folder_text) + 1 + 7 + partial_download_suffix.size();
  // Room for at least a few characters of the name.
  if (fixed + 8 > max_path_units) return std::nullopt;
  const std::size_t room = max_path_units - fixed;
  if (utf16_units(name) <= room) return name;
  const file_name_parts parts = split_file_name(name);
  const std::string extension_part = parts.extension ? "." + *parts.extension : std::string();
  if (utf16_units(extension_part) > room / 2) return truncate_utf16(name, room);
  return truncate_utf16(parts.stem, room - utf16_units(extension_part)) + extension_part;
}

bool download_path_taken(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  if (error) return error != std::errc::no_such_file_or_directory;
  return status.type() != fs::file_type::not_found;
}

bool download_destination_taken(const fs::path& destination) {
  fs::path partial = destination;
  partial += path_from_utf8(partial_download_suffix);
  return download_path_taken(destination) || download_path_taken(partial);
}

struct download_handler::placeholders {
  // The placeholders created and not yet written over or removed.
  std::vector<fs::path> paths;
};

download_handler::download_handler(std::optional<fs::path> downloads_folder)
    : downloads_folder_(std::move(downloads_folder)), placeholders_(std::make_shared<placeholders>()) {}

bool download_handler::operator()(cadre::Webview& /*webview*/, cadre::DownloadEvent& event) const {
  return handle(event);
}

bool download_handler::handle(cadre::DownloadEvent& event) const {
  if (auto* request = std::get_if<cadre::DownloadRequested>(&event)) return on_requested(*request);
  on_finished(std::get<cadre::DownloadFinished>(event));
  return true;
}

bool download_handler::on_requested(cadre::DownloadRequested& request) const {
  // Without a Downloads folder, the folder the web view proposes takes its
  // place; a name there is claimed just the same, since the web view would
  // otherwise be handed a path that may be the user's own file.
  const fs::path proposed_folder = request.destination.is_absolute() ? request.destination.parent_path() : fs::path();
  if (!downloads_folder_ && proposed_folder.empty()) return false;
  const fs::path& folder = downloads_folder_ ? *downloads_folder_ : proposed_folder;
  std::string name = download_file_name(request);
#ifdef _WIN32
  // Shortening may leave a trailing dot or space, or a device name, which
  // making it safe again mends with at most one more unit.
  std::optional<std::string> fitted =
      fit_download_name(std::move(name), folder, max_windows_download_path_units - 1);
  if (!fitted) return false;
  name = safe_file_name(std::move(*fitted));
#endif
  // The web view would create a missing Downloads folder; the placeholder
  // needs it now.
  if (std::error_code error; downloads_folder_ && !fs::exists(folder, error) && !error) {
    fs::create_directories(folder, error);
  }

  enum class outcome { ours, taken, failed };
  auto take = [&](const fs::path& candidate) {
    // A partial file of that name is someone's download under way, or left
    // from one: the web view would move it aside.
    if (download_destination_taken(candidate)) return outcome::taken;
    switch (create_placeholder(candidate)) {
      case placeholder_outcome::created:
        placeholders_->paths.push_back(candidate);
        request.destination = candidate;
        request.placeholder = true;
        return outcome::ours;
      case placeholder_outcome::taken:
        return outcome::taken;
      case placeholder_outcome::failed:
        break;
    }
    return outcome::failed;
  };

  const outcome plain = take(folder / path_from_utf8(name));
  if (plain != outcome::taken) return plain == outcome::ours;
  const file_name_parts parts = split_file_name(name);
  std::optional<std::vector<bool>> listed;
  for (int number = first_download_number; number <= last_download_number; ++number) {
    if (number == first_download_number + probes_before_listing) listed = listed_numbers(folder, parts);
    // A name the listing saw is taken; any other is still tried, since the
    // listing may be stale or blind to what the file system also counts as
    // the same name (case, on some systems).
    if (listed && (*listed)[static_cast<std::size_t>(number)]) continue;
    const outcome numbered = take(folder / path_from_utf8(numbered_file_name(parts, number)));
    if (numbered != outcome::taken) return numbered == outcome::ours;
  }
  // Every name is taken, or the folder cannot be written into: the download
  // does not start, and nothing that is there is touched.
  return false;
}

void download_handler::on_finished(const cadre::DownloadFinished& finished) const {
  if (!finished.path) return;
  auto& paths = placeholders_->paths;
  const auto found = std::find_if(paths.begin(), paths.end(),
                                  [&](const fs::path& p) { return same_destination(p, *finished.path); });
  if (found == paths.end()) return;
  // Written over when it succeeded; when it did not, an empty file is still
  // only our claim, and goes.
  if (!finished.success) remove_empty_placeholder(*found);
  paths.erase(found);
}

}  // namespace ourdin
