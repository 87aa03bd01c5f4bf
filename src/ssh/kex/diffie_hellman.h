// The client's side of Diffie-Hellman (RFC 4253 section 8).

#pragma once

#include "core/error_text.h"
#include "core/wire_buffer.h"
#include "crypto/big_int.h"
#include "ssh/algorithms.h"

namespace corvane {

struct DhGroup {
  BigInt p;
  BigInt g;
};

// Any kind but DhGroupKind::kExchanged.
DhGroup FixedDhGroup(DhGroupKind kind);

class DiffieHellman {
 public:
  // Draws a private exponent as long as p. Fails with kProtocolViolation for a group that is not
  // fit for use.
  [[nodiscard]] int Start(DhGroup group, ErrorText& error);

  const DhGroup& group() const { return group_; }
  const BigInt& client_value() const { return e_; }

  // Computes K from the server's value, and forgets the private exponent. Fails with
  // kProtocolViolation for a value that would make K easy to guess.
  [[nodiscard]] int ComputeSharedSecret(const BigInt& f, BigInt& k, ErrorText& error);

 private:
  bool IsProperElement(const BigInt& value) const;

  DhGroup group_;
  BigInt x_;
  BigInt e_;
};

void SshPacketWriteMpint(WireBuffer& message, const BigInt& number);
// Takes the bytes for an unsigned number. Fails with kMalformedMessage, and leaves the text to the
// caller, which knows what the number is.
[[nodiscard]] int SshReadMpint(WireReader& fields, BigInt& number);

}  // namespace corvane
