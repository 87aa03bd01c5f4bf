// The plain path, and the forks at which a connection with TLS leaves it for tls/.

#include "net/tls_client.h"

namespace corvane {

int TlsClient::Config(const ConfigItem& item, Str& answer) {
  const Setting settings[] = {
      BoolSetting("ParseSSLServerCert", tls_settings().parse_server_cert),
      TextSetting("ALPNExtension", tls_settings().alpn_extension),
  };
  if (const Setting* row = FindSetting(settings, item)) return row->Apply(item, answer);
  return TcpClient::Config(item, answer);
}

int TlsClient::SetConnected(bool connect) {
  if (connect) return tls_enabled_ ? ConnectSecurely() : ConnectSocket();
  if (tls_session_) return DisconnectSecurely();
  Disconnect();
  return kOk;
}

void TlsClient::CloseSocket() noexcept {
  DropSession();
  if (!tls_start_) tls_enabled_ = true;
  TcpClient::CloseSocket();
}

void TlsClient::OnRemoteConnected(int code) {
  if (tls_session_) return OnSecureSocketConnected(code);
  ReportConnectStep(code);
  ReportConnected(code);
}

void TlsClient::OnRemoteDisconnected(int code) {
  if (tls_session_) return OnSecureSocketDisconnected(code);
  ReportDisconnectStep(code);
  ReportDisconnected(code);
}

void TlsClient::OnRemoteData(MutableBytes bytes, bool line_complete) {
  DataIn(bytes, line_complete);
}

void TlsClient::ReportReadyToSend() {
  if (FlushRecords() == kOk) AnnounceReadyToSend();
}

void TlsClient::AnnounceReadyToSend() {
  if (announcing_ready_ || !IsConnected() || IsNegotiating()) return;
  const ScopedValue announcing(announcing_ready_, true);
  FireReadyToSend();
}

void TlsClient::ReportLinkStep(std::string_view step, int code) {
  const Str description = DescribeCode(code);
  // The report that follows needs the text too, and any call of the host's would clear it.
  KeepingErrorText([&] { events().OnLinkStep(step, code, description); });
}

void TlsClient::ReportConnectStep(int code) {
  ReportLinkStep(
      code == kOk ? "Remote host connection complete." : "Remote host connection failed.", code);
}

void TlsClient::ReportDisconnectStep(int code) {
  ReportLinkStep("Remote host disconnected.", code);
  // The host may want to open the file when it hears that the link is down.
  recording().RecordClose();
}

void TlsClient::ReportConnected(int code) { events().OnLinkUp(code, DescribeCode(code)); }

void TlsClient::ReportDisconnected(int code) { events().OnLinkDown(code, DescribeCode(code)); }

void TlsClient::FireBackgroundError(int code, std::string_view text) {
  events().OnBackgroundError(code, text, "", "");
}

// Also gives a failure that has no text yet its default one.
Str TlsClient::DescribeCode(int code) {
  if (code == kOk) return "OK";
  if (error().empty()) error().Set(SocketErrorText(code));
  return error_text();
}

}  // namespace corvane
