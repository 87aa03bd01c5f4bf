// The layout of the three messages of NTLM (MS-NLMP, section 2.2).

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/byte_buf.h"
#include "core/bytes.h"
#include "core/str.h"

namespace corvane {

inline constexpr std::string_view kNtlmSignature("NTLMSSP\0", 8);
inline constexpr std::size_t kNtlmChallengeSize = 8;
inline constexpr std::size_t kNtlmVersionSize = 8;

enum class NtlmMessageType : std::uint32_t { kNegotiate = 1, kChallenge = 2, kAuthenticate = 3 };

inline constexpr std::uint32_t NTLMSSP_NEGOTIATE_UNICODE = 0x1;
inline constexpr std::uint32_t NTLMSSP_NEGOTIATE_OEM = 0x2;
inline constexpr std::uint32_t NTLMSSP_REQUEST_TARGET = 0x4;
inline constexpr std::uint32_t NTLMSSP_NEGOTIATE_NTLM = 0x200;
inline constexpr std::uint32_t NTLMSSP_NEGOTIATE_NT_ONLY = 0x400;
inline constexpr std::uint32_t NTLMSSP_NEGOTIATE_OEM_DOMAIN_SUPPLIED = 0x1000;
inline constexpr std::uint32_t NTLMSSP_NEGOTIATE_OEM_WORKSTATION_SUPPLIED = 0x2000;
inline constexpr std::uint32_t NTLMSSP_NEGOTIATE_LOCAL_CALL = 0x4000;
inline constexpr std::uint32_t NTLMSSP_NEGOTIATE_ALWAYS_SIGN = 0x8000;
inline constexpr std::uint32_t NTLMSSP_NEGOTIATE_EXTENDED_SESSIONSECURITY = 0x80000;
inline constexpr std::uint32_t NTLMSSP_NEGOTIATE_TARGET_INFO = 0x800000;
inline constexpr std::uint32_t NTLMSSP_NEGOTIATE_VERSION = 0x2000000;
inline constexpr std::uint32_t NTLMSSP_NEGOTIATE_128 = 0x20000000;
inline constexpr std::uint32_t NTLMSSP_NEGOTIATE_56 = 0x80000000;

// Where in its message a field of variable length lies.
struct NtlmSecurityBuffer {
  std::size_t length = 0;
  std::size_t max_length = 0;
  std::size_t offset = 0;

  // Nothing when it reaches outside the message. An empty field lies anywhere.
  std::optional<ByteView> In(ByteView message) const;
};

NtlmSecurityBuffer NtlmReadSecurityBuffer(ByteReader& reader);

// One item of a server's target information.
struct NtlmAvPair {
  std::uint16_t id = 0;
  ByteView value;
};

// The pairs before the one that ends the list. A value that is too long is cut at the end.
std::vector<NtlmAvPair> NtlmReadAvPairs(ByteView target_info);

// A CHALLENGE message, as views into it. What lies beyond its end reads as zero or empty.
struct NtlmChallenge {
  explicit NtlmChallenge(ByteView message);

  std::string_view signature;  // With its NUL.
  NtlmMessageType type;
  NtlmSecurityBuffer target_name;
  std::uint32_t flags;
  ByteView server_challenge;
  ByteView reserved;
  NtlmSecurityBuffer target_info;
  ByteView version;
};

// Both fail with kBufferOverflow for a field of more than 65535 bytes. The first has its names in
// the OEM character set and adds the flags that announce them; the second has them in UTF-16.
[[nodiscard]] int NtlmWriteNegotiate(ByteBuf& message, std::uint32_t flags, ByteView domain,
                                     ByteView workstation);

struct NtlmAuthenticateFields {
  Str domain;
  Str user;
  Str workstation;
  Str lm_response;
  Str nt_response;
};

[[nodiscard]] int NtlmWriteAuthenticate(ByteBuf& message, std::uint32_t flags,
                                        const NtlmAuthenticateFields& fields);

}  // namespace corvane
