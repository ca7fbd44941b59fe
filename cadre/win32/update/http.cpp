/*
 * Fetches or posts over WinHTTP, synchronously and within limits on time and size. The public
 * functions differ only in where the answer goes: `http_get` collects it in a string, `http_post`
 * discards it and `http_download` writes it to a new file. Each passes a sink to `fetch`, which
 * vets the address, picks the proxy, sends the request and feeds the sink chunk by chunk. A sink
 * may have received part of an answer before an error, so the callers drop what they gathered when
 * `fetch` fails.
 */
#include "update/http.hpp"

#include <windows.h>
#include <winhttp.h>

#include <functional>
#include <vector>

#include "handles.hpp"
#include "wide.hpp"

namespace cadre::win32 {
namespace {

inline void close_internet(HINTERNET h) { ::WinHttpCloseHandle(h); }
using UniqueInternet = Owner<HINTERNET, close_internet>;

// WinHTTP allocates the proxy strings it returns and leaves them to the caller, to be freed with
// GlobalFree.
inline void free_global(LPWSTR p) { ::GlobalFree(p); }
using GlobalString = Owner<LPWSTR, free_global>;

// Reads the thread's last error, so it must be called before another Windows call can overwrite
// it.
Error failure(const std::string& what) {
  return Error{what + " (error " + std::to_string(::GetLastError()) + ")"};
}

struct Target {
  std::wstring host;
  INTERNET_PORT port = 0;
  std::wstring path;
  bool secure = false;
};

Result<Target> crack(const std::string& url, bool allow_loopback_http) {
  std::optional<std::wstring> wide = to_wide(url);
  if (!wide) return Error{"the address is not text"};
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  // A length of -1 with a null pointer asks WinHttpCrackUrl to point into the given string instead
  // of copying. The parts are therefore not null-terminated, need their lengths, and are valid
  // only while `wide` lives.
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!::WinHttpCrackUrl(wide->c_str(), 0, 0, &parts)) return failure("the address does not parse");
  Target target;
  target.host.assign(parts.lpszHostName, parts.dwHostNameLength);
  target.port = parts.nPort;
  target.path.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
  // The query is reported apart from the path: "/a/b" and "?x=1" are joined to "/a/b?x=1".
  target.path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  target.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  // The host is compared as text, without a lookup, so another name for this machine does not
  // count as loopback.
  bool loopback = target.host == L"127.0.0.1" || target.host == L"localhost" || target.host == L"[::1]" ||
                  target.host == L"::1";
  if (!target.secure && !(parts.nScheme == INTERNET_SCHEME_HTTP && allow_loopback_http && loopback)) {
    return Error{"only https addresses are fetched"};
  }
  return target;
}

// The user's proxy for this address, as the system's settings give it: an
// automatic configuration (detected or a script) first, then a named proxy.
void apply_user_proxy(HINTERNET session, HINTERNET request, const std::wstring& url) {
  // Nothing here is reported as an error: if no setting can be read or applied, the request keeps
  // the session's direct connection.
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
  if (!::WinHttpGetIEProxyConfigForCurrentUser(&config)) return;
  GlobalString auto_config_url(config.lpszAutoConfigUrl);
  GlobalString proxy(config.lpszProxy);
  GlobalString bypass(config.lpszProxyBypass);
  // A configured script takes precedence over detection. If the lookup fails, control falls
  // through to the named proxy.
  if (config.fAutoDetect || auto_config_url) {
    WINHTTP_AUTOPROXY_OPTIONS options{};
    if (auto_config_url) {
      options.dwFlags = WINHTTP_AUTOPROXY_CONFIG_URL;
      options.lpszAutoConfigUrl = auto_config_url.get();
    } else {
      options.dwFlags = WINHTTP_AUTOPROXY_AUTO_DETECT;
      options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
    }
    options.fAutoLogonIfChallenged = TRUE;
    WINHTTP_PROXY_INFO found{};
    if (::WinHttpGetProxyForUrl(session, url.c_str(), &options, &found)) {
      GlobalString found_proxy(found.lpszProxy);
      GlobalString found_bypass(found.lpszProxyBypass);
      ::WinHttpSetOption(request, WINHTTP_OPTION_PROXY, &found, sizeof found);
      // An answer for this address settles the matter, even if it says to connect directly, so the
      // named proxy is not tried.
      return;
    }
  }
  if (proxy) {
    WINHTTP_PROXY_INFO named{WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxy.get(), bypass.get()};
    ::WinHttpSetOption(request, WINHTTP_OPTION_PROXY, &named, sizeof named);
  }
}

// A POST's body and its type; none for a GET.
struct Upload {
  // Not owned: the string must live until `fetch` returns. The pointer alone decides the method,
  // so an empty body still makes a POST.
  const std::string* body = nullptr;
  std::wstring content_type;
};

// Sends the request and reads a 200 answer (any 2xx to a POST) into `sink`,
// which returns false to stop. A proxy asking for authentication gets the
// user's credentials once.
Result<void> fetch(const std::string& url, const HttpLimits& limits,
                   const std::function<bool(const char*, DWORD)>& sink, const Upload& upload = {}) {
  Result<Target> target = crack(url, limits.allow_loopback_http);
  if (!target) return target.error();
  // Cannot be empty here: `crack` has already converted the same address.
  const std::wstring wide_url = *to_wide(url);
  // Checked only between reads of the body; resolving, connecting, sending and waiting are bounded
  // by the timeouts set below.
  const auto deadline = std::chrono::steady_clock::now() + limits.max_time;

  UniqueInternet session(::WinHttpOpen(L"cadre-update/1", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                       WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) return failure("WinHTTP could not start");
  // Milliseconds for each single network step, capped at 30 seconds: a `max_time` of 10 gives
  // 10000, while 60 would give 60000 and becomes 30000.
  int step = static_cast<int>(std::min<long long>(limits.max_time.count() * 1000, 30000));
  ::WinHttpSetTimeouts(session.get(), step, step, step, step);
  UniqueInternet connection(::WinHttpConnect(session.get(), target.value().host.c_str(), target.value().port, 0));
  if (!connection) return failure("no connection");
  UniqueInternet request(::WinHttpOpenRequest(connection.get(), upload.body ? L"POST" : L"GET",
                                              target.value().path.c_str(), nullptr,
                                              WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                              target.value().secure ? WINHTTP_FLAG_SECURE : 0));
  if (!request) return failure("the request could not be made");
  // With loopback http allowed the user's proxy is left out for every address, so a local server
  // is reached directly.
  if (!limits.allow_loopback_http) apply_user_proxy(session.get(), request.get(), wide_url);
  // Turns off WinHTTP's automatic cookies: none are stored or sent.
  DWORD no_cache = WINHTTP_DISABLE_COOKIES;
  ::WinHttpSetOption(request.get(), WINHTTP_OPTION_DISABLE_FEATURE, &no_cache, sizeof no_cache);

  const std::wstring headers = upload.body ? L"Content-Type: " + upload.content_type + L"\r\n" : std::wstring();
  void* data = upload.body ? const_cast<char*>(upload.body->data()) : WINHTTP_NO_REQUEST_DATA;
  const DWORD data_size = upload.body ? static_cast<DWORD>(upload.body->size()) : 0;
  DWORD status = 0;
  // The second pass happens only after a 407 for which credentials could be set, and sends the
  // same request and body again. A second 407 leaves the loop and is reported like any other
  // unwanted status.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!::WinHttpSendRequest(request.get(), headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                              headers.empty() ? 0 : static_cast<DWORD>(-1L), data, data_size, data_size, 0) ||
        !::WinHttpReceiveResponse(request.get(), nullptr)) {
      return failure("no answer");
    }
    DWORD size = sizeof status;
    if (!::WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                               WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX)) {
      return failure("no status");
    }
    if (status != HTTP_STATUS_PROXY_AUTH_REQ || attempt > 0) break;
    DWORD schemes = 0, first = 0, target_kind = 0;
    if (!::WinHttpQueryAuthSchemes(request.get(), &schemes, &first, &target_kind)) break;
    // The logged-on user's credentials: null name and password.
    DWORD scheme = (schemes & WINHTTP_AUTH_SCHEME_NEGOTIATE) ? WINHTTP_AUTH_SCHEME_NEGOTIATE
                   : (schemes & WINHTTP_AUTH_SCHEME_NTLM)    ? WINHTTP_AUTH_SCHEME_NTLM
                                                             : 0;
    // Leaving here keeps `status` at 407, so the check after the loop turns it into an error.
    if (!scheme || !::WinHttpSetCredentials(request.get(), WINHTTP_AUTH_TARGET_PROXY, scheme, nullptr, nullptr,
                                            nullptr)) {
      break;
    }
  }
  // A GET needs exactly 200, since an empty 204 or a partial 206 would not be the whole file.
  const bool accepted = upload.body ? status >= 200 && status < 300 : status == HTTP_STATUS_OK;
  if (!accepted) return Error{"the server answered " + std::to_string(status)};

  std::uint64_t total = 0;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    if (std::chrono::steady_clock::now() > deadline) return Error{"took too long"};
    DWORD read = 0;
    if (!::WinHttpReadData(request.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read)) {
      return failure("the answer broke off");
    }
    // A successful read of 0 bytes marks the end of the answer.
    if (read == 0) return {};
    total += read;
    // Tested before the sink is called, so the sink never gets more than `max_bytes`. With a limit
    // of 100000, reads of 65536 and 34464 pass, and one byte more fails.
    if (total > limits.max_bytes) return Error{"the answer is larger than expected"};
    if (!sink(buffer.data(), read)) return failure("the answer could not be kept");
  }
}

}  // namespace

