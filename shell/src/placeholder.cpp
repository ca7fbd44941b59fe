/*
 * Claims a file name by creating an empty file in one exclusive system call, and gives the name
 * back only while that file is still empty.
 */
#include "placeholder.hpp"

#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace ourdin {

namespace fs = std::filesystem;

placeholder_outcome create_placeholder(const fs::path& path) {
#ifdef _WIN32
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    ::CloseHandle(file);
    return placeholder_outcome::created;
  }
  switch (::GetLastError()) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    // A folder of that name, or a file being deleted, answers this way.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return placeholder_outcome::taken;
    default:
      return placeholder_outcome::failed;
  }
#else
  // O_NOFOLLOW with O_EXCL: a dangling link counts as taken, never followed.
  const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (file >= 0) {
    ::close(file);
    return placeholder_outcome::created;
  }
  // EEXIST is the one error another name can cure; a missing folder or refused access, for
  // example, ends as failed.
  return errno == EEXIST ? placeholder_outcome::taken : placeholder_outcome::failed;
#endif
}

bool remove_empty_placeholder(const fs::path& path) {
  std::error_code error;
  // Looks at the link itself, not its target: a symbolic link to an empty file is not regular and
  // stays.
  const fs::file_status status = fs::symlink_status(path, error);
  if (error || status.type() != fs::file_type::regular) return false;
  const auto size = fs::file_size(path, error);
  if (error || size != 0) return false;
  // remove gives false without an error when the file has already gone.
  return fs::remove(path, error) && !error;
}

}  // namespace ourdin
