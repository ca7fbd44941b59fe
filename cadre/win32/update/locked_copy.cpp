/*
 * Copies a file while denying writers, then keeps the copy open so that later reads concern the
 * same file. copy_locked checks the source, writes the copy under an exclusive handle, closes it
 * and reopens it for reading. read_whole and sha256_of_copy both work through that held handle,
 * not the path, and share its file position.
 */
#include "update/locked_copy.hpp"

#include <windows.h>

#include <vector>

#include "update/crypto.hpp"

namespace cadre::win32::updates {
namespace {

UniqueHandle open_file(const std::filesystem::path& path, DWORD access, DWORD sharing, DWORD disposition,
                       DWORD flags) {
  HANDLE file = ::CreateFileW(path.c_str(), access, sharing, nullptr, disposition, flags, nullptr);
  // CreateFileW reports failure with INVALID_HANDLE_VALUE; turning it into null lets callers test
  // the handle simply.
  return UniqueHandle(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

// Each read moves the handle's position, so both readers call this first and can run in any order.
bool rewind(HANDLE file) {
  LARGE_INTEGER start{};
  return ::SetFilePointerEx(file, start, nullptr, FILE_BEGIN) != 0;
}

bool copy_bytes(HANDLE from, HANDLE to, std::uint64_t size) {
  std::vector<char> buffer(1 << 16);
  std::uint64_t copied = 0;
  for (;;) {
    DWORD read = 0;
    if (!::ReadFile(from, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) return false;
    // A read of zero bytes is the end of the file; fewer bytes than announced counts as failure.
    if (read == 0) return copied == size;
    copied += read;
    if (copied > size) return false;
    DWORD written = 0;
    if (!::WriteFile(to, buffer.data(), read, &written, nullptr) || written != read) return false;
  }
}

}  // namespace

std::optional<LockedCopy> copy_locked(const std::filesystem::path& source, const std::filesystem::path& destination,
                                      std::uint64_t max_bytes) {
  UniqueHandle from = open_file(source, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN);
  // Pipes and devices can be opened by path too, but have no fixed size to check.
  if (!from || ::GetFileType(from.get()) != FILE_TYPE_DISK) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information{};
  if (!::GetFileInformationByHandle(from.get(), &information) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return std::nullopt;
  }
  // The size comes in two 32-bit halves: high 1 and low 5 give 4294967301.
  const std::uint64_t size = (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
  if (size > max_bytes) return std::nullopt;
  {
    UniqueHandle to = open_file(destination, GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
    if (!to) return std::nullopt;
    bool copied = copy_bytes(from.get(), to.get(), size) && ::FlushFileBuffers(to.get());
    // Closed before the deletion and the reopening below, as this handle shares nothing and would
    // block both.
    to.reset();
    if (!copied) {
      ::DeleteFileW(destination.c_str());
      return std::nullopt;
    }
  }
  // Reopened for reading: a program cannot be started from a file open for
  // writing, and from now on no one may write it.
  LockedCopy copy{destination, open_file(destination, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING,
                                         FILE_FLAG_OPEN_REPARSE_POINT),
                  size};
  // Measured on the reopened handle, so the size describes the file actually held.
  LARGE_INTEGER held{};
  if (!copy.file || !::GetFileSizeEx(copy.file.get(), &held) || static_cast<std::uint64_t>(held.QuadPart) != size) {
    copy.file.reset();
    ::DeleteFileW(destination.c_str());
    return std::nullopt;
  }
  return copy;
}

std::optional<std::string> read_whole(const LockedCopy& copy) {
  if (!rewind(copy.file.get())) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(copy.size), '\0');
  DWORD read = 0;
  // An empty copy skips the read and gives an empty string, not a failure.
  if (!bytes.empty() &&
      (!::ReadFile(copy.file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
       read != bytes.size())) {
    return std::nullopt;
  }
  return bytes;
}

std::optional<update::Sha256> sha256_of_copy(const LockedCopy& copy) {
  if (!rewind(copy.file.get())) return std::nullopt;
  return sha256_of_open_file(copy.file.get());
}

}  // namespace cadre::win32::updates
