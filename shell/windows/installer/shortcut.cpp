// Writes a shell shortcut for the setup program: target, working folder,
// icon and description, and the AppUserModelID that lets the taskbar group
// the running window with a pinned or Start-menu shortcut. The setup's own
// language has no way to set that ID, so it runs this from its temporary
// folder.
//   shortcut.exe LINK TARGET APP_ID [DESCRIPTION]
// Exit status 0 when the shortcut is written, 1 on a failure (the HRESULT on
// standard error), 2 on bad arguments.
#include <windows.h>
#include <objbase.h>
#include <propkey.h>
#include <propvarutil.h>
#include <shlobj.h>

#include <cstdio>
#include <string>

namespace {

// Releases a COM interface pointer when it goes out of scope.
template <typename T>
class Com {
 public:
  Com() = default;
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  ~Com() {
    if (pointer_) pointer_->Release();
  }
  T* operator->() const { return pointer_; }
  T** out() { return &pointer_; }
  void** out_void() { return reinterpret_cast<void**>(&pointer_); }

 private:
  T* pointer_ = nullptr;
};

class ComApartment {
 public:
  ComApartment() : result_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  ~ComApartment() {
    if (SUCCEEDED(result_)) ::CoUninitialize();
  }
  HRESULT result() const { return result_; }

 private:
  HRESULT result_;
};

class PropVariant {
 public:
  PropVariant() { ::PropVariantInit(&value_); }
  PropVariant(const PropVariant&) = delete;
  PropVariant& operator=(const PropVariant&) = delete;
  ~PropVariant() { ::PropVariantClear(&value_); }
  PROPVARIANT* get() { return &value_; }

 private:
  PROPVARIANT value_;
};

std::wstring folder_of(const std::wstring& path) {
  std::size_t separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

HRESULT write_shortcut(const wchar_t* link, const wchar_t* target, const wchar_t* app_id, const wchar_t* description) {
  ComApartment apartment;
  if (FAILED(apartment.result())) return apartment.result();
  Com<IShellLinkW> shell_link;
  HRESULT hr = ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, shell_link.out_void());
  if (FAILED(hr)) return hr;
  if (FAILED(hr = shell_link->SetPath(target))) return hr;
  if (FAILED(hr = shell_link->SetWorkingDirectory(folder_of(target).c_str()))) return hr;
  if (FAILED(hr = shell_link->SetIconLocation(target, 0))) return hr;
  if (description && FAILED(hr = shell_link->SetDescription(description))) return hr;

  Com<IPropertyStore> properties;
  if (FAILED(hr = shell_link->QueryInterface(IID_IPropertyStore, properties.out_void()))) return hr;
  PropVariant id;
  if (FAILED(hr = ::InitPropVariantFromString(app_id, id.get()))) return hr;
  if (FAILED(hr = properties->SetValue(PKEY_AppUserModel_ID, *id.get()))) return hr;
  if (FAILED(hr = properties->Commit())) return hr;

  Com<IPersistFile> file;
  if (FAILED(hr = shell_link->QueryInterface(IID_IPersistFile, file.out_void()))) return hr;
  return file->Save(link, TRUE);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4 && argc != 5) {
    std::fputws(L"usage: shortcut.exe LINK TARGET APP_ID [DESCRIPTION]\n", stderr);
    return 2;
  }
  HRESULT hr = write_shortcut(argv[1], argv[2], argv[3], argc == 5 ? argv[4] : nullptr);
  if (FAILED(hr)) {
    std::fwprintf(stderr, L"the shortcut %ls could not be written (HRESULT 0x%08lx)\n", argv[1],
                  static_cast<unsigned long>(hr));
    return 1;
  }
  return 0;
}
