// What the methods of user authentication (RFC 4252) work with.

#pragma once

#include <string_view>

#include "core/bytes.h"
#include "core/error_text.h"
#include "core/event_sink.h"
#include "core/str.h"
#include "core/str_cat.h"
#include "core/wire_buffer.h"
#include "keys/cert_handler.h"
#include "ssh/auth/auth_settings.h"
#include "ssh/messages.h"

namespace corvane {

// The way to the server, which has proved who it is, and to the host. Events run inside both sends.
class AuthLink {
 public:
  virtual ~AuthLink() = default;

  [[nodiscard]] virtual int Send(ByteView message) = 0;
  // Waits for a message with one of these numbers, or with none given for any.
  [[nodiscard]] virtual int SendAndWait(ByteView message, MessageNumbers accepted,
                                        WireBuffer& reply) = 0;

  virtual ByteView session_id() const = 0;
  virtual EventSink& events() const = 0;
};

// One authentication. The host may change the settings and the key from any event, so no view into
// them is held across a status text, a prompt or a send.
struct AuthExchange {
  AuthLink& link;
  AuthSettings& settings;
  CertHandler& client_key;
  ErrorText& error;
  Str host;
  std::string_view service;

  WireBuffer reply;  // The server's last message.

  bool ReplyIs(SshMessageNumber number) const { return WireBufPeekFirstByte(reply) == number; }

  // An SSH_MSG_USERAUTH_REQUEST up to the fields of its method.
  WireBuffer BeginRequest(std::string_view method) const {
    WireBuffer request = SshPacketBegin(SSH_MSG_USERAUTH_REQUEST);
    WireBufWriteString(request, settings.user);
    WireBufWriteString(request, service);
    WireBufWriteString(request, method);
    return request;
  }

  // What a signature or a MIC of a request covers, so that it is good for this session only.
  WireBuffer DataToSign(ByteView request) const {
    WireBuffer data;
    WireBufWriteString(data, link.session_id());
    WireBufWriteBytes(data, request);
    return data;
  }

  // Sends a message and waits for success or failure.
  [[nodiscard]] int Ask(ByteView message) {
    return link.SendAndWait(message, {SSH_MSG_USERAUTH_SUCCESS, SSH_MSG_USERAUTH_FAILURE}, reply);
  }

  // The same, or for the message by which the method goes on.
  [[nodiscard]] int Ask(ByteView message, SshMessageNumber next) {
    return link.SendAndWait(message, {SSH_MSG_USERAUTH_SUCCESS, SSH_MSG_USERAUTH_FAILURE, next},
                            reply);
  }

  template <typename... Pieces>
  void Status(const Pieces&... pieces) const {
    link.events().OnStatusText(StrCat(pieces...));
  }
};

}  // namespace corvane
