// What the setup program and its uninstaller cannot do in their own script
// language, run from their temporary folder:
//   setup-helper.exe shortcut LINK TARGET APP_ID [DESCRIPTION]
//       writes the shortcut; 0 written, 1 failed (its HRESULT on stderr)
//   setup-helper.exe points-at LINK TARGET
//       0 when LINK starts TARGET, 1 when it starts something else, 2 when
//       it cannot be read
//   setup-helper.exe start PROGRAM|ADDRESS
//       starts PROGRAM, or opens ADDRESS, as the signed-in user, unelevated;
//       0 started, 1 not
//   setup-helper.exe elevated PROGRAM [PARAMETERS]
//       runs PROGRAM as administrator and exits with its exit code; 1223
//       when the prompt was declined, 255 when it could not be started
// Bad arguments: exit status 2.
#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "launch.hpp"
#include "shortcut.hpp"

namespace {

int usage() {
  std::fputws(L"usage: setup-helper.exe shortcut LINK TARGET APP_ID [DESCRIPTION]\n"
              L"       setup-helper.exe points-at LINK TARGET\n"
              L"       setup-helper.exe start PROGRAM|ADDRESS\n"
              L"       setup-helper.exe elevated PROGRAM [PARAMETERS]\n",
              stderr);
  return 2;
}

bool is(const wchar_t* argument, const wchar_t* command) { return std::wcscmp(argument, command) == 0; }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return usage();
  const wchar_t* command = argv[1];
  if (is(command, L"shortcut") && (argc == 5 || argc == 6)) {
    HRESULT hr = write_shortcut(argv[2], argv[3], argv[4], argc == 6 ? argv[5] : nullptr);
    if (FAILED(hr)) {
      // Shown in the setup's details after its own (translated) words.
      std::fwprintf(stderr, L"HRESULT 0x%08lx\n", static_cast<unsigned long>(hr));
      return 1;
    }
    return 0;
  }
  if (is(command, L"points-at") && argc == 4) {
    HRESULT hr = shortcut_points_at(argv[2], argv[3]);
    if (FAILED(hr)) return 2;
    return hr == S_OK ? 0 : 1;
  }
  if (is(command, L"start") && argc == 3) {
    HRESULT hr = start_unelevated(argv[2]);
    if (FAILED(hr)) {
      std::fwprintf(stderr, L"%ls was not started (HRESULT 0x%08lx)\n", argv[2], static_cast<unsigned long>(hr));
      return 1;
    }
    return 0;
  }
  if (is(command, L"elevated") && (argc == 3 || argc == 4)) {
    return static_cast<int>(run_elevated_and_wait(argv[2], argc == 4 ? argv[3] : nullptr));
  }
  return usage();
}
