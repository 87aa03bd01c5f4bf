#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "core/bytes.h"
#include "core/error_text.h"
#include "core/str.h"
#include "core/wire_buffer.h"
#include "ssh/kex/diffie_hellman.h"
#include "ssh/kex/negotiation.h"
#include "ssh/messages.h"
#include "ssh/packet/packet_stream.h"
#include "ssh/status_queue.h"
#include "ssh/transport_settings.h"

namespace corvane {

// What a key exchange has to ask of others. See SshTransport's hooks of the same purpose.
struct HostKeyChecks {
  std::function<int(std::string_view algorithm, ByteView blob, Str& key)> accept;
  std::function<int(std::string_view algorithm, ByteView key, ByteView hash, ByteView signature)>
      verify;
};

// The key exchanges of one connection (RFC 4253 sections 7 to 9, RFC 4419). It is fed the server's
// messages, answers them into the packet stream, and installs the keys there. After a failure the
// connection cannot go on.
class KeyExchange {
 public:
  // The four must outlive it.
  KeyExchange(const TransportSettings& settings, PacketStream& packets, StatusQueue& status,
              ErrorText& error)
      : settings_(settings), packets_(packets), status_(status), error_(error) {}

  // The identification lines, without their ends. Both are needed before the first exchange.
  void SetClientVersion(std::string_view line) { client_version_ = line; }
  void SetServerVersion(std::string_view line) { server_version_ = line; }

  // Begins the first exchange, or another when the last is complete.
  [[nodiscard]] int SendKexInit();

  // Takes a message for which IsKexMessage holds.
  [[nodiscard]] int DispatchKexMessage(ByteView message, const HostKeyChecks& checks);

  bool complete() const { return state_ == SshKexState::kComplete; }
  std::int64_t completed_count() const { return completed_count_; }
  ByteView session_id() const { return session_id_; }

 private:
  enum class SshKexState {
    kAwaitingKexInit,
    kAwaitingGroup,
    kAwaitingReply,
    kAwaitingNewKeys,
    kComplete
  };

  bool IsGroupExchange() const;

  [[nodiscard]] int ProcessKexInit(ByteView message);
  [[nodiscard]] int SendGexRequest();
  [[nodiscard]] int ProcessGexGroup(WireReader fields);
  [[nodiscard]] int SendClientValue(SshMessageNumber number);
  [[nodiscard]] int ProcessKexReply(WireReader fields, const HostKeyChecks& checks);
  [[nodiscard]] int CheckHostKey(ByteView blob, const HostKeyChecks& checks);
  [[nodiscard]] int CheckStillInForce(ByteView blob);
  Str ComputeExchangeHash(const BigInt& f, const BigInt& k) const;
  void DeriveSessionKeys(const BigInt& k, ByteView exchange_hash);
  [[nodiscard]] int SendNewKeys();
  [[nodiscard]] int ActivateIncomingKeys();
  [[nodiscard]] int ProcessNewKeys();

  const TransportSettings& settings_;
  PacketStream& packets_;
  StatusQueue& status_;
  ErrorText& error_;

  SshKexState state_ = SshKexState::kAwaitingKexInit;
  std::int64_t completed_count_ = 0;
  Str client_version_;
  Str server_version_;
  Str host_key_blob_;  // As the server sent it in the first exchange.
  Str host_key_;       // The key in it that signs.
  Str session_id_;

  // Of the running exchange.
  WireBuffer client_kex_init_;
  WireBuffer server_kex_init_;
  WireBuffer group_sizes_;  // The fields of our SSH_MSG_KEX_DH_GEX_REQUEST.
  NegotiatedAlgorithms chosen_;
  DiffieHellman dh_;
  bool new_keys_sent_ = false;
};

}  // namespace corvane
