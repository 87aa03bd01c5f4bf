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
  const auto report = [&] {
    ReportError(kFirewallFailed, failure.report);
    error().Set(failure.text);
    OnRemoteConnected(kFirewallFailed);
  };
  // The connection to the proxy is up, and what it says from now on is data; whoever connected
  // closes it, and hears of its end then.
  if (failure.by_status) {
    state_ = State::kConnected;
    return report();
  }
  IgnoreError(AsyncSelect(0));
  CloseAfter([&] {
    report();
    ReportEnd(kOk);
  });
}

}  // namespace corvane
