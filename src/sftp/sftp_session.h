#pragma once

#include <cstdint>
#include <string_view>

#include "core/bytes.h"
#include "core/error_text.h"
#include "core/str_list.h"
#include "core/wire_buffer.h"
#include "sftp/first_failure.h"
#include "sftp/reply_table.h"
#include "sftp/sftp_link.h"
#include "sftp/sftp_reply.h"
#include "sftp/sftp_settings.h"
#include "ssh/packet/packet_log.h"

namespace corvane {

// Carries requests and replies over a link, for one action at a time.
//
// A send or a wait that fails breaks the session off for the rest of the action: nothing more is
// sent, and every wait repeats that failure. So posting needs no check, and a server that has gone
// silent costs one timeout however much is left to clean up.
class SftpSession {
 public:
  SftpSession(SftpLink& link, const SftpSettings& settings, ErrorText& error)
      : link_(link), settings_(settings), error_(error) {}

  SftpLink& link() const { return link_; }
  const SftpSettings& settings() const { return settings_; }
  ErrorText& error() const { return error_; }
  std::int32_t version() const { return version_; }
  bool broken() const { return breakdown_ || !link_.IsChannelUp(); }

  // Fails with kInterrupted once the host has aborted the action.
  [[nodiscard]] int CheckNotInterrupted();

  // Forgets the connection. What a running action holds stays valid.
  void Clear() noexcept;
  // Agrees on a version. `newline` is replaced if the server names its line end.
  [[nodiscard]] int Negotiate(SmallStr& newline);
  // Makes a session that was broken off usable again, and closes the handles that were left open.
  // It does not wait for the server, but may change the error text.
  void EndAction();

  [[nodiscard]] int OnChannelData(ByteView data);

  // Numbers the request and queues it for the next Flush or Wait.
  [[nodiscard]] ReplyTicket Post(WireBuffer& request);
  [[nodiscard]] ReplyTicket Post(WireBuffer&& request) { return Post(request); }
  void Flush();
  // One wait step. `closed_text` is the text for a connection that is down.
  [[nodiscard]] int Wait(std::string_view closed_text = kClosedWhileWaiting);
  // Checks the reply of a ticket that is answered. The view lasts as long as the ticket.
  [[nodiscard]] int Take(const ReplyTicket& ticket, const ExpectedReply& expected,
                         SftpReply& reply);
  [[nodiscard]] int WaitForResponse(const ReplyTicket& ticket, const ExpectedReply& expected,
                                    SftpReply& reply);

  // A whole exchange. The view lasts until the next of these, or the end of the action.
  [[nodiscard]] int SendRequest(WireBuffer request, const ExpectedReply& expected,
                                SftpReply& reply);
  [[nodiscard]] int SendRequest(WireBuffer request, const ExpectedReply& expected);
  // The same for any request, given from its type byte on, and any reply with its id.
  [[nodiscard]] int SendRawPacket(ByteView request, ByteView& reply);

  // Closes a handle whose closing cannot lose anything, and leaves the error text as it is.
  void CloseRemoteHandle(std::string_view handle);
  // Leaves that to EndAction.
  void CloseLater(std::string_view handle) { handles_left_open_.emplace_back(handle); }

 private:
  static constexpr std::string_view kClosedWhileWaiting =
      "Encountered error while waiting for packet: server disconnected.";

  [[nodiscard]] ReplyTicket Post(WireBuffer& request, const AwaitedReply& awaited);
  [[nodiscard]] int Await(const ReplyTicket& ticket);
  [[nodiscard]] int Open(const ReplyTicket& ticket, SftpReply& reply);
  void NoteSendResult(int code);
  void LogPacket(ByteView packet, PacketDirection direction);

  SftpLink& link_;
  const SftpSettings& settings_;
  ErrorText& error_;

  std::int32_t version_ = 0;
  std::uint32_t last_id_ = 0;
  ReplyTable replies_;
  ReplyTicket last_exchange_;
  FirstFailure breakdown_;
  StrList handles_left_open_;
};

}  // namespace corvane
