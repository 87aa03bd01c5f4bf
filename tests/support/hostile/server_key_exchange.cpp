#include "support/hostile/server_key_exchange.h"

#include "core/hex.h"
#include "crypto/hash/hash_ctx.h"
#include "ssh/kex/diffie_hellman.h"
#include "ssh/kex/key_derivation.h"
#include "ssh/messages.h"
#include "support/hostile/wire.h"

namespace corvane::test {
namespace {

// An RSA key of 512 bits and a tiny Diffie-Hellman exponent: tests log on thousands of times.
constexpr std::string_view kModulus =
    "F3C6EF07180EB29CC50561E4FA0159EB95284284039DD88ADB32B6724CD2DE1D"
    "F3F3A34B6BA558157D42EB8DE3B8CBCCD8E72E6CAE09AEA5DF55433D215D64EF";
constexpr std::string_view kPrivateExponent =
    "62C00F4BDC5EF7D3B1AC007FF5165F0AA39D6F7472D29A49858A018643C097E0"
    "D7E389CE9CE5BC5A50A95EF9CCBE412865789C4A227E058B999A5A68943C3621";
constexpr int kPublicExponent = 65537;
constexpr int kDhExponent = 4099;

// RFC 8017 section 9.2.
constexpr std::string_view kSha1DigestInfo = "3021300906052B0E03021A05000414";

BigInt Power(const BigInt& base, const BigInt& exponent, const BigInt& modulus) {
  BigInt power;
  IgnoreError(BigIntModExp(base, exponent, modulus, power));
  return power;
}

std::string Sign(ByteView data) {
  const Str modulus = FromHex(kModulus);
  const Str digest = StrCat('\0', FromHex(kSha1DigestInfo), Sha1Digest(data));
  const Str padded = StrCat('\1', std::string(modulus.size() - 2 - digest.size(), '\xFF'), digest);
  Str signature;
  Power(BigInt::FromBytes(padded), BigInt::FromBytes(FromHex(kPrivateExponent)),
        BigInt::FromBytes(modulus))
      .WriteBytes(signature.Extend(modulus.size()));
  return Wire("ssh-rsa", signature);
}

void Derive(const KeyDerivation& derivation, PacketKeys& keys, std::string_view letters) {
  keys.iv = derivation.DeriveKey(letters[0], keys.cipher->iv_size);
  keys.key = derivation.DeriveKey(letters[1], keys.cipher->key_size);
  keys.mac_key = derivation.DeriveKey(letters[2], keys.mac->key_size);
}

}  // namespace

std::string HostileHostKey() {
  return Wire("ssh-rsa", BigInt(kPublicExponent).ToBytes(),
              BigInt::FromBytes(FromHex(kModulus)).ToBytes());
}

std::string ServerKeyExchange::HonestKexInit() {
  WireBuffer message;
  ErrorText error;
  IgnoreError(WriteKexInit(
      {.public_key_algorithms = "ssh-rsa", .compression_algorithms = "none,zlib,zlib@openssh.com"},
      message, error));
  return std::string(message.view());
}

bool ServerKeyExchange::Choose(std::string_view client_kex_init) {
  client_kex_init_ = client_kex_init;
  group_fields_.clear();
  StatusQueue status;
  ErrorText error;
  return Negotiate(client_kex_init_, server_kex_init, chosen_, status, error) == kOk;
}

std::string ServerKeyExchange::OfferGroup(std::string_view request_fields) {
  const DhGroup group = FixedDhGroup(DhGroupKind::kOakley2);
  const std::string numbers = Wire(group.p.ToBytes(), group.g.ToBytes());
  group_fields_ = std::string(request_fields) + numbers;
  return Wire(SSH_MSG_KEX_DH_GEX_GROUP, Raw{numbers});
}

std::string ServerKeyExchange::Reply(std::string_view client_value) {
  const bool exchanged = chosen_.kex->group == DhGroupKind::kExchanged;
  const DhGroup group = FixedDhGroup(exchanged ? DhGroupKind::kOakley2 : chosen_.kex->group);
  const Str f = Power(group.g, kDhExponent, group.p).ToBytes();
  const BigInt k = Power(BigInt::FromBytes(client_value), kDhExponent, group.p);
  const std::string host_key = HostileHostKey();
  const Str hash = Digest(chosen_.kex->hash,
                          Wire(client_version, server_version, client_kex_init_, server_kex_init,
                               host_key, Raw{group_fields_}, client_value, f, k.ToBytes()));
  if (session_id_.empty()) session_id_ = hash;

  const KeyDerivation derivation(chosen_.kex->hash, k, hash, session_id_);
  Derive(derivation, chosen_.outgoing, "ACE");
  Derive(derivation, chosen_.incoming, "BDF");
  return Wire(exchanged ? SSH_MSG_KEX_DH_GEX_REPLY : SSH_MSG_KEXDH_REPLY, host_key, f, Sign(hash));
}

}  // namespace corvane::test
