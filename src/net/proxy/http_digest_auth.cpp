#include "net/proxy/http_digest_auth.h"

#include <algorithm>
#include <utility>

#include "core/errors.h"
#include "core/hex.h"
#include "core/text.h"
#include "crypto/hash/hash_ctx.h"

namespace corvane {
namespace {

constexpr std::size_t kNonceCountDigits = 8;

template <typename... Pieces>
Str Md5Hex(const Pieces&... pieces) {
  return ToHex(Md5Digest(StrCat(pieces...)));
}

std::string_view TakeValue(std::string_view& text) {
  if (!text.starts_with('"')) return TakeUntil(text, ",");
  text.remove_prefix(1);
  const std::string_view value = TakeUntil(text, "\"");
  if (text.starts_with(',')) text.remove_prefix(1);
  return value;
}

std::string_view ChooseQop(std::string_view offered) {
  if (offered.starts_with("auth,")) return "auth";
  for (const std::string_view known : {"auth-int", "auth"}) {
    if (offered.find(known) != std::string_view::npos) return known;
  }
  return offered;
}

// For what the client puts between quotes. The proxy's own values go back as they came.
Str Escaped(std::string_view text) {
  Str escaped;
  for (const char c : text) StrAppend(escaped, c == '"' || c == '\\' ? "\\" : "", c);
  return escaped;
}

}  // namespace

void HttpDigestAuth::ParseChallenge(std::string_view text, const ClientNonce& cnonce) {
  challenge_ = {};
  while (!text.empty()) {
    const std::string_view name = StrTrim(TakeUntil(text, "="));
    SetParameter(name, TakeValue(text));
  }
  challenge_.qop = ChooseQop(challenge_.qop);
  if (!challenge_.qop.empty()) challenge_.cnonce = ToHex(cnonce).view();
}

void HttpDigestAuth::SetParameter(std::string_view name, std::string_view value) {
  static constexpr std::pair<std::string_view, SmallStr Challenge::*> kParameters[] = {
      {"REALM", &Challenge::realm},         {"QOP", &Challenge::qop},
      {"ALGORITHM", &Challenge::algorithm}, {"NONCE", &Challenge::nonce},
      {"OPAQUE", &Challenge::opaque},
  };
  for (const auto& [known, member] : kParameters) {
    if (EqualsIgnoringCase(name, known)) challenge_.*member = value;
  }
}

void HttpDigestAuth::SetRequest(std::string_view method, std::string_view uri, ByteView body) {
  method_ = method;
  uri_ = uri;
  body_.AssignBytes(body);
}

int HttpDigestAuth::BuildHeader(MaskedText& out, AlgorithmField algorithm) {
  if (challenge_.nonce.empty() || user_.empty()) return kOk;
  const std::string_view qop = challenge_.qop;
  if (!qop.empty() && qop != "auth" && qop != "auth-int") {
    return error_.Fail(kFirewallFailed, "Digest authentication error: unknown qop value.");
  }
  out.Append("Digest username=\"", Escaped(user_), "\", realm=\"", challenge_.realm, "\", nonce=\"",
             challenge_.nonce, "\", uri=\"", Escaped(uri_), '"');
  if (algorithm == AlgorithmField::kIncluded) {
    out.Append(", algorithm=\"", challenge_.algorithm, '"');
  }
  if (!qop.empty()) {
    ++challenge_.nonce_count;
    out.Append(", qop=\"", qop, "\", nc=", Hex(challenge_.nonce_count, kNonceCountDigits),
               ", cnonce=\"", challenge_.cnonce, '"');
  }
  out.Append(", response=\"");
  out.AppendSecret(ComputeResponse());
  out.Append('"');
  if (!challenge_.opaque.empty()) out.Append(", opaque=\"", challenge_.opaque, '"');
  return kOk;
}

Str HttpDigestAuth::HashOfA1() const {
  Str hash = Md5Hex(user_, ':', challenge_.realm, ':', password_);
  if (EqualsIgnoringCase(challenge_.algorithm, "MD5")) return hash;
  if (!EqualsIgnoringCase(challenge_.algorithm, "MD5-sess")) return Md5Hex("");
  return Md5Hex(hash, ':', challenge_.nonce, ':', challenge_.cnonce);
}

Str HttpDigestAuth::ComputeResponse() const {
  Str a2 = StrCat(method_, ':', uri_);
  if (challenge_.qop == "auth-int") StrAppend(a2, ':', Md5Hex(body_));
  if (challenge_.qop.empty()) return Md5Hex(HashOfA1(), ':', challenge_.nonce, ':', Md5Hex(a2));
  return Md5Hex(HashOfA1(), ':', challenge_.nonce, ':',
                Hex(challenge_.nonce_count, kNonceCountDigits), ':', challenge_.cnonce, ':',
                challenge_.qop, ':', Md5Hex(a2));
}

}  // namespace corvane
