#include "support/hostile/hostile_server.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/text.h"
#include "ssh/messages.h"

namespace corvane::test {
namespace {

constexpr std::uint32_t kServerChannel = 7;
constexpr std::size_t kLargestData = 32000;

}  // namespace

HostileServer::HostileServer(MemoryFiles& files, Conduct conduct)
    : conduct_(std::move(conduct)), sftp_(files, conduct_) {
  kex_.server_version = StrTrimTrailingCrlf(Say({Layer::kGreeting, 0, "SSH-2.0-Hostile\r\n"}));
}

void HostileServer::Receive(std::string_view bytes) {
  Str copy(bytes);
  for (MutableBytes input = copy.mutable_bytes(); !input.empty() && room() > 0;) {
    if (!has_version_) {
      ReadVersion(input);
    } else if (const std::string message = link_.Open(input); !message.empty()) {
      OnMessage(message);
    }
  }
  AnswerSftpRequests();
}

void HostileServer::Send(Layer layer, std::string_view bytes) {
  if (layer == Layer::kGreeting) return link_.SendBytes(bytes);
  if (layer == Layer::kSftp) return SendChannelData(Wire(bytes));
  if (holding_ && WireBufPeekFirstByte(bytes) >= SSH_MSG_USERAUTH_REQUEST) {
    held_.emplace_back(bytes);
  } else {
    Blurt(bytes);
  }
}

void HostileServer::Blurt(std::string_view message) {
  NoteGrant(message);
  link_.SendPacket(message);
}

void HostileServer::SendChannelData(std::string_view data) {
  for (std::size_t at = 0; at < data.size(); at += kLargestData) {
    Send(Layer::kSsh, Wire(SSH_MSG_CHANNEL_DATA, client_channel_, data.substr(at, kLargestData)));
  }
}

void HostileServer::BeginKeyExchange() {
  if (std::exchange(exchanging_keys_, true)) return;
  kex_.server_kex_init = Say(ServerKeyExchange::HonestKexInit());
  holding_ = true;
}

std::string HostileServer::Say(Utterance utterance) {
  if (conduct_.mischief) conduct_.mischief(*this, utterance);
  if (!utterance.bytes.empty()) Send(utterance.layer, utterance.bytes);
  return std::move(utterance.bytes);
}

std::string HostileServer::Say(std::string message) {
  return Say({Layer::kSsh, WireBufPeekFirstByte(message), std::move(message)});
}

void HostileServer::ReadVersion(MutableBytes& input) {
  const char next = static_cast<char>(input.front());
  input = input.subspan(1);
  has_version_ = next == '\n';
  if (has_version_) return BeginKeyExchange();
  if (next != '\r') kex_.client_version += next;
}

void HostileServer::OnMessage(const std::string& message) {
  FieldReader fields(message);
  switch (fields.Byte()) {
    case SSH_MSG_KEXINIT:
      BeginKeyExchange();
      if (!kex_.Choose(message)) link_.RepeatForEver("");
      break;
    case SSH_MSG_KEX_DH_GEX_REQUEST:
      Say(kex_.OfferGroup(fields.rest()));
      break;
    case SSH_MSG_KEXDH_INIT:
    case SSH_MSG_KEX_DH_GEX_INIT:
      return OnClientValue(fields);
    case SSH_MSG_NEWKEYS:
      exchanging_keys_ = false;
      return link_.SetIncomingKeys(kex_.client_keys());
    case SSH_MSG_SERVICE_REQUEST:
      Say(Wire(SSH_MSG_SERVICE_ACCEPT, fields.Text()));
      Say(Wire(SSH_MSG_USERAUTH_BANNER, "Keep out.", "en"));
      break;
    case SSH_MSG_USERAUTH_REQUEST:
      return OnAuthRequest(fields);
    case SSH_MSG_USERAUTH_INFO_RESPONSE:
      return LetIn();
    case SSH_MSG_GLOBAL_REQUEST:
      Say(Wire(SSH_MSG_REQUEST_FAILURE));
      break;
    case SSH_MSG_CHANNEL_OPEN:
      fields.Text();
      client_channel_ = fields.Uint32();
      fields.Uint32();  // Its window.
      client_max_packet_ = fields.Uint32();
      Say(Wire(SSH_MSG_CHANNEL_OPEN_CONFIRMATION, client_channel_, kServerChannel, conduct_.window,
               conduct_.max_packet));
      break;
    case SSH_MSG_CHANNEL_REQUEST:
      return OnChannelRequest(fields);
    case SSH_MSG_CHANNEL_CLOSE:
      Say(Wire(SSH_MSG_CHANNEL_CLOSE, client_channel_));
      break;
    case SSH_MSG_CHANNEL_DATA:
      return OnChannelData(fields);
    default:
      break;
  }
}

void HostileServer::OnClientValue(FieldReader& fields) {
  Say(kex_.Reply(fields.Text()));
  Say(Wire(SSH_MSG_NEWKEYS));
  link_.SetOutgoingKeys(kex_.server_keys());
  holding_ = false;
  for (const std::string& message : std::exchange(held_, {})) Blurt(message);
}

void HostileServer::OnAuthRequest(FieldReader& fields) {
  fields.Text();  // The user.
  fields.Text();  // The service.
  const std::string method = fields.Text();
  const bool second_round = fields.Byte() != 0;
  if (method == "keyboard-interactive") {
    Say(Wire(SSH_MSG_USERAUTH_INFO_REQUEST, "Name", "Instruction", "en", 2, "Password: ", false,
             "Colour: ", true));
  } else if (method != "publickey" && method != "password") {
    Say(Wire(SSH_MSG_USERAUTH_FAILURE, "publickey,password,keyboard-interactive", false));
  } else if (!second_round && method == "publickey") {
    Say(Wire(SSH_MSG_USERAUTH_PK_OK, Raw{fields.rest()}));
  } else if (!second_round && fields.Text() == kExpiredPassword) {
    Say(Wire(SSH_MSG_USERAUTH_PASSWD_CHANGEREQ, "Expired.", "en"));
  } else {
    LetIn();
  }
}

void HostileServer::LetIn() {
  if (Say(Wire(SSH_MSG_USERAUTH_SUCCESS)).starts_with(char{SSH_MSG_USERAUTH_SUCCESS})) {
    link_.NoteAuthenticated();
  }
}

void HostileServer::OnChannelRequest(FieldReader& fields) {
  fields.Uint32();  // The channel.
  fields.Text();    // The type.
  const bool wants_reply = fields.Byte() != 0;
  Say(wants_reply ? Wire(SSH_MSG_CHANNEL_SUCCESS, client_channel_) : Wire(SSH_MSG_IGNORE, ""));
}

void HostileServer::OnChannelData(FieldReader& fields) {
  fields.Uint32();  // The channel.
  const std::string data = fields.Text();
  CheckWithinGrant(data.size());
  sftp_input_ += data;
  window_used_ += data.size();
  if (window_used_ < conduct_.window / 2) return;
  Say(Wire(SSH_MSG_CHANNEL_WINDOW_ADJUST, client_channel_, std::exchange(window_used_, 0)));
}

// From what has gone out, whatever mischief made of it.
void HostileServer::NoteGrant(std::string_view message) {
  FieldReader fields(message);
  const std::uint8_t number = fields.Byte();
  const bool grants =
      number == SSH_MSG_CHANNEL_OPEN_CONFIRMATION || number == SSH_MSG_CHANNEL_WINDOW_ADJUST;
  if (!grants || fields.Uint32() != client_channel_) return;
  if (number == SSH_MSG_CHANNEL_WINDOW_ADJUST) {
    window_left_ += fields.Uint32();
    return;
  }
  fields.Uint32();  // Ours.
  window_left_ = fields.Uint32();
  max_packet_ = fields.Uint32();
}

// The maximum packet limits the data of one message, as RFC 4254 section 5.2 has it.
void HostileServer::CheckWithinGrant(std::size_t size) {
  const std::uint32_t max_packet = max_packet_ != 0 ? max_packet_ : client_max_packet_;
  const std::string data = "Channel data of " + std::to_string(size) + " bytes";
  if (size > max_packet) {
    complaints_.push_back(data + " in one message, above a maximum packet of " +
                          std::to_string(max_packet) + ".");
  }
  if (size > window_left_) {
    complaints_.push_back(data + " beyond a window of " + std::to_string(window_left_) + ".");
  }
  window_left_ -= std::min<std::uint64_t>(size, window_left_);
}

void HostileServer::AnswerSftpRequests() {
  std::vector<Utterance> replies;
  std::string_view rest = sftp_input_;
  for (WireReader stream(rest); !rest.empty(); rest = stream.rest().text()) {
    std::string_view request;
    if (WireBufReadString(stream, request) != kOk) break;
    replies.push_back({Layer::kSftp, WireBufPeekFirstByte(request), sftp_.Answer(request)});
  }
  sftp_input_.erase(0, sftp_input_.size() - rest.size());

  if (conduct_.reverses_replies) std::ranges::reverse(replies);
  for (Utterance& reply : replies) Say(std::move(reply));
}

}  // namespace corvane::test
