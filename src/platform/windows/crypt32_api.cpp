/*
 * Holds the one table of crypt32 functions that the certificate code calls through. LoadCrypt32
 * has to fill it before the first use; until then, and after FreeCrypt32, each call fails with
 * ERROR_PROC_NOT_FOUND.
 */
#include "platform/windows/crypt32_api.h"

#include "platform/windows/system_library.h"

namespace corvane::platform {
namespace {

SystemLibrary library;
Crypt32Api api;

}  // namespace

const Crypt32Api& Crypt32() { return api; }

void LoadCrypt32() {
  // Binding again would write to a table that other threads may be reading.
  if (library) return;
  library = SystemLibrary(L"crypt32.dll");
  library.Bind(api.CertAddCertificateContextToStore.function, "CertAddCertificateContextToStore");
  library.Bind(api.CertCloseStore.function, "CertCloseStore");
  library.Bind(api.CertCreateCertificateContext.function, "CertCreateCertificateContext");
  library.Bind(api.CertDuplicateCertificateContext.function, "CertDuplicateCertificateContext");
  library.Bind(api.CertEnumSystemStore.function, "CertEnumSystemStore");
  library.Bind(api.CertFindCertificateInStore.function, "CertFindCertificateInStore");
  library.Bind(api.CertFreeCertificateChain.function, "CertFreeCertificateChain");
  library.Bind(api.CertFreeCertificateContext.function, "CertFreeCertificateContext");
  library.Bind(api.CertGetCertificateChain.function, "CertGetCertificateChain");
  library.Bind(api.CertGetCertificateContextProperty.function, "CertGetCertificateContextProperty");
  library.Bind(api.CertNameToStrA.function, "CertNameToStrA");
  library.Bind(api.CertOpenStore.function, "CertOpenStore");
  library.Bind(api.CertSetCertificateContextProperty.function, "CertSetCertificateContextProperty");
  library.Bind(api.CertStrToNameA.function, "CertStrToNameA");
  library.Bind(api.CertVerifyCertificateChainPolicy.function, "CertVerifyCertificateChainPolicy");
  library.Bind(api.CryptAcquireCertificatePrivateKey.function, "CryptAcquireCertificatePrivateKey");
  library.Bind(api.PFXImportCertStore.function, "PFXImportCertStore");
}

// Certificates, chains and stores must be released before this, since their closing functions go
// through the table and would then free nothing.
void FreeCrypt32() {
  // Cleared before the library goes, so no entry points into unloaded code.
  api = {};
  library = {};
}

}  // namespace corvane::platform
