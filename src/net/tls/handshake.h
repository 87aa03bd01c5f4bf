#pragma once

#include <string_view>

#include "core/bytes.h"
#include "core/error_text.h"
#include "core/str.h"
#include "net/tls/messages.h"
#include "net/tls/record_writer.h"
#include "net/tls/session_context.h"
#include "platform/tls_channel.h"

namespace corvane {

// A session's handshakes: the first one, and each renegotiation. None is complete before the
// server's certificate has been accepted.
//
// A failure gives kTlsHandshakeFailed or kOutOfMemory, with error_text(), and the session is of no
// further use.
class TlsHandshake {
 public:
  TlsHandshake(TlsSessionContext& shared, TlsRecordWriter& writer)
      : shared_(shared), writer_(writer) {}

  // Makes the context and sends the ClientHello.
  [[nodiscard]] int Start();
  // Begins again, because the server has asked for that.
  void Renegotiate();

  // Works through the server's bytes until they are used up or the handshake is complete. `input`
  // is then what is left of them.
  [[nodiscard]] int Continue(MutableBytes& input);

  bool running() const { return running_; }
  const Str& error_text() const { return error_.text(); }
  // The application protocols that the server has chosen, joined with ",".
  const Str& alpn() const { return alpn_; }

 private:
  // Leaves in `status` what the package has said.
  [[nodiscard]] int HandshakeStep(MutableBytes& input, platform::SecurityStatus& status);
  void NoteServerHello(const ServerHello& hello);
  [[nodiscard]] int ShowParsedCertificate(const CertificateReport& certificate);
  [[nodiscard]] int Complete();
  bool AcceptsServerCertificate();

  [[nodiscard]] int RejectCertificate();
  [[nodiscard]] int FailWithReport(int code, std::string_view text);
  void Tell(std::string_view text) { shared_.link->FireTlsStatusText(text); }

  TlsSessionContext& shared_;
  TlsRecordWriter& writer_;
  bool running_ = false;
  bool certificate_shown_ = false;
  Str alpn_;
  ErrorText error_;
};

}  // namespace corvane
