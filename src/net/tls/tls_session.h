#pragma once

#include <cstddef>
#include <utility>

#include "core/bytes.h"
#include "core/error_text.h"
#include "core/str.h"
#include "net/tls/handshake.h"
#include "net/tls/record_writer.h"
#include "net/tls/session_context.h"

namespace corvane {

// TLS on one connection, from before the handshake to its end.
//
// The host may end the session from any event that it raises. Whoever calls it therefore holds a
// share of it, and End only cuts it off from the level: calls that are running finish unheard.
class TlsSession {
 public:
  enum class State { kConnecting, kEstablished, kEnded };

  explicit TlsSession(TlsSessionContext shared) : shared_(std::move(shared)) {}
  TlsSession(const TlsSession&) = delete;
  TlsSession& operator=(const TlsSession&) = delete;

  State state() const { return state_; }
  bool established() const { return state_ == State::kEstablished; }
  // Also for a renegotiation, during which the session stays established.
  bool negotiating() const { return state_ != State::kEnded && handshake_.running(); }
  const platform::SecurityContext& context() const { return shared_.security_context; }
  const Str& alpn() const { return handshake_.alpn(); }

  // Neither of these two may be called while one of them runs.
  void StartHandshake();
  // Takes the server's bytes, however they are cut.
  void OnWireData(ByteView bytes);

  // As TlsRecordWriter::Send; without bytes it only flushes, in any state. It takes nothing during
  // a renegotiation, and fails with kSocketNotConnected before the handshake is complete and once
  // either side has ended the session.
  [[nodiscard]] int Send(ByteView bytes, std::size_t& accepted, ErrorText& error);
  [[nodiscard]] int Flush();

  // Tells the server, once, that no more records will come.
  void Shutdown();
  // These two let the connection go on in clear, and are for an established session that is not
  // negotiating. The graceful way tells the server, and decrypts until that has done the same.
  void StopGracefully();
  void Stop();

  void End() noexcept;

 private:
  // What becomes of the bytes of one direction.
  enum class Mode { kSecure, kClosed, kClear };

  // Each of these moves `input` on, and returns whether there is more to do without new bytes.
  bool Advance(MutableBytes& input);
  bool ContinueHandshake(MutableBytes& input);
  bool DecryptRecord(MutableBytes& input);
  bool FailDecryption(platform::SecurityStatus status);

  void OnClosedByServer();
  void RefuseRenegotiation();
  void SendControlRecord(const platform::TlsLeg& leg);
  void Deliver(ByteView plaintext);
  void FinishIfStopped();

  TlsSessionContext shared_;
  TlsRecordWriter writer_{shared_};
  TlsHandshake handshake_{shared_, writer_};

  State state_ = State::kConnecting;
  Mode send_mode_ = Mode::kSecure;
  Mode receive_mode_ = Mode::kSecure;
  Str received_;  // What the server has sent and the package has not used yet.
};

}  // namespace corvane
