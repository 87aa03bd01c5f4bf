#pragma once

#include <cstddef>

#include "core/bytes.h"
#include "core/error_text.h"
#include "core/str.h"
#include "net/tls/session_context.h"
#include "platform/tls_channel.h"

namespace corvane {

// The way out for a session's records. Each one that is made is sent, once and in order: what the
// socket does not take waits here, ahead of all that follows. It raises no event.
class TlsRecordWriter {
 public:
  explicit TlsRecordWriter(TlsSessionContext& shared) : shared_(shared) {}

  // Learns what a handshake has settled, which Send depends on.
  [[nodiscard]] bool QueryStreamSizes();

  // Encrypts and sends until the socket is full, which gives kSocketWouldBlock. `accepted` counts
  // the plaintext that is in records by then, sent or waiting, and must not be offered again.
  [[nodiscard]] int Send(ByteView plaintext, std::size_t& accepted, ErrorText& error);

  // Sends records that the package has made. A socket that has failed reports that by itself.
  void SendRecordBytes(ByteView records);

  // One send call for what waits; kSocketWouldBlock if something still does.
  [[nodiscard]] int Flush();
  bool has_pending_output() const { return !pending_.empty(); }

 private:
  [[nodiscard]] int Encrypt(ByteView plaintext, ErrorText& error);

  TlsSessionContext& shared_;
  platform::TlsStreamSizes sizes_;
  Str pending_;
};

}  // namespace corvane
