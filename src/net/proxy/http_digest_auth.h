#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/bytes.h"
#include "core/error_text.h"
#include "core/str.h"
#include "net/proxy/masked_text.h"

namespace corvane {

// Answers challenges of HTTP's Digest scheme (RFC 2617) for one user.
class HttpDigestAuth {
 public:
  using ClientNonce = std::array<std::uint8_t, 4>;
  enum class AlgorithmField { kOmitted, kIncluded };

  HttpDigestAuth(std::string_view user, std::string_view password)
      : user_(user), password_(password) {}

  // Replaces the challenge by the text that follows "Digest ". The nonce has to be random.
  void ParseChallenge(std::string_view text, const ClientNonce& cnonce);
  void SetRequest(std::string_view method, std::string_view uri, ByteView body);

  // Appends the value of the next request's header; nothing without a nonce or a user. For a
  // quality of protection that it does not know it fails with kFirewallFailed and error_text().
  [[nodiscard]] int BuildHeader(MaskedText& out, AlgorithmField algorithm);

  const Str& error_text() const { return error_.text(); }

 private:
  struct Challenge {
    SmallStr realm;
    SmallStr qop;
    SmallStr algorithm = "md5";
    SmallStr nonce;
    SmallStr opaque;
    SmallStr cnonce;
    std::uint32_t nonce_count = 0;
  };

  void SetParameter(std::string_view name, std::string_view value);
  Str HashOfA1() const;
  Str ComputeResponse() const;

  SmallStr user_;
  SmallStr password_;
  Challenge challenge_;
  SmallStr method_;
  Str uri_;
  Str body_;
  ErrorText error_;
};

}  // namespace corvane
