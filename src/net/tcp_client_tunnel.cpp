// The time between the connection to a proxy and the opening of its tunnel.

#include "net/tcp_client.h"

namespace corvane {

void TcpClient::StartTunnel() {
  state_ = State::kTunneling;
  AsReceivePath([this] { ReportLinkStep("Firewall connection complete.", kOk); });
  if (!IsTunneling() || abandoned()) return;
  tunnel_->Start();
  SettleTunnel();
}

void TcpClient::FeedTunnel() {
  NoteActivity();
  received_.Take(tunnel_->OnDataIn(received_.Buffered()));
  SettleTunnel();
}

void TcpClient::FlushTunnel() {
  tunnel_->Flush();
  SettleTunnel();
}

void TcpClient::SettleTunnel() {
  if (tunnel_->state() == ProxyTunnel::State::kInProgress) return;
  const std::unique_ptr<ProxyTunnel> ended = std::move(tunnel_);
  if (ended->state() == ProxyTunnel::State::kFailed) return FailTunnel(ended->failure());
  state_ = State::kConnected;
  OnRemoteConnected(kOk);
}

void TcpClient::FailTunnel(const TunnelFailure& failure) {
  IgnoreError(AsyncSelect(0));
  CloseAfter([&] {
    ReportError(kFirewallFailed, failure.report);
    error().Set(failure.text);
    OnRemoteConnected(kFirewallFailed);
    ReportEnd(kOk);
  });
}

}  // namespace corvane
