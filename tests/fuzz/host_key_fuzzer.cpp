// The input is what a server proves itself with, as three SSH strings: the algorithm's name, the
// host key or certificate, and the signature blob.

#include "core/errors.h"
#include "core/wire_buffer.h"
#include "fuzz/fuzzer.h"
#include "ssh/host_key/host_key_trust.h"
#include "ssh/host_key/server_host_key.h"

namespace corvane::test {
namespace {

constexpr std::string_view kExchangeHash = "the exchange hash";  // What the seeds have signed.
constexpr std::string_view kHost = "files.example";
constexpr VerifyOptions kOptions[] = {{}, {.raw_signature = true}, {.platform_dsa = true}};

void CheckServer(ByteView input) {
  WireReader reader(input);
  const std::string_view algorithm = WireBufReadStringRef(reader);
  const ByteView blob = WireBufReadStringRef(reader);
  const ByteView signature = WireBufReadStringRef(reader);

  // A fuzzer cannot sign a certificate, so principals are tried without one.
  HostCertificate{.type = HostCertificate::kForHost, .principals = Str(blob.text())}.IsFor(kHost);

  ServerHostKey key;
  ErrorText error;
  // A failure may leave its text to the component, which then shows the code's own.
  if (ReadServerHostKey(algorithm, blob, key, error) != kOk) return;
  Require(!HostKeyTrust().Accepts(key, kHost), "no key is trusted by itself");

  for (const VerifyOptions& options : kOptions) {
    const int code =
        VerifyHostSignature(algorithm, key.key_blob, kExchangeHash, signature, options, error);
    Require(code == kOk ? !key.key_blob.empty() : code == kHostKeyUnverified,
            "a signature is verified by a key, or is refused");
  }
}

}  // namespace
}  // namespace corvane::test

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::test::CheckServer({data, size});
  return 0;
}
