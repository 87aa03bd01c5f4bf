/*
 * Builds the chain of issuers for a certificate and judges it for TLS. Build has the system make
 * the chain, and the other methods read the structure it left, so they need a chain that was
 * built. A chain with faults is still built: they show in its status bits and in the result of the
 * policy check.
 */
#include "platform/certificate.h"
#include "platform/windows/crypt32_api.h"

namespace corvane::platform {

void FreeCertChainHandle(NativeHandle handle) noexcept {
  Crypt32().CertFreeCertificateChain(reinterpret_cast<PCCERT_CHAIN_CONTEXT>(handle));
}

// The certificate must not be empty, since its store is read here. That store is a further source
// of issuers, so intermediates that were loaded along with the certificate can be found. With
// flags of 0, revocation is not checked. The result is empty on failure.
CertChain CertChain::Build(const Certificate& certificate) {
  const auto* context = reinterpret_cast<const CERT_CONTEXT*>(certificate.handle());
  CERT_CHAIN_PARA parameters = {};
  parameters.cbSize = sizeof(parameters);
  PCCERT_CHAIN_CONTEXT built = nullptr;
  CertChain chain;
  if (Crypt32().CertGetCertificateChain(nullptr, context, nullptr, context->hCertStore, &parameters,
                                        0, nullptr, &built)) {
    chain.handle_ = Handle(built);
  }
  return chain;
}

std::vector<Certificate> CertChain::Certificates() const {
  const auto* chain = handle_.as<PCCERT_CHAIN_CONTEXT>();
  std::vector<Certificate> all;
  for (const CERT_SIMPLE_CHAIN* simple : std::span(chain->rgpChain, chain->cChain)) {
    for (const CERT_CHAIN_ELEMENT* element : std::span(simple->rgpElement, simple->cElement)) {
      // A reference of its own lets each certificate outlive the chain.
      Certificate copy(Crypt32().CertDuplicateCertificateContext(element->pCertContext));
      if (copy) all.push_back(std::move(copy));
    }
  }
  return all;
}

std::uint32_t CertChain::ErrorStatus() const {
  return handle_.as<PCCERT_CHAIN_CONTEXT>()->TrustStatus.dwErrorStatus;
}

std::uint32_t CertChain::InfoStatus() const {
  return handle_.as<PCCERT_CHAIN_CONTEXT>()->TrustStatus.dwInfoStatus;
}

// No value means that the check could not be made; 0 means that the chain passes, and another
// value is the error that the policy found.
std::optional<std::uint32_t> CertChain::VerifySslPolicy(const SslPolicy& policy) const {
  SSL_EXTRA_CERT_CHAIN_POLICY_PARA ssl = {};
  ssl.cbSize = sizeof(ssl);
  ssl.dwAuthType = static_cast<DWORD>(policy.peer);
  ssl.fdwChecks = policy.flags;
  ssl.pwszServerName = reinterpret_cast<wchar_t*>(const_cast<char16_t*>(policy.server_name));
  CERT_CHAIN_POLICY_PARA parameters = {sizeof(parameters), policy.flags, &ssl};
  CERT_CHAIN_POLICY_STATUS status = {sizeof(status)};
  if (!Crypt32().CertVerifyCertificateChainPolicy(
          CERT_CHAIN_POLICY_SSL, handle_.as<PCCERT_CHAIN_CONTEXT>(), &parameters, &status)) {
    return std::nullopt;
  }
  return status.dwError;
}

}  // namespace corvane::platform
