#include "support/hostile/hostile_server.h"

#include <algorithm>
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
    link_.SendPacket(bytes);
  }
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
      Say(Wire(SSH_MSG_CHANNEL_OPEN_CONFIRMATION, client_channel_, kServerChannel, conduct_.window,
               conduct_.max_packet));
      break;
    case SSH_MSG_CHANNEL_REQUEST:
      return OnChannelRequest(fields);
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
  for (const std::string& message : std::exchange(held_, {})) link_.SendPacket(message);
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
  sftp_input_ += data;
  window_used_ += data.size();
  if (window_used_ < conduct_.window / 2) return;
  Say(Wire(SSH_MSG_CHANNEL_WINDOW_ADJUST, client_channel_, std::exchange(window_used_, 0)));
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
