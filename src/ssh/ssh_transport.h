#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "core/bytes.h"
#include "core/str.h"
#include "core/str_cat.h"
#include "core/wire_buffer.h"
#include "ssh/crypto_client.h"
#include "ssh/messages.h"
#include "ssh/ssh_channel.h"
#include "ssh/transport_settings.h"

namespace corvane {

struct SshConnection;

// The level that speaks SSH-2 below user authentication: packets, key exchange, and channels.
//
// The receive path handles each message as it arrives, whatever wait or send is running, and never
// waits itself. Only replies are kept, for WaitForMessage. An error there closes the connection,
// and is what every wait and send returns from then on.
//
// The connection may be closed from any event or hook. Running calls keep what they use, and fail.
class SshTransport : public CryptoClient {
 public:
  SshTransport();

  void Init() override;

  // Takes every setting that is kept in TransportSettings, the algorithm lists, ClientSSHVersion
  // and PreferredDHGroupBits among them, and also RecordLength and UpdateTerminalSize.
  [[nodiscard]] int Config(const ConfigItem& item, Str& answer) override;

  // Closes the connection, and gives the SessionSettings their first values.
  virtual void Reset();

  // Begins SSH afresh on a socket that has just connected: exchanges versions and keys.
  [[nodiscard]] virtual int Logon();

  // One wait step for a host that has nothing else to do, and the keep-alive when it is due.
  virtual void ServiceEvents();

  // Makes the next wait step fail. If the connection is closed before that, which may be done at
  // once, the running sends and waits of this level still end with kInterrupted.
  virtual void InterruptOperation();

  // Whether the connection is up, has keys, and is not exchanging new ones.
  bool IsSessionReady() const;

  const TransportSettings& settings() const { return settings_; }
  void set_ssh_host(std::string_view host) { settings_.host = host; }
  void set_server_port(std::int32_t port) { settings_.port = port; }

  // Each keeps the names that it knows. With none it fails and leaves its list as it was.
  [[nodiscard]] int SetKeyExchangeAlgorithms(std::string_view names);
  [[nodiscard]] int SetPublicKeyAlgorithms(std::string_view names);
  [[nodiscard]] int SetEncryptionAlgorithms(std::string_view names);
  [[nodiscard]] int SetMacAlgorithms(std::string_view names);
  [[nodiscard]] int SetCompressionAlgorithms(std::string_view names);

 protected:
  // What DispatchMessage returns for a message that is left to WaitForMessage.
  static constexpr int kNotHandled = -1;

  // Raises OnStatusText with the pieces of StrCat.
  template <typename... Pieces>
  void FireStatusText(const Pieces&... pieces) {
    events().OnStatusText(StrCat(pieces...));
  }

  // Fails with kBusy inside a hook or an event of the receive path: nothing can arrive until that
  // has returned. There every wait fails in this way, and sends do not wait.
  [[nodiscard]] int CheckCanWait();
  [[nodiscard]] int FailBusy() { return Fail(kBusy, "Busy performing current action."); }

  // The hash of the connection's first key exchange. The view ends with the next Logon or Reset.
  ByteView session_id() const;

  // Closes the channels and the socket without a word to the server.
  int CloseConnection();

  // The wait step for the levels above: a flush, and then WaitForEvents. It fails as that does, or
  // with the error that has ended the connection. The step in which the connection merely closes
  // succeeds, so that the caller sees what came before; the next fails with kDisconnected and
  // `closed_text`.
  [[nodiscard]] int PumpEvents(std::string_view closed_text);

  // Waits for the end of a running key exchange, and then until the socket has taken the message.
  [[nodiscard]] int SendPacket(ByteView message);
  // Fails instead of waiting: with kKeyExchangeRunning, or with kSendWouldBlock while the socket
  // has not taken all earlier packets.
  [[nodiscard]] int SendPacketNoWait(ByteView message);
  // Offers the socket all that is queued, and does not wait: the rest follows when there is room.
  [[nodiscard]] int FlushSendBacklog();

