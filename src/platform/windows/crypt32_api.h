#pragma once

#include <windows.h>

// It needs windows.h before it.
#include <wincrypt.h>

namespace corvane::platform {

inline constexpr DWORD kCertEncoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;

// A function of crypt32. When it is missing, a call fails in the usual way: with 0 or null.
template <typename Function>
struct Crypt32Entry;

template <typename Result, typename... Parameters>
struct Crypt32Entry<Result(Parameters...)> {
  Result operator()(Parameters... arguments) const {
    if (function != nullptr) return function(arguments...);
    SetLastError(ERROR_PROC_NOT_FOUND);
    return Result();
  }

  Result (*function)(Parameters...) = nullptr;
};

// Bound at run time, so that the component loads and works without certificates where crypt32 is
// missing.
struct Crypt32Api {
  Crypt32Entry<decltype(::CertAddCertificateContextToStore)> CertAddCertificateContextToStore;
  Crypt32Entry<decltype(::CertCloseStore)> CertCloseStore;
  Crypt32Entry<decltype(::CertCreateCertificateContext)> CertCreateCertificateContext;
  Crypt32Entry<decltype(::CertDuplicateCertificateContext)> CertDuplicateCertificateContext;
  Crypt32Entry<decltype(::CertEnumSystemStore)> CertEnumSystemStore;
  Crypt32Entry<decltype(::CertFindCertificateInStore)> CertFindCertificateInStore;
  Crypt32Entry<decltype(::CertFreeCertificateChain)> CertFreeCertificateChain;
  Crypt32Entry<decltype(::CertFreeCertificateContext)> CertFreeCertificateContext;
  Crypt32Entry<decltype(::CertGetCertificateChain)> CertGetCertificateChain;
  Crypt32Entry<decltype(::CertGetCertificateContextProperty)> CertGetCertificateContextProperty;
  Crypt32Entry<decltype(::CertNameToStrA)> CertNameToStrA;
  Crypt32Entry<decltype(::CertOpenStore)> CertOpenStore;
  Crypt32Entry<decltype(::CertSetCertificateContextProperty)> CertSetCertificateContextProperty;
  Crypt32Entry<decltype(::CertStrToNameA)> CertStrToNameA;
  Crypt32Entry<decltype(::CertVerifyCertificateChainPolicy)> CertVerifyCertificateChainPolicy;
  Crypt32Entry<decltype(::CryptAcquireCertificatePrivateKey)> CryptAcquireCertificatePrivateKey;
  Crypt32Entry<decltype(::PFXImportCertStore)> PFXImportCertStore;
};

// Only the start and the stop of the process write the table, so it is read without a lock.
const Crypt32Api& Crypt32();

// Does nothing when the library is loaded already.
void LoadCrypt32();
void FreeCrypt32();

}  // namespace corvane::platform
