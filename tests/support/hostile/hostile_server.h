#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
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
// wants no reply with SSH_MSG_IGNORE, which gives mischief a cue while the client is idle, and a
// close of the channel with its own. It complains of channel data beyond the window or the
// maximum packet that the client has been given, and takes the data all the same.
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
  // An SSH message that does not wait for the end of a key exchange.
  void Blurt(std::string_view message);
  // Does nothing while one is running.
  void BeginKeyExchange();
  ServerLink& link() { return link_; }
  const SftpServer& sftp() const { return sftp_; }

  // Those made since the last call.
  std::vector<std::string> TakeComplaints() { return std::exchange(complaints_, {}); }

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
  void NoteGrant(std::string_view message);
  void CheckWithinGrant(std::size_t size);
  void AnswerSftpRequests();

  const Conduct conduct_;
  ServerLink link_{conduct_};

  ServerKeyExchange kex_;
  bool has_version_ = false;
  bool exchanging_keys_ = false;  // From our SSH_MSG_KEXINIT to the client's SSH_MSG_NEWKEYS.
  bool holding_ = false;          // From the same to our own.
  std::vector<std::string> held_;

  std::uint32_t client_channel_ = 0;
  std::uint32_t client_max_packet_ = 0;
  std::uint64_t window_left_ = 0;  // What the client may still send.
  std::uint32_t max_packet_ = 0;   // As the client has been told it.
  std::uint32_t window_used_ = 0;  // Since the last window adjust.
  std::string sftp_input_;
  SftpServer sftp_;
  std::vector<std::string> complaints_;
};

}  // namespace corvane::test