  // Takes the next reply that has one of these numbers, or with none given any, and drops those
  // before it. `reply` is the whole message; it may be the buffer that `message` lies in.
  [[nodiscard]] int WaitForMessage(MessageNumbers accepted, WireBuffer& reply);
  [[nodiscard]] int SendAndWait(ByteView message, MessageNumbers accepted, WireBuffer& reply);
  // Drops the replies that nobody has asked for.
  void DrainQueuedMessages();

  // Starts delayed compression, if that was negotiated and is not running yet. The receive path
  // does so by itself at SSH_MSG_USERAUTH_SUCCESS.
  void StartCompression();

  // `channel` is set before the wait, since hooks may run for it before this returns.
  [[nodiscard]] int OpenChannel(std::string_view type, SshChannelPtr& channel);
  // Asks for a "subsystem", a "shell" or the like, and waits for the answer.
  [[nodiscard]] int SendChannelRequest(SshChannelPtr channel, std::string_view type,
                                       std::string_view argument = {});
  enum class TerminalUnit { kCharacters, kPixels };
  [[nodiscard]] int SendWindowChange(SshChannelPtr channel, std::uint32_t width,
                                     std::uint32_t height, TerminalUnit unit);
  [[nodiscard]] int CloseChannel(SshChannel& channel);

  // Seals `head` and `body`, as one run of data, straight into the output buffer. They leave with
  // the next flush or wait step, so several calls can share one send. It waits, and events fire,
  // while keys are being exchanged, the channel's window is used up or the backlog is large; the
  // bytes must stay as they are meanwhile. A failure with half of them queued closes the
  // connection.
  [[nodiscard]] int QueueChannelData(SshChannelPtr channel, ByteView head, ByteView body = {});
  // The same, and a flush.
  [[nodiscard]] int SendChannelData(SshChannelPtr channel, ByteView data);

  // The hooks below must not wait, since they run in the receive path. Their views end when they
  // return, and a code other than kOk ends the connection with that code and the error text.

  // Decides, in a connection's first key exchange, whether to trust the server's host key `blob`.
  // It sets `key` to the public key that has to have signed this exchange and every later one.
  [[nodiscard]] virtual int AcceptHostKey(std::string_view algorithm, ByteView blob, Str& key) = 0;
  [[nodiscard]] virtual int VerifyHostKeySignature(std::string_view algorithm, ByteView key,
                                                   ByteView exchange_hash, ByteView signature) = 0;

  // Gets the messages, number first, that this level has no use for. None comes before the server
  // has proved who it is.
  [[nodiscard]] virtual int DispatchMessage(ByteView /*message*/) { return kNotHandled; }

  virtual void OnChannelOpenRequest(std::string_view /*id*/, std::string_view /*type*/,
                                    ByteView /*data*/, bool& /*accept*/) {}
  virtual void OnChannelOpened(SshChannel& /*channel*/) {}
  virtual void OnChannelClosed(SshChannel& /*channel*/) {}
  virtual void OnChannelReadyToSend(SshChannel& /*channel*/) {}
  [[nodiscard]] virtual int OnChannelData(SshChannel& /*channel*/, ByteView /*data*/) {
    return kOk;
  }
  virtual void OnChannelExtendedData(SshChannel& /*channel*/, std::uint32_t /*type*/,
                                     ByteView /*data*/) {}
  virtual void OnChannelEof(SshChannel& /*channel*/) {}
  // `handled` is the answer that the server gets, if it wants one. Only a request that was handled
  // goes on to OnChannelRequested.
  virtual void OnChannelRequest(SshChannel& /*channel*/, std::string_view /*type*/,
                                ByteView /*message*/, bool& /*handled*/) {}
  virtual void OnChannelRequested(SshChannel& /*channel*/, std::string_view /*type*/,
                                  ByteView /*message*/) {}

  void OnRemoteDisconnected(int code) override;
  // Closes the connection: a packet or a request may be half done.
  void OnOutOfMemory() noexcept override;

 private:
  static constexpr std::string_view kClosedWhileWaiting =
      "Encountered error while waiting for packet: remote end disconnected.";

