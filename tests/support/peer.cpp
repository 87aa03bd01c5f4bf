/*
 * Asks the script that runs the tests for a server, with a loopback connection for each request.
 * StartPeer writes one line, the kind and then KEY=VALUE words, Ask exchanges it for the reply,
 * and the words of the reply become the answers of a Peer. Values are percent-encoded on the way
 * out and decoded on the way back, so that spaces and line breaks in them cannot split a word or
 * the line.
 */
#include "support/peer.h"

#include <cstddef>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "support/loopback.h"

namespace corvane::test {
namespace {

std::string PercentEncode(std::string_view text) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string encoded;
  for (char c : text) {
    // A plain char may be negative, which would spoil the comparisons and the two indexes into
    // kDigits.
    const auto byte = static_cast<unsigned char>(c);
    if (byte > ' ' && byte <= '~' && byte != '%') {
      encoded += c;
    } else {
      // A space, 32, gives the digits 2 and 0: "RekeyLimit 64K" is sent as "RekeyLimit%2064K".
      encoded += {'%', kDigits[byte / 16], kDigits[byte % 16]};
    }
  }
  return encoded;
}

std::string PercentDecode(const std::string& encoded) {
  std::string text;
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] == '%') {
      text += static_cast<char>(std::stoi(encoded.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      text += encoded[i];
    }
  }
  return text;
}

// Sends one line to with_peers.py, and returns the line that it answers.
std::string Ask(const std::string& request) {
  const char* port = std::getenv("CORVANE_PEERS");
  if (port == nullptr) {
    throw std::runtime_error("This test needs servers: run it under tests/support/with_peers.py");
  }
  Connection connection = Connection::To(std::stoi(port));
  connection.Send(request + '\n');
  std::string reply;
  // An empty piece ends the reply.
  for (std::string piece; !(piece = connection.Receive()).empty();) reply += piece;
  return reply;
}

}  // namespace

std::string Peer::operator[](std::string_view key) const {
  const auto answer = answers_.find(key);
  if (answer == answers_.end()) throw std::runtime_error("The peer has no " + std::string(key));
  return answer->second;
}

Peer StartPeer(std::string_view kind, const PeerValues& options) {
  std::string request(kind);
  // The map keeps its keys sorted, so equal options give the same line in whatever order a test
  // lists them.
  for (const auto& [key, value] : options) request += ' ' + key + '=' + PercentEncode(value);

  std::istringstream reply(Ask(request));
  std::string status;
  reply >> status;
  PeerValues answers;
  for (std::string word; reply >> word;) {
    // Splits at the first equals sign, since encoding leaves that character alone and a value may
    // contain more of them.
    const std::size_t equals = word.find('=');
    answers[word.substr(0, equals)] = PercentDecode(word.substr(equals + 1));
  }

  if (status != "ok") {
    const std::string reason = status.empty() ? "no answer" : answers["reason"];
    throw std::runtime_error("Cannot start " + request + ": " + reason);
  }
  return Peer(std::move(answers));
}

}  // namespace corvane::test
