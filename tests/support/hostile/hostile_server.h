#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/byte_peer.h"
#include "support/hostile/conduct.h"
#include "support/hostile/server_key_exchange.h"
#include "support/hostile/server_link.h"
#include "support/hostile/sftp_server.h"

namespace corvane::test {

// One connection of an SSH and SFTP server that shows each message to its conduct's mischief before
// it sends it, and then goes on as if it had sent the honest one.
//
// It lets anybody in, by key, password or keyboard-interactive. It answers a channel request that
// wants no reply with SSH_MSG_IGNORE, which gives mischief a cue while the client is idle.
class HostileServer final : public BytePeer {
 public:
  // The server asks for a new password in place of this one.
  static constexpr std::string_view kExpiredPassword = "expired";

  // The files must outlive it.
  HostileServer(MemoryFiles& files, Conduct conduct);

  std::size_t room() const override { return link_.room(); }
  void Receive(std::string_view bytes) override;
  std::string_view NextPiece() override { return link_.NextPiece(); }
  void NoteSent(std::size_t count) override { link_.NoteSent(count); }
  bool hung_up() const override { return link_.hung_up(); }

  // For mischief, which does not get to see what it sends itself. During a key exchange, messages
  // of the layers above wait for its end.
  void Send(Layer layer, std::string_view bytes);
  void SendChannelData(std::string_view data);
  // Does nothing while one is running.
  void BeginKeyExchange();
  ServerLink& link() { return link_; }
  const SftpServer& sftp() const { return sftp_; }

 private:
  // Returns what was sent in the end.
  std::string Say(Utterance utterance);
  std::string Say(std::string message);

  void ReadVersion(MutableBytes& input);
  void OnMessage(const std::string& message);
  void OnClientValue(FieldReader& fields);
  void OnAuthRequest(FieldReader& fields);
  void LetIn();
  void OnChannelRequest(FieldReader& fields);
  void OnChannelData(FieldReader& fields);
  void AnswerSftpRequests();

  const Conduct conduct_;
  ServerLink link_{conduct_};

  ServerKeyExchange kex_;
  bool has_version_ = false;
  bool exchanging_keys_ = false;  // From our SSH_MSG_KEXINIT to the client's SSH_MSG_NEWKEYS.
  bool holding_ = false;          // From the same to our own.
  std::vector<std::string> held_;

  std::uint32_t client_channel_ = 0;
  std::uint32_t window_used_ = 0;
  std::string sftp_input_;
  SftpServer sftp_;
};

}  // namespace corvane::test