  // ssh_transport.cpp
  [[nodiscard]] int BeginKeyExchange();
  [[nodiscard]] int WaitForKeyExchange(SshConnection& connection, std::int64_t count);
  [[nodiscard]] int KeepAliveCheck(SshConnection& connection);
  void PostponeKeepAlive(SshConnection& connection) const;
  bool IsUp(const SshConnection& connection) const;
  // Unless the connection is up, fails with the reason why not.
  [[nodiscard]] int CheckUp(const SshConnection& connection, std::string_view closed_text);
  void Drop(SshConnection& connection);
  // Makes a failure, with the present error text, the end of the connection. Returns the code.
  [[nodiscard]] int DropOnError(SshConnection& connection, int code);
  void DeliverStatus(SshConnection& connection);

  // transport_config.cpp
  [[nodiscard]] int FindChannelById(std::string_view id_text, SshChannelPtr& channel);
  [[nodiscard]] int ConfigRecordLength(const ConfigItem& item, Str& answer);
  [[nodiscard]] int UpdateTerminalSize(std::string_view value);

  // transport_send.cpp
  [[nodiscard]] int Enqueue(SshConnection& connection, std::initializer_list<ByteView> message);
  [[nodiscard]] int Flush(SshConnection& connection);
  void ReportReadyToSend() final;
  [[nodiscard]] int WaitUntil(SshConnection& connection, std::string_view closed_text,
                              const std::function<bool()>& done);
  [[nodiscard]] int WaitStep(SshConnection& connection);

  // transport_receive.cpp
  void DataIn(MutableBytes bytes, bool line_complete) final;
  [[nodiscard]] int ReceiveVersion(SshConnection& connection, MutableBytes& bytes);
  [[nodiscard]] int ReceivePacket(SshConnection& connection, MutableBytes& bytes);
  void LogPacketSteps(SshConnection& connection);
  [[nodiscard]] int ProcessKexMessage(SshConnection& connection, ByteView message);
  [[nodiscard]] int ProcessMessage(SshConnection& connection, ByteView message);
  [[nodiscard]] int ProcessDisconnect(SshConnection& connection, WireReader fields);
  [[nodiscard]] int ProcessGlobalRequest(SshConnection& connection, WireReader fields);
  [[nodiscard]] int RekeyIfDue(SshConnection& connection);

  // channel_operations.cpp
  [[nodiscard]] int WaitForRoom(SshConnection& connection, const SshChannelPtr& channel,
                                std::size_t wanted, std::size_t& size);
  [[nodiscard]] int CheckChannelOpen(const SshChannelPtr& channel, std::string_view closed_text);

  // channel_messages.cpp
  [[nodiscard]] int ProcessChannelMessage(SshConnection& connection, ByteView message);
  [[nodiscard]] int ProcessChannelOpen(SshConnection& connection, WireReader fields);
  [[nodiscard]] int ProcessOpenConfirmation(SshConnection& connection, SshChannel& channel,
                                            WireReader fields);
  [[nodiscard]] int ProcessChannelEnd(SshConnection& connection, SshChannel& channel, int number);
  [[nodiscard]] int ProcessWindowAdjust(SshConnection& connection, SshChannel& channel,
                                        WireReader fields);
  [[nodiscard]] int ProcessData(SshConnection& connection, SshChannel& channel, WireReader fields);
  [[nodiscard]] int ProcessExtendedData(SshConnection& connection, SshChannel& channel,
                                        WireReader fields);
  [[nodiscard]] int ReadData(SshConnection& connection, SshChannel& channel, WireReader& fields,
                             ByteView& data);
  [[nodiscard]] int SendWindowAdjust(SshConnection& connection, SshChannel& channel) const;
  [[nodiscard]] int DeliverRecords(SshConnection& connection, SshChannel& channel);
  [[nodiscard]] int ProcessChannelRequest(SshConnection& connection, SshChannel& channel,
                                          WireReader fields);
  void NotifyChannelsReady(SshConnection& connection);
  void NotifyChannelReady(SshConnection& connection, SshChannel& channel);

  TransportSettings settings_;
  // Never null. A call that raises events holds a copy, because Logon and Reset replace it.
  std::shared_ptr<SshConnection> connection_;
  // Whether a zlib header has been checked since Reset, by any connection.
  bool zlib_header_checked_ = false;
};

}  // namespace corvane
