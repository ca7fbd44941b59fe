#pragma once
// Where the web view writes a download: straight into the user's Downloads
// folder, under the proposed name or the next free numbered name.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cadre/window.hpp"

namespace ourdin {

inline constexpr std::string_view default_download_name = "Ourdin-export";
inline constexpr std::string_view default_download_stem = "fichier";
// The first numbered name is "stem (2).ext".
inline constexpr int first_download_number = 2;
// Past "(999)" the numbering goes on rather than handing back a taken path;
// past this one the download is refused.
inline constexpr int last_download_number = 9999;
// While a download runs, the web view writes it under its final name with
// this suffix, and renames it when it is complete.
#ifdef _WIN32
inline constexpr std::string_view partial_download_suffix = ".crdownload";
#else
inline constexpr std::string_view partial_download_suffix = ".wkdownload";
#endif
// Under the usual 255-byte limit, room is kept for the longest counter,
// " (9999)", and for the partial suffix: a name that fits only without it
// would fail to be written, and the download would be lost.
inline constexpr std::size_t max_download_name_bytes = 255 - 7 - partial_download_suffix.size();
// The longest whole path, in UTF-16 units, that the Windows web view writes:
// it documents no long-path support, so the classic limit of 260 units with
// the terminating NUL holds for the destination and for its partial file.
inline constexpr std::size_t max_windows_download_path_units = 259;

// A name from outside (UTF-8) made into one file name that stays inside a
// folder: separators, a drive prefix, control characters, "." and "..", and on
// Windows its forbidden characters, device names and trailing dots or spaces
// are replaced, never dropped. An overlong name is shortened, keeping its
// extension. Any other name comes back byte for byte.
std::string safe_file_name(std::string name);

struct file_name_parts {
  std::string stem;
  // Without the dot; empty for a name that ends in a dot; absent when the name
  // has no extension.
  std::optional<std::string> extension;
};
file_name_parts split_file_name(std::string_view name);
// stem + " (n)" + "." + extension (only the dot when the extension is empty).
std::string numbered_file_name(const file_name_parts& parts, int number);

// The name a download is saved under before any numbering: the proposed file
// name if it is valid Unicode, else the address's last path segment if it
// holds a dot, else "Ourdin-export"; already made safe.
std::string download_file_name(const cadre::DownloadRequested& request);

// `name` shortened (extension kept, as far as it fits) so that `folder`, a
// separator, the name, the longest counter " (9999)" and the partial suffix
// stay within `max_path_units` UTF-16 units; nothing when the folder's own
// path leaves no room for a name.
std::optional<std::string> fit_download_name(std::string name, const std::filesystem::path& folder,
                                             std::size_t max_path_units);

// Anything at the path, a dangling link or a folder included, makes it taken;
// so does a failure to look other than "no such entry", since writing there
// could not be known to be harmless.
bool download_path_taken(const std::filesystem::path& path);

// A destination is free when neither it nor its partial file (its name with
// partial_download_suffix) is taken: the web view would move an existing
// partial file aside, renaming what may be the user's own file.
bool download_destination_taken(const std::filesystem::path& destination);

// The download hook. Each destination it hands out is claimed at once by an
// empty placeholder file (see placeholder.hpp), which the web view writes
// over; a download that fails or is cancelled takes its placeholder away
// again if it is still empty. Without a Downloads folder the names are
// claimed in the folder of the web view's proposal; a download for which no
// name can be claimed is refused, so the web view never writes to a path that
// is not a placeholder of ours. Copies share the list of placeholders.
class download_handler {
 public:
  explicit download_handler(std::optional<std::filesystem::path> downloads_folder);

  bool operator()(cadre::Webview& webview, cadre::DownloadEvent& event) const;
  // The same without the web view, which the handler never uses.
  bool handle(cadre::DownloadEvent& event) const;

  const std::optional<std::filesystem::path>& downloads_folder() const { return downloads_folder_; }

 private:
  struct placeholders;

  bool on_requested(cadre::DownloadRequested& request) const;
  void on_finished(const cadre::DownloadFinished& finished) const;

  std::optional<std::filesystem::path> downloads_folder_;
  std::shared_ptr<placeholders> placeholders_;
};

}  // namespace ourdin