Result<std::string> http_get(const std::string& url, const HttpLimits& limits) {
  std::string body;
  Result<void> done = fetch(url, limits, [&body](const char* data, DWORD size) {
    body.append(data, size);
    return true;
  });
  if (!done) return done.error();
  return body;
}

Result<void> http_post(const std::string& url, const std::string& content_type, const std::string& body,
                       const HttpLimits& limits) {
  std::optional<std::wstring> type = to_wide(content_type);
  if (!type) return Error{"the content type is not text"};
  // The answer's body is thrown away but still read to its end, so the limits on size and time
  // apply to it too.
  return fetch(url, limits, [](const char*, DWORD) { return true; }, Upload{&body, *type});
}

Result<void> http_download(const std::string& url, const std::filesystem::path& destination,
                           const HttpLimits& limits) {
  // CREATE_NEW fails if the file exists, so an earlier file is neither overwritten nor deleted by
  // the cleanup below. The share mode of 0 keeps others from opening the file while it is
  // incomplete.
  UniqueHandle file(::CreateFileW(destination.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    file.release_ownership();
    return failure("the download could not be created");
  }
  Result<void> done = fetch(url, limits, [&file](const char* data, DWORD size) {
    DWORD written = 0;
    return ::WriteFile(file.get(), data, size, &written, nullptr) && written == size;
  });
  // The handle was opened without sharing, so it must be closed before the partial file can be
  // deleted, or before the caller can open a finished one.
  file.reset();
  if (!done) ::DeleteFileW(destination.c_str());
  return done;
}

}  // namespace cadre::win32
