/*
 * Turns the server's host key blob into the bare key that signs, and checks the signature of the
 * exchange hash with such a key. ReadServerHostKey chooses how to read the blob by the algorithm's
 * name.
 */
#include "ssh/host_key/server_host_key.h"

#include <cstdint>

#include "core/date_time.h"
#include "core/errors.h"
#include "crypto/hash/hash_ctx.h"
#include "keys/cert_handler.h"
#include "keys/formats/ssh_public_key.h"
#include "ssh/signature_format.h"

namespace corvane {
namespace {

int ReadX509HostKey(ByteView blob, ServerHostKey& out, ErrorText& error) {
  CertHandler handler;
  int code = handler.SetEncoded(blob);
  if (code == kOk) code = handler.WriteSshPublicKeyBlob(out.key_blob);
  if (code != kOk) return error.Fail(code, handler.error_text());
  out.x509_subject = handler.Subject();
  out.x509_issuer = handler.Issuer();
  return kOk;
}

}  // namespace

int ReadServerHostKey(std::string_view algorithm, ByteView blob, ServerHostKey& out,
                      ErrorText& error) {
  out = {};
  if (SshIsX509HostKeyAlgorithm(algorithm)) return ReadX509HostKey(blob, out, error);
  if (algorithm == kRsaCertificateAlgorithm) {
    // A refused certificate still ends in kOk, with the reason in certificate_fault, so a caller
    // has to look there as KeyExchange::CheckStillInForce does.
    out.certificate = ParseRsaHostCertificate(blob, TimeNowUnixSeconds(), out.certificate_fault);
    if (out.certificate) out.key_blob = out.certificate->key_blob;
  } else {
    out.key_blob.AssignBytes(blob);
  }
  return kOk;
}

int VerifyHostSignature(std::string_view algorithm, ByteView key_blob, ByteView exchange_hash,
                        ByteView signature, const VerifyOptions& options, ErrorText& error) {
  constexpr std::string_view kUnverified = "Cannot verify server host key.";
  // The plain RSA key inside a certificate makes the signature, so the blob is expected to name
  // that key's type and not the certificate's algorithm.
  const SignedData claim{
      .key_blob = key_blob,
      .format = algorithm == kRsaCertificateAlgorithm ? kSshRsaKeyType : algorithm,
      .data = exchange_hash,
      .signature = signature};
  ErrorText reason;
  const int code = VerifySignature(claim, options, reason);
  if (code == kOk) return kOk;
  // Just an import failure passes its reason on to the user.
  if (code != kKeyImportFailed) return error.Fail(kHostKeyUnverified, kUnverified);
  return error.Fail(kHostKeyUnverified, kUnverified, ' ', reason.text());
}

Str SshHostKeyFingerprint(ByteView key_blob) {
  const Str digest = Md5Digest(key_blob);
  Str text;
  // MD5 gives 16 bytes, so the text has 32 digits and 15 colons.
  for (const std::uint8_t byte : digest.bytes()) {
    StrAppend(text, text.empty() ? "" : ":", Hex(byte, 2));
  }
  return text;
}

}  // namespace corvane
