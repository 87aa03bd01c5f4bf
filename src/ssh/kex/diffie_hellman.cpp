/*
 * Does the client's half of Diffie-Hellman and moves its numbers to and from messages. Start
 * checks the group, draws x_ and computes e_ as g^x mod p; ComputeSharedSecret then raises the
 * server's value to the same x_ and drops it, so each secret needs a Start of its own.
 */
#include "ssh/kex/diffie_hellman.h"

#include <string_view>
#include <utility>

#include "core/errors.h"
#include "core/hex.h"
#include "ssh/fill_random.h"
#include "ssh/transport_settings.h"

namespace corvane {
namespace {

// RFC 2409 section 6.2.
constexpr std::string_view kOakley2Prime =
    "FFFFFFFFFFFFFFFFC90FDAA22168C234C4C6628B80DC1CD129024E088A67CC74"
    "020BBEA63B139B22514A08798E3404DDEF9519B3CD3A431B302B0A6DF25F1437"
    "4FE1356D6D51C245E485B576625E7EC6F44C42E9A637ED6B0BFF5CB6F406B7ED"
    "EE386BFB5A899FA5AE9F24117C4B1FE649286651ECE65381FFFFFFFFFFFFFFFF";

// RFC 3526 section 3.
constexpr std::string_view kOakley14Prime =
    "FFFFFFFFFFFFFFFFC90FDAA22168C234C4C6628B80DC1CD129024E088A67CC74"
    "020BBEA63B139B22514A08798E3404DDEF9519B3CD3A431B302B0A6DF25F1437"
    "4FE1356D6D51C245E485B576625E7EC6F44C42E9A637ED6B0BFF5CB6F406B7ED"
    "EE386BFB5A899FA5AE9F24117C4B1FE649286651ECE45B3DC2007CB8A163BF05"
    "98DA48361C55D39A69163FA8FD24CF5F83655D23DCA3AD961C62F356208552BB"
    "9ED529077096966D670C354E4ABC9804F1746C08CA18217C32905E462E36CE3B"
    "E39E772C180E86039B2783A2EC07A28FB5C55DF06F4C52C9DE2BCBF695581718"
    "3995497CEA956AE515D2261898FA051015728E5A8AACAA68FFFFFFFFFFFFFFFF";

constexpr int kOakleyGenerator = 2;

}  // namespace

DhGroup FixedDhGroup(DhGroupKind kind) {
  const std::string_view prime = kind == DhGroupKind::kOakley2 ? kOakley2Prime : kOakley14Prime;
  return {.p = BigInt::FromBytes(FromHex(prime)), .g = kOakleyGenerator};
}

int DiffieHellman::Start(DhGroup group, ErrorText& error) {
  // Stored before the checks because IsProperElement compares with group_.p.
  group_ = std::move(group);
  const int bits = group_.p.BitLength();
  // The size is tested before any power is computed, which also bounds the work that a server's
  // group can cause.
  if (bits < kMinDhGroupBits || bits > kMaxDhGroupBits) {
    return error.Fail(kProtocolViolation, "The server's Diffie-Hellman prime has ", bits,
                      " bits, not ", kMinDhGroupBits, " to ", kMaxDhGroupBits, ".");
  }
  // A prime of this size is odd. A generator of 1 would make every public value 1, and p - 1 would
  // give just 1 or p - 1.
  if (!group_.p.IsOdd() || !IsProperElement(group_.g)) {
    return error.Fail(kProtocolViolation, "The server's Diffie-Hellman group is invalid.");
  }
  Str random;
  // A 2048-bit p takes 256 random bytes. The division rounds down, so 2047 bits would take 255.
  RETURN_IF_ERROR(FillRandom(random.Extend(bits / 8), error));
  x_ = BigInt::FromBytes(random);
  return BigIntModExp(group_.g, x_, group_.p, e_);
}

int DiffieHellman::ComputeSharedSecret(const BigInt& f, BigInt& k, ErrorText& error) {
  if (!IsProperElement(f)) {
    return error.Fail(kProtocolViolation, "The server's Diffie-Hellman value is out of range.");
  }
  // x_ is emptied before the power is computed, so it is gone even if that fails.
  return BigIntModExp(f, std::exchange(x_, {}), group_.p, k);
}

// The powers of 0, 1 and p - 1 are no secret.
bool DiffieHellman::IsProperElement(const BigInt& value) const {
  // For p = 23, the values 2 to 21 pass.
  return value > 1 && value < group_.p - 1;
}

void SshPacketWriteMpint(WireBuffer& message, const BigInt& number) {
  // An mpint whose top bit is set needs a zero byte in front, which has to come from ToBytes, as
  // nothing is added here.
  WireBufWriteString(message, number.ToBytes());
}

int SshReadMpint(WireReader& fields, BigInt& number) {
  ByteView magnitude;
  if (WireBufReadString(fields, magnitude) != kOk) return kMalformedMessage;
  // A field with the single byte 0x80 counts as 128, where a strict mpint would be -128.
  number = BigInt::FromBytes(magnitude);
  return kOk;
}

}  // namespace corvane
