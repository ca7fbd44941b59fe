/*
 * Asks Windows whether a file's Authenticode signature is trusted and extracts the signer's
 * identity. Both public functions go through with_trusted_signer, which lends the certificate to a
 * callback while the trust state is open. One compares subject names, the other hashes the
 * certificate.
 */
#include "update/signer.hpp"

#include "running_program.hpp"
#include "update/crypto.hpp"

#include <windows.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <optional>
#include <string>

namespace cadre::win32 {
namespace {

// The signing certificate of a trusted Authenticode signature on `file`,
// handed to `read` while the trust state is open; false for an unsigned or
// untrusted file.
template <class Read>
bool with_trusted_signer(const std::wstring& file, Read read) {
  WINTRUST_FILE_INFO file_info{};
  file_info.cbStruct = sizeof file_info;
  file_info.pcwszFilePath = file.c_str();
  WINTRUST_DATA data{};
  data.cbStruct = sizeof data;
  data.dwUIChoice = WTD_UI_NONE;
  data.fdwRevocationChecks = WTD_REVOKE_NONE;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &file_info;
  // This leaves the trust state open for the helper calls below; the closing call at the end must
  // run whatever the verdict, or the state leaks.
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  LONG status = ::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  bool found = false;
  if (status == ERROR_SUCCESS) {
    CRYPT_PROVIDER_DATA* provider = ::WTHelperProvDataFromStateData(data.hWVTStateData);
    CRYPT_PROVIDER_SGNR* signer = provider ? ::WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
    // Element 0 of the chain is the signing certificate itself, with its issuers after it.
    if (signer && signer->csCertChain > 0 && signer->pasCertChain[0].pCert) {
      // The certificate belongs to the trust state, so the callback must copy what it needs and
      // keep no pointer.
      read(signer->pasCertChain[0].pCert);
      found = true;
    }
  }
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  ::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  return found;
}

// The subject of the signer of a trusted Authenticode signature on `file`.
std::optional<std::wstring> trusted_signer(const std::wstring& file) {
  std::optional<std::wstring> subject;
  with_trusted_signer(file, [&subject](PCCERT_CONTEXT certificate) {
    DWORD flags = CERT_X500_NAME_STR | CERT_NAME_STR_REVERSE_FLAG;
    DWORD length = ::CertNameToStrW(X509_ASN_ENCODING, &certificate->pCertInfo->Subject, flags, nullptr, 0);
    // The length counts the terminating null, so 1 means an empty subject. "CN=Demo" gives 8, and
    // the resize below brings the string back to 7.
    if (length > 1) {
      std::wstring name(length, L'\0');
      ::CertNameToStrW(X509_ASN_ENCODING, &certificate->pCertInfo->Subject, flags, name.data(), length);
      name.resize(length - 1);
      subject = std::move(name);
    }
  });
  return subject;
}

}  // namespace

bool same_publisher_as_running_program(const std::filesystem::path& setup) {
  const std::wstring running = running_program_path();
  if (running.empty()) return false;
  std::optional<std::wstring> publisher = trusted_signer(running);
  if (!publisher) return true;
  std::optional<std::wstring> setup_publisher = trusted_signer(setup.wstring());
  // Subjects are compared as text, so a renewed certificate with the same subject still matches.
  return setup_publisher && *setup_publisher == *publisher;
}

std::optional<update::Sha256> trusted_signer_certificate(const std::filesystem::path& file) {
  std::optional<update::Sha256> thumbprint;
  with_trusted_signer(file.wstring(), [&thumbprint](PCCERT_CONTEXT certificate) {
    // The hash covers the whole encoded certificate, so a renewed one gives a different value even
    // under the same subject.
    thumbprint = sha256_of_bytes(std::span(certificate->pbCertEncoded, certificate->cbCertEncoded));
  });
  return thumbprint;
}

}  // namespace cadre::win32
