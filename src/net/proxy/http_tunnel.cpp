#include "net/proxy/http_tunnel.h"

#include <utility>

#include "core/base64.h"
#include "core/errors.h"
#include "core/text.h"
#include "crypto/random.h"
#include "net/proxy/http_digest_auth.h"

namespace corvane {
namespace {

constexpr std::string_view kAuthorization = "\r\nProxy-Authorization: ";
constexpr std::string_view kKeepAlive = "\r\nProxy-Connection: Keep-Alive";

constexpr std::int32_t kHttpOk = 200;
constexpr std::int32_t kHttpUnauthorized = 401;
constexpr std::int32_t kHttpProxyAuthenticationRequired = 407;

bool HasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

// A proxy may go on offering other schemes beside its answer to this one.
Str FindToken(const StrList& challenges, std::string_view package) {
  Str token;
  for (std::string_view challenge : challenges) {
    const bool own = EqualsIgnoringCase(TakeWord(challenge), package);
    token = challenge;
    if (own && !token.empty()) break;
  }
  return token;
}

}  // namespace

void HttpTunnel::Start() {
  if (HasLineBreak(order().host) || HasLineBreak(order().user)) {
    return Fail("Firewall error. The host name or the user contains a line break.");
  }
  SendFirstRequest();
}

Str HttpTunnel::Authority() const { return StrCat(order().host, ':', order().port); }

void HttpTunnel::SendConnect(const MaskedText& headers) {
  MaskedText request;
  request.Append("CONNECT ", Authority(), " HTTP/1.0");
  request.Append(headers);
  request.Append("\r\n\r\n");
  Send(request);
}

std::size_t HttpTunnel::Read(ByteView bytes) {
  ByteView rest = bytes;
  switch (reply_.Read(rest)) {
    case HttpReplyParser::Progress::kGoingOn:
      break;
    case HttpReplyParser::Progress::kStatusRead:
      CheckStatus(rest);
      break;
    case HttpReplyParser::Progress::kComplete:
      OnReplyComplete();
      break;
    case HttpReplyParser::Progress::kTooLong:
      Fail("Firewall error. The reply is too long.");
      break;
  }
  return bytes.size() - rest.size();
}

void HttpTunnel::OnReplyComplete() {
  if (reply_.is_success()) return Succeed();
  challenged_ = true;
  AnswerChallenge();
  reply_ = {};
}

void HttpTunnel::CheckChallengeStatus(std::string_view scheme, std::string_view report) {
  const auto refuse = [&](std::string_view when, std::string_view expected) {
    Refuse(StrCat("Firewall error ", when, ' ', scheme, " authentication. Expected ", expected,
                  " but got: ", reply_.code(), ' ', reply_.reason()),
           report);
  };
  const std::int32_t code = ParseInt(reply_.code());
  if (challenged_) {
    if (!reply_.is_success()) refuse("after", "a status code beginning with 2");
  } else if (code != kHttpOk && code != kHttpUnauthorized &&
             code != kHttpProxyAuthenticationRequired) {
    refuse("while attempting", "401 or 407");
  }
}

void HttpBasicTunnel::SendFirstRequest() {
  MaskedText headers;
  if (!order().user.empty() || !order().password.empty()) {
    headers.Append(kAuthorization, "Basic ");
    headers.AppendSecret(Base64Encode(StrCat(order().user, ':', order().password)));
  }
  SendConnect(headers);
}

void HttpBasicTunnel::CheckStatus(ByteView rest) {
  if (reply().is_success()) return;
  const std::string_view line = reply().status_line();
  const std::string_view shown = line.substr(0, line.find('\r'));
  Refuse(StrCat("Firewall error. ", shown, shown.ends_with('.') ? "" : "."),
         StrCat(line, "\r\n", rest.text().substr(0, HttpReplyParser::kMaxSize)));
}

HttpTokenTunnel::HttpTokenTunnel(TunnelLink& link, TunnelOrder order, std::string_view package,
                                 const ProxyAuthSettings& settings)
    : HttpTunnel(link, std::move(order)), package_(package), tokens_(settings) {}

void HttpTokenTunnel::SendFirstRequest() {
  if (tokens_.SetCredentials(package_, order().user, order().password) != kOk) {
    return Fail(tokens_.error_text(), "");
  }
  SendToken();
}

void HttpTokenTunnel::CheckStatus(ByteView /*rest*/) { CheckChallengeStatus("NTLM", challenge_); }

void HttpTokenTunnel::AnswerChallenge() {
  challenge_ = FindToken(reply().challenges(), package_);
  SendToken();
}

void HttpTokenTunnel::SendToken() {
  Str token;
  if (tokens_.GetProxyAuthToken(token, order().host, challenge_) != kOk) {
    return Fail(tokens_.error_text(), "");
  }
  MaskedText headers;
  headers.Append(kAuthorization, package_, ' ');
  headers.AppendSecret(token);
  headers.Append(kKeepAlive);
  SendConnect(headers);
}

MaskedText HttpDigestTunnel::CommonHeaders() const {
  MaskedText headers;
  headers.Append("\r\nHost: ", Authority(), "\r\nContent-Length: 0", kKeepAlive,
                 "\r\nPragma: no-cache");
  return headers;
}

void HttpDigestTunnel::SendFirstRequest() { SendConnect(CommonHeaders()); }

void HttpDigestTunnel::CheckStatus(ByteView /*rest*/) {
  CheckChallengeStatus("digest", reply().protocol());
}

void HttpDigestTunnel::AnswerChallenge() {
  HttpDigestAuth::ClientNonce cnonce{};
  if (SystemRandomFill(cnonce) != kOk) return Fail("Digest authentication error: no random bytes.");

  HttpDigestAuth digest(order().user, order().password);
  for (std::string_view challenge : reply().challenges()) {
    if (TakeWord(challenge).starts_with("Digest")) digest.ParseChallenge(challenge, cnonce);
  }
  digest.SetRequest("CONNECT", Authority(), {});

  MaskedText headers = CommonHeaders();
  headers.Append(kAuthorization);
  if (digest.BuildHeader(headers, HttpDigestAuth::AlgorithmField::kOmitted) != kOk) {
    return Fail(digest.error_text());
  }
  SendConnect(headers);
}

}  // namespace corvane
