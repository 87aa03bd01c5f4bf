// Lets a native test play the TLS package. Without one, the library counts as missing.

#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tls_channel.h"

namespace corvane::test {

// Answers every call of the thread while it exists. Its records are framed as real ones are, and
// hide nothing: data is followed by one byte that counts the records that were encrypted before.
// To decrypt an alert ends the session, and to decrypt a handshake record begins a renegotiation.
struct ScriptedTlsPackage {
  enum class Record : char { kAlert = 21, kHandshake = 22, kData = 23 };

  static constexpr platform::TlsStreamSizes kSizes{.header = 5, .max_message = 8, .trailer = 3};
  static constexpr auto kBadRecord = static_cast<platform::SecurityStatus>(0x80090330);

  static std::string Frame(Record type, std::string_view content) {
    const char header[] = {static_cast<char>(type), 3, 3, static_cast<char>(content.size() >> 8),
                           static_cast<char>(content.size())};
    return std::string(header, sizeof(header)).append(content);
  }

  ScriptedTlsPackage();
  ScriptedTlsPackage(const ScriptedTlsPackage&) = delete;
  ScriptedTlsPackage& operator=(const ScriptedTlsPackage&) = delete;
  ~ScriptedTlsPackage();

  platform::SecurityStatus acquire_status = platform::kSecurityOk;
  platform::SecurityStatus first_status = platform::kSecurityContinueNeeded;
  // For the later calls of a handshake, each of which takes one record; after these, success.
  std::deque<platform::SecurityStatus> steps;
  platform::SecurityStatus sizes_status = platform::kSecurityOk;
  platform::SecurityStatus encrypt_status = platform::kSecurityOk;
  std::string server_certificate;  // DER; with none, the query fails.
  // Data is decrypted, and yet all of the input is said to be left for later.
  bool decrypt_uses_nothing = false;

  int acquisitions = 0;
  bool has_client_certificate = false;
  std::vector<std::uint32_t> algorithms;
  std::string target;
  std::uint8_t records_encrypted = 0;
};

}  // namespace corvane::test
