#pragma once

#include <cstdint>

#include "core/error_text.h"
#include "core/errors.h"
#include "core/str.h"
#include "ssh/kex/key_exchange.h"
#include "ssh/kex/version_reader.h"
#include "ssh/packet/packet_stream.h"
#include "ssh/reply_queue.h"
#include "ssh/ssh_channel.h"
#include "ssh/status_queue.h"
#include "ssh/transport_settings.h"

namespace corvane {

// All that SshTransport knows of one connection. Each logon makes a new one, so nothing is carried
// over. One that has ended never touches the socket again.
struct SshConnection {
  // The two must outlive it.
  SshConnection(const TransportSettings& settings, ErrorText& error)
      : packets(settings, status, error), kex(settings, packets, status, error) {}
  SshConnection(const SshConnection&) = delete;
  SshConnection& operator=(const SshConnection&) = delete;

  bool has_keys() const { return kex.completed_count() > 0; }

  void End() noexcept {
    on_socket = false;
    channels.Clear();
  }

  StatusQueue status;
  VersionReader server_version;
  PacketStream packets;
  KeyExchange kex;
  ReplyQueue replies;
  SshChannelList channels;

  std::int64_t keep_alive_due = 0;  // A tick count.
  std::int64_t unanswered_keep_alives = 0;

  bool on_socket = false;
  bool interrupted = false;  // The host has asked for that, and no wait has failed for it yet.
  int failure = kOk;         // What has ended it, if that was an error.
  Str failure_text;
};

}  // namespace corvane
