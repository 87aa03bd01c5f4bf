#pragma once

#include <cstddef>
#include <string_view>

#include "core/bytes.h"
#include "net/tls/certificate_check.h"
#include "net/traffic_recording.h"
#include "platform/socket.h"

namespace corvane {

// All that a TLS session needs of its level. Each call does nothing unless it is overridden, so
// this class itself is what a session talks to once it has ended.
class TlsLink {
 public:
  virtual ~TlsLink() = default;

  // These two raise no event.

  // One send call, which the logs do not see; kSocketWouldBlock when not all was taken.
  [[nodiscard]] virtual int SendWireData(ByteView /*bytes*/, std::size_t& sent) {
    sent = 0;
    return platform::kSocketNotConnected;
  }
  virtual void TracePlaintext(TrafficDirection /*direction*/, ByteView /*bytes*/) {}

  // The host may do anything in these.

  virtual void DeliverPlaintext(ByteView /*bytes*/) {}
  virtual void FireTlsStatusText(std::string_view /*text*/) {}
  // `accept` comes with the verdict of the checks, which may be overruled.
  virtual void FireTlsCertCheck(const CertificateReport& /*certificate*/, bool& /*accept*/) {}
  virtual void ReportError(int /*code*/, std::string_view /*text*/) {}

  // A handshake is complete: the first one, or a renegotiation.
  virtual void OnHandshakeComplete() {}
  // After these two the level has to close the connection.
  virtual void OnHandshakeFailed(int /*code*/, std::string_view /*text*/) {}
  virtual void OnDecryptionFailed() {}
  // The session was asked to stop, and has nothing more to do: the connection goes on in clear.
  virtual void OnTlsStopped() {}
};

}  // namespace corvane
