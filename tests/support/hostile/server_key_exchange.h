#pragma once

#include <string>
#include <string_view>

#include "ssh/kex/negotiation.h"

namespace corvane::test {

// The blob of the one host key, which is of type ssh-rsa.
std::string HostileHostKey();

// The server's side of a connection's key exchanges.
class ServerKeyExchange {
 public:
  static std::string HonestKexInit();

  // False when the two sides have no algorithms in common.
  bool Choose(std::string_view client_kex_init);
  // These return the answer to the client's message.
  std::string OfferGroup(std::string_view request_fields);
  std::string Reply(std::string_view client_value);

  // Once there has been a reply.
  const PacketKeys& client_keys() const { return chosen_.outgoing; }
  const PacketKeys& server_keys() const { return chosen_.incoming; }

  // As they were sent, so that the signature holds whatever mischief has made of them.
  std::string client_version;
  std::string server_version;
  std::string server_kex_init;

 private:
  std::string client_kex_init_;
  std::string group_fields_;
  NegotiatedAlgorithms chosen_;  // As the client sees them.
  Str session_id_;
};

}  // namespace corvane::test
