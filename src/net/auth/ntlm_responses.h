// The hashes and responses of NTLM (MS-NLMP, sections 3.3 and 6). Challenges have 8 bytes, hashes
// and keys 16.

#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/bytes.h"
#include "core/str.h"
#include "net/auth/ntlm_message.h"

namespace corvane {

Str NtlmNtOwf(std::u16string_view password);
Str NtlmLmOwf(std::string_view password);

// The response of NTLMv1, from either hash.
Str NtlmDesl(ByteView hash, ByteView challenge);

// The NT response of NTLMv1 with extended session security.
Str NtlmSessionResponse(ByteView nt_hash, ByteView server_challenge, ByteView client_challenge);

// The key of both responses of NTLMv2.
Str NtlmV2ResponseKey(ByteView nt_hash, std::u16string_view user, std::u16string_view domain);
// The time is in milliseconds since 1601.
Str NtlmV2ClientBlob(std::span<const NtlmAvPair> pairs, ByteView client_challenge,
                     std::int64_t time);
// With the client's challenge in place of the blob, this is the LM response.
Str NtlmV2Response(ByteView key, ByteView blob, ByteView server_challenge);

// What ties a response to the TLS server with this certificate (RFC 5929), which is PEM or DER.
Str NtlmChannelBindingHash(ByteView certificate);

}  // namespace corvane
