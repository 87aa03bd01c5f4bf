#pragma once

#include <functional>
#include <string>
#include <vector>

#include "net/test_client.h"

namespace corvane::test {

// A client that has switched TLS on, with a record of what that reports.
class TlsTestClient : public TestClient {
 public:
  TlsTestClient() {
    IgnoreError(SetTlsEnabled(true));
    SetLineMode(false);
  }

  using TestClient::GetSecurityContext;
  using TestClient::NegotiatedAlpn;
  using TestClient::Send;
  using TestClient::set_tls_start;
  using TestClient::SetConnected;
  using TestClient::SetTlsEnabled;
  using TestClient::StopSSL;
  using TestClient::TlsClientCertificate;
  using TestClient::TrustServerCertificate;

  std::vector<std::string> status;
  std::vector<CertificateReport> certificates;
  bool accepts_anything = false;
  std::function<void()> on_hook = [] {};

 private:
  void FireTlsStatusText(std::string_view text) override {
    status.emplace_back(text);
    on_hook();
  }

  void FireTlsCertCheck(const CertificateReport& certificate, bool& accept) override {
    certificates.push_back(certificate);
    accept = accept || accepts_anything;
    on_hook();
  }

  void FireReadyToSend() override { on_hook(); }
};

}  // namespace corvane::test
