#pragma once

#include <cstddef>
#include <string_view>

#include "net/auth/auth_token_provider.h"
#include "net/proxy/http_reply_parser.h"
#include "net/proxy/proxy_tunnel.h"

namespace corvane {

// HTTP's CONNECT (RFC 9110, section 9.3.6): one request, and a second if the proxy answers that
// with a challenge. A scheme of authentication supplies the headers, and the words for a refusal.
class HttpTunnel : public ProxyTunnel {
 public:
  using ProxyTunnel::ProxyTunnel;

  void Start() final;

 protected:
  virtual void SendFirstRequest() = 0;
  // Fails the tunnel unless the reply's status is one to go on with. `rest` has come behind it.
  virtual void CheckStatus(ByteView rest) = 0;
  // Sends the second request. A scheme that accepts nothing but success is never asked to.
  virtual void AnswerChallenge() {}

  const HttpReplyParser& reply() const { return reply_; }
  // As "host:22".
  Str Authority() const;
  // Each header begins with its line break.
  void SendConnect(const MaskedText& headers);
  // CheckStatus for a scheme that expects one challenge.
  void CheckChallengeStatus(std::string_view scheme, std::string_view report);

 private:
  std::size_t Read(ByteView bytes) final;
  void OnReplyComplete();

  HttpReplyParser reply_;
  bool challenged_ = false;
};

// Without authentication, or with Basic (RFC 7617) when a user or a password is set.
class HttpBasicTunnel final : public HttpTunnel {
 public:
  using HttpTunnel::HttpTunnel;

 private:
  void SendFirstRequest() override;
  void CheckStatus(ByteView rest) override;
};

// With the tokens of a package, "NTLM" or "Negotiate" (RFC 4559).
class HttpTokenTunnel final : public HttpTunnel {
 public:
  HttpTokenTunnel(TunnelLink& link, TunnelOrder order, std::string_view package,
                  const ProxyAuthSettings& settings);

 private:
  void SendFirstRequest() override;
  void CheckStatus(ByteView rest) override;
  void AnswerChallenge() override;
  void SendToken();

  SmallStr package_;
  AuthTokenProvider tokens_;
  Str challenge_;
};

// With Digest (RFC 2617).
class HttpDigestTunnel final : public HttpTunnel {
 public:
  using HttpTunnel::HttpTunnel;

 private:
  void SendFirstRequest() override;
  void CheckStatus(ByteView rest) override;
  void AnswerChallenge() override;
  MaskedText CommonHeaders() const;
};

}  // namespace corvane
