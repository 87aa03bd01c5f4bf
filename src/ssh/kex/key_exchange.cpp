/*
 * Drives the key exchange as a state machine: a message that it acts on must fit state_, and the
 * handler sends the answer and moves the state on. The two KEXINIT messages lead to a negotiation,
 * then to a fixed group or one requested from the server, then to the reply with the host key, and
 * last to NEWKEYS. chosen_, dh_ and the stored KEXINIT messages carry one exchange from step to
 * step, while the host key and session_id_ of the first exchange last as long as the connection.
 */
#include "ssh/kex/key_exchange.h"

#include <cstddef>
#include <utility>

#include "core/errors.h"
#include "crypto/hash/hash_ctx.h"
#include "ssh/host_key/server_host_key.h"
#include "ssh/kex/key_derivation.h"

namespace corvane {
namespace {

// Some old servers key hmac-sha1 with this many bytes.
constexpr std::size_t kBugCompatibleMacKeySize = 16;

std::size_t SshMacKeyLength(const SshMacAlgorithm& mac, const TransportSettings& settings) {
  const bool shortened = settings.use_bug_compatible_hmac && mac.name == "hmac-sha1";
  return shortened ? kBugCompatibleMacKeySize : mac.key_size;
}

}  // namespace

int KeyExchange::SendKexInit() {
  status_.Add("Preparing algorithm negotiation.");
  RETURN_IF_ERROR(WriteKexInit(settings_, client_kex_init_, error_));
  state_ = SshKexState::kAwaitingKexInit;
  // Cleared for each exchange, or ProcessNewKeys would take the last exchange's NEWKEYS for this
  // one's and never send ours.
  new_keys_sent_ = false;
  // Holds other packets back until ProcessNewKeys releases them, since RFC 4253 allows no service
  // data between KEXINIT and NEWKEYS.
  packets_.Hold();
  status_.Add("Sending local enabled algorithm list.");
  return packets_.SendKex(client_kex_init_);
}

int KeyExchange::DispatchKexMessage(ByteView message, const HostKeyChecks& checks) {
  const int number = WireBufPeekFirstByte(message);
  if (number == SSH_MSG_KEXINIT) return ProcessKexInit(message);
  if (number == SSH_MSG_NEWKEYS) return ProcessNewKeys();
  if (complete() || number < SSH_MSG_KEXDH_INIT) return kOk;
  // A server may send its first exchange packet on a guess, and a wrong one must be skipped.
  // Clearing the flag at once limits this to a single message, so the real answer after it is
  // handled.
  if (std::exchange(chosen_.wrong_guess, false)) return kOk;

  const WireReader fields = SshMessageFields(message);
  // The group message of RFC 4419 and the plain reply of RFC 4253 share the number 31, so the
  // negotiated method has to decide what a message is.
  if (IsGroupExchange() && number == SSH_MSG_KEX_DH_GEX_GROUP) return ProcessGexGroup(fields);
  if (number != (IsGroupExchange() ? SSH_MSG_KEX_DH_GEX_REPLY : SSH_MSG_KEXDH_REPLY)) return kOk;
  return ProcessKexReply(fields, checks);
}

bool KeyExchange::IsGroupExchange() const {
  // The null test covers messages that arrive before a method has been chosen.
  return chosen_.kex != nullptr && chosen_.kex->group == DhGroupKind::kExchanged;
}

int KeyExchange::ProcessKexInit(ByteView message) {
  // The server has begun a new exchange, so our own KEXINIT goes out first. That sets the state to
  // kAwaitingKexInit, and the check below then lets the server's message through.
  if (complete()) {
    status_.Add("Server requested renegotiation of SSH session keys. Beginning key exchange.");
    RETURN_IF_ERROR(SendKexInit());
  }
  if (state_ != SshKexState::kAwaitingKexInit) {
    return error_.Fail(kProtocolViolation,
                       "Received unexpected message SSH_MSG_KEXINIT during kex exchange.");
  }
  status_.Add("Reading remote enabled algorithm list.");
  // The whole message is kept, because ComputeExchangeHash needs its exact bytes later.
  server_kex_init_.AssignBytes(message);
  RETURN_IF_ERROR(Negotiate(client_kex_init_, server_kex_init_, chosen_, status_, error_));
  status_.Add("Algorithm negotiation complete.");
  if (IsGroupExchange()) return SendGexRequest();

  RETURN_IF_ERROR(dh_.Start(FixedDhGroup(chosen_.kex->group), error_));
  status_.Add("Sending Diffie-Hellman key exchange initialization request.");
  return SendClientValue(SSH_MSG_KEXDH_INIT);
}

int KeyExchange::SendGexRequest() {
  status_.Add("Sending Diffie-Hellman Group key exchange initialization request.");
  // The sizes are kept apart from the request because they go into the exchange hash too, and must
  // be the same there as the server received them.
  group_sizes_.Clear();
  WireBufWriteUint32(group_sizes_, kMinDhGroupBits);
  WireBufWriteUint32(group_sizes_, settings_.preferred_dh_group_bits);
  WireBufWriteUint32(group_sizes_, kMaxDhGroupBits);
  WireBuffer request = SshPacketBegin(SSH_MSG_KEX_DH_GEX_REQUEST);
  WireBufWriteBytes(request, group_sizes_);
  state_ = SshKexState::kAwaitingGroup;
  return packets_.SendKex(request);
}

int KeyExchange::ProcessGexGroup(WireReader fields) {
  if (state_ != SshKexState::kAwaitingGroup) {
    return error_.Fail(kProtocolViolation,
                       "Received unexpected message SSH_MSG_KEX_DH_GEX_GROUP from server.");
  }
  DhGroup group;
  if (SshReadMpint(fields, group.p) != kOk || SshReadMpint(fields, group.g) != kOk) {
    return error_.Fail(kMalformedMessage, "Could not set diffie-hellman group.");
  }
  // `group` is moved from here, so the status line below reads the prime from dh_.
  RETURN_IF_ERROR(dh_.Start(std::move(group), error_));
  status_.Add(
      "Sending Diffie-Hellman group exchange init message. "
      "Server selected safe prime with order of ",
      dh_.group().p.BitLength(), " bits.");
  return SendClientValue(SSH_MSG_KEX_DH_GEX_INIT);
}

int KeyExchange::SendClientValue(SshMessageNumber number) {
  WireBuffer message = SshPacketBegin(number);
  SshPacketWriteMpint(message, dh_.client_value());
  state_ = SshKexState::kAwaitingReply;
  return packets_.SendKex(message);
}

int KeyExchange::ProcessKexReply(WireReader fields, const HostKeyChecks& checks) {
  const std::string_view reply =
      IsGroupExchange() ? "SSH_MSG_KEX_DH_GEX_REPLY" : "SSH_MSG_KEXDH_REPLY";
  if (state_ != SshKexState::kAwaitingReply) {
    return error_.Fail(kProtocolViolation, "Received unexpected message ", reply, " from server.");
  }
  const auto unreadable = [&](std::string_view field) {
    return error_.Fail(kMalformedMessage, "Could not read the ", field, " in the server's ", reply,
                       ".");
  };
  status_.Add("Verifying server's Diffie-Hellman key exchange response.");
  const ByteView blob = WireBufReadStringRef(fields);
  // An empty blob must not get further, because CheckHostKey takes an empty host_key_blob_ to mean
  // that no key has been seen yet.
  if (blob.empty()) return unreadable("host key");
  // In the first exchange this also fills host_key_blob_ and host_key_, which the exchange hash
  // and the signature check below use.
  RETURN_IF_ERROR(CheckHostKey(blob, checks));

  BigInt f;
  ByteView signature;
  if (SshReadMpint(fields, f) != kOk) return unreadable("Diffie-Hellman value");
  if (WireBufReadString(fields, signature) != kOk) return unreadable("signature");
  BigInt k;
  RETURN_IF_ERROR(dh_.ComputeSharedSecret(f, k, error_));
  const Str exchange_hash = ComputeExchangeHash(f, k);
  // Nothing is derived from K until the signature over the exchange hash holds, as that is what
  // ties K to the host key.
  RETURN_IF_ERROR(checks.verify(chosen_.host_key, host_key_, exchange_hash, signature));

  status_.Add("Diffie-Hellman key exchange complete. Calculating key sets.");
  // The first exchange hash stays the session id through later exchanges, as RFC 4253 demands. It
  // must be set before DeriveSessionKeys, which hashes it into each key.
  if (session_id_.empty()) session_id_ = exchange_hash;
  DeriveSessionKeys(k, exchange_hash);
  state_ = SshKexState::kAwaitingNewKeys;
  // When put off here, our NEWKEYS is sent by ProcessNewKeys once the server's has come.
  return settings_.send_local_keys_after_remote_keys ? kOk : SendNewKeys();
}

// Asks `accept` just once per connection. Later exchanges must bring the same bytes, and go on
// using the host_key_ that was read the first time.
int KeyExchange::CheckHostKey(ByteView blob, const HostKeyChecks& checks) {
  if (host_key_blob_.empty()) {
    host_key_blob_.AssignBytes(blob);
    return checks.accept(chosen_.host_key, blob, host_key_);
  }
  if (blob != host_key_blob_.bytes()) {
    return error_.Fail(kHostKeyRejected,
                       "Server's host key was different during key renegotiation.");
  }
  RETURN_IF_ERROR(CheckStillInForce(blob));
  status_.Add("Verified server's host key matched original.");
  return kOk;
}

// The blob is the one that was trusted, so its principals, options and CA are as they were. But a
// certificate in it may have expired since, and then it vouches for nothing.
int KeyExchange::CheckStillInForce(ByteView blob) {
  ServerHostKey key;
  // Reading the blob again tests a certificate's dates against the present time. The key that it
  // yields is not used.
  RETURN_IF_ERROR(ReadServerHostKey(chosen_.host_key, blob, key, error_));
  if (key.certificate_fault.empty()) return kOk;
  status_.Add(key.certificate_fault.text());
  return error_.Fail(kHostKeyUnverified, key.certificate_fault.text());
}

// The server signs a hash of the same fields, so their order and encoding must match RFC 4253
// section 8, or RFC 4419 for a group exchange. A single differing byte makes the signature check
// fail.
Str KeyExchange::ComputeExchangeHash(const BigInt& f, const BigInt& k) const {
  WireBuffer hashed;
  WireBufWriteString(hashed, client_version_);
  WireBufWriteString(hashed, server_version_);
  WireBufWriteString(hashed, client_kex_init_);
  WireBufWriteString(hashed, server_kex_init_);
  WireBufWriteString(hashed, host_key_blob_);
  if (IsGroupExchange()) {
    // Goes in as 12 plain bytes, three numbers of 4, without the length that the strings above
    // have.
    WireBufWriteBytes(hashed, group_sizes_);
    SshPacketWriteMpint(hashed, dh_.group().p);
    SshPacketWriteMpint(hashed, dh_.group().g);
  }
  SshPacketWriteMpint(hashed, dh_.client_value());
  SshPacketWriteMpint(hashed, f);
  SshPacketWriteMpint(hashed, k);
  return Digest(chosen_.kex->hash, hashed);
}

// Must run before SendNewKeys and ActivateIncomingKeys, which move the two sets of keys out of
// chosen_.
void KeyExchange::DeriveSessionKeys(const BigInt& k, ByteView exchange_hash) {
  const KeyDerivation derivation(chosen_.kex->hash, k, exchange_hash, session_id_);
  const auto derive = [&](PacketKeys& keys, char iv_letter, char key_letter, char mac_letter) {
    keys.iv = derivation.DeriveKey(iv_letter, keys.cipher->iv_size);
    keys.key = derivation.DeriveKey(key_letter, keys.cipher->key_size);
    keys.mac_key = derivation.DeriveKey(mac_letter, SshMacKeyLength(*keys.mac, settings_));
  };
  // RFC 4253 gives A, C and E to the direction from client to server, and B, D and F to the other.
  derive(chosen_.outgoing, 'A', 'C', 'E');
  derive(chosen_.incoming, 'B', 'D', 'F');
}

int KeyExchange::SendNewKeys() {
  status_.Add("Sending new key packet to server. Setting client keys.");
  // NEWKEYS itself still goes out under the old keys, so the new ones are set after it.
  RETURN_IF_ERROR(packets_.SendKex(SshPacketBegin(SSH_MSG_NEWKEYS)));
  new_keys_sent_ = true;
  return packets_.SetSealingKeys(std::exchange(chosen_.outgoing, {}), error_);
}

int KeyExchange::ActivateIncomingKeys() {
  status_.Add("Received new key packet from server. Setting server keys.");
  return packets_.opener().SetKeys(std::exchange(chosen_.incoming, {}), error_);
}

int KeyExchange::ProcessNewKeys() {
  // This state is reached once the reply has been verified and the keys derived, so an early
  // NEWKEYS cannot install empty ones.
  if (state_ != SshKexState::kAwaitingNewKeys) {
    return error_.Fail(kProtocolViolation, "Received unexpected message SSH_MSG_NEWKEYS.");
  }
  RETURN_IF_ERROR(ActivateIncomingKeys());
  if (!new_keys_sent_) RETURN_IF_ERROR(SendNewKeys());
  status_.Add("Key exchange complete.");
  state_ = SshKexState::kComplete;
  ++completed_count_;
  // Comes last, so that the held packets leave under the new keys and after the exchange counts as
  // complete.
  return packets_.Release();
}

}  // namespace corvane
