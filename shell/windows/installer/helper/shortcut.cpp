/*
 * Writes shortcuts and compares their targets through the shell's link object. write_shortcut
 * fills the object, commits the application ID to its property store and only then saves, through
 * a temporary file that is renamed over the link. shortcut_points_at loads a link without changing
 * it and brings both paths to one form before comparing them. Each function opens its own COM
 * apartment, declared ahead of the interfaces it must outlive.
 */
#include "shortcut.hpp"

#include <objbase.h>
#include <propkey.h>
#include <propvarutil.h>
#include <shlobj.h>

#include <string>

#include "com.hpp"

namespace {

class PropVariant {
 public:
  PropVariant() { ::PropVariantInit(&value_); }
  PropVariant(const PropVariant&) = delete;
  PropVariant& operator=(const PropVariant&) = delete;
  // Frees what the value holds, here the string copy made by InitPropVariantFromString; clearing a
  // value that was never filled does nothing.
  ~PropVariant() { ::PropVariantClear(&value_); }
  PROPVARIANT* get() { return &value_; }

 private:
  PROPVARIANT value_;
};

std::wstring folder_of(const std::wstring& path) {
  std::size_t separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

// The absolute, long form of PATH, so that two spellings of one file compare
// equal; PATH itself when Windows cannot say.
std::wstring comparable(const wchar_t* path) {
  wchar_t full[MAX_PATH * 4];
  DWORD length = ::GetFullPathNameW(path, MAX_PATH * 4, full, nullptr);
  // Zero is a failure. When the buffer is too small the call returns the size it needs, so 1040
  // (MAX_PATH * 4) or more means that nothing usable was written.
  if (length == 0 || length >= MAX_PATH * 4) return path;
  wchar_t long_form[MAX_PATH * 4];
  length = ::GetLongPathNameW(full, long_form, MAX_PATH * 4);
  // GetLongPathNameW fails for a file that does not exist, so a removed target is still compared
  // by its absolute path.
  if (length == 0 || length >= MAX_PATH * 4) return full;
  return long_form;
}

HRESULT save_beside_then_rename(IShellLinkW* shell_link, const wchar_t* link) {
  Com<IPersistFile> file;
  HRESULT hr = shell_link->QueryInterface(IID_IPersistFile, file.out_void());
  if (FAILED(hr)) return hr;
  // "App.lnk" is first written as "App.lnk.new" in the same folder, so the move is a rename within
  // one volume and a failed save leaves the old shortcut as it was.
  const std::wstring beside = std::wstring(link) + L".new";
  if (FAILED(hr = file->Save(beside.c_str(), TRUE))) {
    ::DeleteFileW(beside.c_str());
    return hr;
  }
  if (!::MoveFileExW(beside.c_str(), link, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    // The error is read before DeleteFileW, which could replace it.
    hr = HRESULT_FROM_WIN32(::GetLastError());
    ::DeleteFileW(beside.c_str());
    return hr;
  }
  return S_OK;
}

}  // namespace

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
  // The ID has to be in the link object before IPersistFile writes it out, hence Commit before the
  // save.
  if (FAILED(hr = properties->Commit())) return hr;
  return save_beside_then_rename(shell_link.get(), link);
}

HRESULT shortcut_points_at(const wchar_t* link, const wchar_t* target) {
  ComApartment apartment;
  if (FAILED(apartment.result())) return apartment.result();
  Com<IShellLinkW> shell_link;
  HRESULT hr = ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, shell_link.out_void());
  if (FAILED(hr)) return hr;
  Com<IPersistFile> file;
  if (FAILED(hr = shell_link->QueryInterface(IID_IPersistFile, file.out_void()))) return hr;
  if (FAILED(hr = file->Load(link, STGM_READ))) return hr;
  wchar_t path[MAX_PATH * 4] = L"";
  // Read as stored: resolving could search the disk for a moved target.
  if (FAILED(hr = shell_link->GetPath(path, MAX_PATH * 4, nullptr, SLGP_RAWPATH))) return hr;
  // S_FALSE from GetPath means that the link holds no file path, as with one to a shell item; this
  // counts as pointing elsewhere, not as an error.
  if (hr == S_FALSE || path[0] == L'\0') return S_FALSE;
  wchar_t expanded[MAX_PATH * 4];
  DWORD length = ::ExpandEnvironmentStringsW(path, expanded, MAX_PATH * 4);
  // The length returned here includes the final null, so exactly 1040 still fits; the path calls
  // in comparable leave it out on success, hence their stricter test. If expansion fails, the path
  // is used as stored.
  const wchar_t* stored = length > 0 && length <= MAX_PATH * 4 ? expanded : path;
  const std::wstring a = comparable(stored);
  const std::wstring b = comparable(target);
  // TRUE ignores case, and -1 marks null-terminated strings. A stored "%windir%\notepad.exe" thus
  // matches "c:\WINDOWS\Notepad.exe" when windir is "C:\Windows".
  return ::CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL ? S_OK : S_FALSE;
}
