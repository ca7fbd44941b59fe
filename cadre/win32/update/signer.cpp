#include "update/signer.hpp"

#include "running_program.hpp"

#include <windows.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <optional>
#include <string>

namespace cadre::win32 {
namespace {

// The subject of the signer of a trusted Authenticode signature on `file`;
// nothing for an unsigned or untrusted file.
std::optional<std::wstring> trusted_signer(const std::wstring& file) {
  WINTRUST_FILE_INFO file_info{};
  file_info.cbStruct = sizeof file_info;
  file_info.pcwszFilePath = file.c_str();
  WINTRUST_DATA data{};
  data.cbStruct = sizeof data;
  data.dwUIChoice = WTD_UI_NONE;
  data.fdwRevocationChecks = WTD_REVOKE_NONE;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &file_info;
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  LONG status = ::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  std::optional<std::wstring> subject;
  if (status == ERROR_SUCCESS) {
    CRYPT_PROVIDER_DATA* provider = ::WTHelperProvDataFromStateData(data.hWVTStateData);
    CRYPT_PROVIDER_SGNR* signer = provider ? ::WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
    if (signer && signer->csCertChain > 0 && signer->pasCertChain[0].pCert) {
      PCCERT_CONTEXT certificate = signer->pasCertChain[0].pCert;
      DWORD flags = CERT_X500_NAME_STR | CERT_NAME_STR_REVERSE_FLAG;
      DWORD length = ::CertNameToStrW(X509_ASN_ENCODING, &certificate->pCertInfo->Subject, flags, nullptr, 0);
      if (length > 1) {
        std::wstring name(length, L'\0');
        ::CertNameToStrW(X509_ASN_ENCODING, &certificate->pCertInfo->Subject, flags, name.data(), length);
        name.resize(length - 1);
        subject = std::move(name);
      }
    }
  }
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  ::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  return subject;
}

}  // namespace

bool same_publisher_as_running_program(const std::filesystem::path& setup) {
  const std::wstring running = running_program_path();
  if (running.empty()) return false;
  std::optional<std::wstring> publisher = trusted_signer(running);
  if (!publisher) return true;
  std::optional<std::wstring> setup_publisher = trusted_signer(setup.wstring());
  return setup_publisher && *setup_publisher == *publisher;
}

}  // namespace cadre::win32
