/*
 * Decides whether a server's key is acceptable by trying a pinned key or blanket acceptance, then
 * a fingerprint, then a CA line, and stops at the first that fits.
 */
#include "ssh/host_key/host_key_trust.h"

#include "core/errors.h"
#include "core/text.h"
#include "core/wire_buffer.h"
#include "keys/formats/ssh_public_key.h"

namespace corvane {
namespace {

bool Holds(CertHandler& handler, const Str& key_blob) {
  WireBuffer held;
  return handler.WriteSshPublicKeyBlob(held) == kOk && held == key_blob;
}

bool Vouches(std::string_view ca_key, const HostCertificate& certificate, std::string_view host) {
  Str type;
  Str blob;
  return SshPublicKeyTextParse(ca_key, type, blob) == kOk && blob == certificate.ca_key_blob &&
         certificate.IsFor(host);
}

}  // namespace

bool HostKeyTrust::Accepts(const ServerHostKey& key, std::string_view host) {
  if (trusted_key.certificate() ? Holds(trusted_key, key.key_blob) : accept_any) return true;
  // An unset `fingerprint` matches nothing, since the text it is compared with has 47 characters.
  if (EqualsIgnoringCase(fingerprint, SshHostKeyFingerprint(key.key_blob))) return true;
  return key.certificate && Vouches(ca_key, *key.certificate, host);
}

}  // namespace corvane
