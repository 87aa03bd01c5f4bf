#include "net/tls/certificate_check.h"

#include <algorithm>
#include <cstddef>

#include "core/base64.h"
#include "core/error_text.h"
#include "core/errors.h"
#include "core/wide_text.h"
#include "keys/certificate_text.h"
#include "net/tls/messages.h"

namespace corvane {
namespace {

constexpr std::uint32_t kLeaveNameUnchecked = 0x80000000;  // A bit of SSLSecurityFlags.
constexpr std::size_t kLongestName = 1999;

struct PolicyError {
  std::uint32_t code;
  std::string_view description;
};

constexpr PolicyError kPolicyErrors[] = {
    {0x800B0101, "A required certificate is not within its validity period."},
    {0x800B0102, "The validity periods of the certification chain do not nest correctly."},
    {0x800B0103,
     "A certificate that can only be used as an end-entity is being used as a CA or visa versa."},
    {0x800B0106, "A certificate is being used for a non permitted purpose."},
    {0x800B0109,
     "A certification chain processed correctly but terminated in a root certificate not trusted "
     "by the trust provider."},
    {0x800B010A, "A chain of certificates was not correctly created."},
    {0x800B010C, "A certificate in the chain has been explicitly revoked by its issuer."},
    {0x800B010D,
     "The root certificate is a testing certificate and policy settings disallow test "
     "certificates."},
    {0x800B010E,
     "The revocation process could not continue. The certificates could not be checked."},
    {0x800B010F, "The certificate's CN name does not match the passed value."},
    {0x800B0110, "The certificate is not valid for the requested usage."},
    {0x80092010, "The certificate or signature has been revoked."},
    {0x80092013,
     "Since the revocation server was offline, the called function was not able to complete the "
     "revocation check."},
    {0x80096004, "The signature of the certificate cannot be verified."},
    {0x80096019, "The certificate's basic constraints are invalid or missing."},
};

Str PolicyStatusText(std::uint32_t code) {
  if (code == 0) return "OK";
  const auto* row = std::ranges::find(kPolicyErrors, code, &PolicyError::code);
  return StrCat('[', ErrorCodeHex(code), "] ",
                row != std::end(kPolicyErrors) ? row->description : "(unknown status code)");
}

CertificateReport NamesOf(const platform::Certificate& certificate) {
  return {.subject = Str(certificate.Subject().substr(0, kLongestName)),
          .issuer = Str(certificate.Issuer().substr(0, kLongestName))};
}

Str ChainToPem(const platform::CertChain& chain) {
  Str text;
  for (const platform::Certificate& certificate : chain.Certificates()) {
    StrAppend(text, text.empty() ? "" : "\r\n", CertificateToPem(certificate));
  }
  return text;
}

}  // namespace

std::optional<CertificateReport> ParseServerCertificateMessage(ByteView records) {
  const ByteView der = FindServerCertificate(records);
  if (der.empty()) return std::nullopt;
  const auto certificate = platform::Certificate::Decode(der);
  if (!certificate) return std::nullopt;

  CertificateReport report = NamesOf(certificate);
  report.text = Base64Encode(der, Base64Lines::kWrapped);
  report.status = "Parsed";
  return report;
}

std::uint32_t VerifyServerChain(const platform::Certificate& certificate,
                                std::string_view server_name, const TlsSettings& settings,
                                CertificateReport& report) {
  report = NamesOf(certificate);
  report.text = CertificateToPem(certificate);

  const auto chain = platform::CertChain::Build(certificate);
  if (!chain) {
    report.status = StrCat("can't get certificate chain", LastErrorParen());
    return kTlsChainMissing;
  }
  if (settings.include_cert_chain) report.text = ChainToPem(chain);

  WideStr name;
  if (StrToWide(name, server_name, kAnsiCodePage) != kOk) {
    report.status = "Server name does not match server certificate.";
    return kTlsInvalidServerName;
  }
  const auto flags = static_cast<std::uint32_t>(settings.security_flags);
  const std::optional<std::uint32_t> verdict = chain.VerifySslPolicy(
      {.server_name = (flags & kLeaveNameUnchecked) != 0 ? nullptr : name.c_str(), .flags = flags});
  if (!verdict) {
    report.status = StrCat("Can't verify certificate chain", LastErrorParen());
    return kCertChainFailed;
  }
  report.status = PolicyStatusText(*verdict);
  return *verdict;
}

}  // namespace corvane
