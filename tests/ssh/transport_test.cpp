// The transport level by itself: against scripted bytes, and with `cat` on an OpenSSH server.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/hex.h"
#include "platform/process.h"
#include "ssh/packet/packet_sealer.h"
#include "ssh/reply_queue.h"
#include "ssh/ssh_transport.h"
#include "support/files.h"
#include "support/hostile/hostile_site.h"
#include "support/hostile/mischief.h"
#include "support/hostile/wire.h"
#include "support/loopback.h"
#include "support/peer.h"
#include "support/printers.h"

namespace corvane::test {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

// Trusts every server, and keeps what it hears.
class Transport : public SshTransport, private EventSink {
 public:
  // The timeout makes a test against a silent server fail instead of hanging.
  Transport() {
    platform::SocketStaticInit(nullptr);
    SetEventSink(*this);
    Init();
    SetTimeout(30);
  }

  using SshTransport::CloseChannel;
  using SshTransport::IsConnected;
  using SshTransport::OpenChannel;
  using SshTransport::QueueChannelData;
  using SshTransport::SendChannelData;
  using SshTransport::SendChannelRequest;
  using SshTransport::SendPacketNoWait;

  // "Name=value" sets and a bare "Name" asks or acts. The reply replaces the last one in `answer`.
  int Apply(std::string_view item) { return Config(ConfigItemParse(item), answer); }

  int Connect(int port) {
    RETURN_IF_ERROR(ConnectToHost("127.0.0.1", port));
    return Logon();
  }

  // Connects and authenticates by password.
  int LogOn(int port, std::string_view user, std::string_view password) {
    // Not to be confused with Logon, which Connect calls and which ends with the key exchange. The
    // user is authenticated only here.
    RETURN_IF_ERROR(Connect(port));
    WireBuffer message = SshPacketBegin(SSH_MSG_SERVICE_REQUEST);
    WireBufWriteString(message, "ssh-userauth");
    // The reply lands in the same buffer as the request, so the next message has to be begun anew.
    RETURN_IF_ERROR(SendAndWait(message, {SSH_MSG_SERVICE_ACCEPT}, message));

    message = SshPacketBegin(SSH_MSG_USERAUTH_REQUEST);
    WireBufWriteString(message, user);
    WireBufWriteString(message, "ssh-connection");
    WireBufWriteString(message, "password");
    // False says that this is a login and not a change of password.
    WireBufWriteByte(message, false);
    WireBufWriteString(message, password);
    return SendAndWait(message, {SSH_MSG_USERAUTH_SUCCESS}, message);
  }

  // Logs on, and runs `cat` on `channel`.
  int StartCat() {
    const Peer server = StartPeer("openssh");
    RETURN_IF_ERROR(LogOn(server.port(), server.user(), server.password()));
    RETURN_IF_ERROR(OpenChannel("session", channel));
    // Since `cat` sends back what it gets, the tests can compare what arrives with what they sent.
    return SendChannelRequest(channel, "exec", "cat");
  }

  // Logs on to a server that behaves as `conduct` has it, by the quickest key exchange.
  int LogOnTo(HostileSite& site, Conduct conduct) {
    // Both the conduct and the algorithm must be set before LogOn, because the key exchange runs
    // inside it.
    site.Expect(std::move(conduct));
    RETURN_IF_ERROR(Apply("SSHKeyExchangeAlgorithms=diffie-hellman-group1-sha1"));
    return LogOn(site.port(), "user", "secret");
  }

  // The condition is tested before the first pump, so data that is already here needs no further
  // event. One event may bring more than was waited for.
  int PumpUntil(const std::function<bool()>& done) {
    while (!done()) RETURN_IF_ERROR(PumpEvents("Closed."));
    return kOk;
  }

  Str answer;
  SshChannelPtr channel;
  std::string data;
  // One entry for each delivery, which shows how the stream was cut. `data` joins them all.
  std::vector<std::size_t> data_sizes;
  std::vector<std::string> status;
  std::vector<int> background_errors;
  // Does nothing by default, so it can be called unchecked. Tests replace it to act from inside
  // the receive path.
  std::function<void(std::string_view)> on_status = [](std::string_view) {};
  bool channel_closed = false;

 private:
  int AcceptHostKey(std::string_view, ByteView, Str&) override { return kOk; }
  int VerifyHostKeySignature(std::string_view, ByteView, ByteView, ByteView) override {
    return kOk;
  }
  int OnChannelData(SshChannel&, ByteView bytes) override {
    data += bytes.text();
    data_sizes.push_back(bytes.size());
    return kOk;
  }
  void OnChannelClosed(SshChannel&) override { channel_closed = true; }
  void OnStatusText(std::string_view text) override {
    // Stored before the callback runs, so the line is kept even if the callback throws or resets
    // the transport.
    status.emplace_back(text);
    on_status(text);
  }
  void OnBackgroundError(int code, std::string_view, std::string_view, std::string_view) override {
    background_errors.push_back(code);
  }
};

// The messages, given in hexadecimal, after a version line and as packets in clear.
std::string Greeting(std::initializer_list<std::string_view> messages) {
  Str wire = "SSH-2.0-Scripted\r\n";
  // No keys are set on this sealer, which is why the packets stay in clear.
  PacketSealer sealer;
  ErrorText error;
  for (const std::string_view hex : messages) {
    EXPECT_EQ(sealer.Seal({FromHex(hex)}, wire, error), 0);
  }
  return std::string(wire);
}

// The server says its piece, and then stays silent or hangs up.
enum class Then { kSilence, kHangUp };
int ConnectToScript(Transport& transport, const std::string& script, Then then = Then::kSilence) {
  // Declared before the thread, so that it outlives it. The thread is joined when the function
  // returns.
  Listener listener;
  const std::jthread server([&] {
    Connection connection = listener.Accept();
    connection.ReceiveThrough("\n");
    connection.Send(script);
    if (then == Then::kSilence) {
      connection.WaitForClose();
    } else if (script.starts_with("SSH-")) {
      // After a version line the client goes on to send its key exchange offer. Closing a TCP
      // socket with unread bytes can reset the connection, and the client might then see another
      // error than a plain close.
      connection.Receive();
    }
  });
  const int code = transport.Connect(listener.port());
  // Whatever the script, a failed logon must not leave the connection open. A silent server waits
  // for just that close, and would keep the thread from ending without it.
  EXPECT_FALSE(transport.IsConnected());
  return code;
}

TEST(Transport, ABadStartEndsTheLogonAndTheConnectionWithoutATimeout) {
  constexpr std::string_view kClosed = "Other end disconnected during key negotiation.";
  // Lines before the version are skipped, and 1.99 counts as a good version. Messages 2, 3 and 4
  // may come before the key exchange, but 0x34, which is 52, may not. The disconnect message
  // carries the reason 11 and the text "Bye", and what follows it is not looked at. The word
  // "junk", read as a packet length, is about 1.8 billion.
  const struct {
    std::string script;
    Then then;
    int code;
    std::string_view text;
  } kCases[] = {
      {"Hello\r\nSSH-1.5-Old\r\n", Then::kSilence, kBadServerVersion,
       "Unrecognized remote SSH version string format: SSH-1.5-Old"},
      {"Go away\r\n", Then::kHangUp, kInterrupted, "Interrupted."},
      {"SSH-1.99-Both\n", Then::kHangUp, kDisconnected, kClosed},
      {Greeting({"02", "0300000000", "04", "34"}), Then::kSilence, kProtocolViolation,
       "Received unexpected message 52 before the key exchange was complete."},
      {Greeting({"010000000b00000003427965", "34"}), Then::kSilence, kDisconnected, kClosed},
      {Greeting({}) + "junk in place of a packet", Then::kSilence, kInvalidPacketLength,
       "Invalid SSH packet length."},
  };
  // One transport serves all the cases, so each connection must also start cleanly after the
  // failure before it.
  Transport transport;
  transport.SetTimeout(0);
  for (const auto& c : kCases) {
    EXPECT_EQ(ConnectToScript(transport, c.script, c.then), c.code) << c.text;
    EXPECT_EQ(transport.error_text(), c.text);
  }
  EXPECT_THAT(transport.status, Contains("Disconnected: [11] Bye"));
  // The list gathers the errors of all the cases, yet only the bad packet length is reported in
  // the background. The others show in the returned code alone.
  EXPECT_THAT(transport.background_errors, ElementsAre(kInvalidPacketLength));
}

TEST(Transport, ABadVersionMayBeOverlooked) {
  Transport transport;
  ASSERT_EQ(transport.Apply("FailOnBadSSHVersion=false"), kOk);
  EXPECT_EQ(ConnectToScript(transport, "SSH-1.5-Old\r\n", Then::kHangUp), kDisconnected);
  // The fault is now reported in the background while the logon goes on, and it is the hang-up
  // that ends it.
  EXPECT_THAT(transport.background_errors, ElementsAre(kBadServerVersion));
  EXPECT_THAT(transport.status, Contains("Beginning key exchange"));
}

TEST(Transport, ResetKeepsOnlyTheLastingSettings) {
  Transport transport;
  // Returns the answer by value, so a later question does not change it.
  const auto ask = [&](std::string_view name) {
    EXPECT_EQ(transport.Apply(name), kOk) << name;
    return transport.answer;
  };
  // This is 2^32, one more than 32 bits can hold, and it must come back whole.
  ask("KeyRenegotiationThreshold=0x100000000");
  ask("SSHEncryptionAlgorithms=rot13,AES128-CTR");
  ask("IgnoreInvalidPackets=yes");
  ask("PreferredDHGroupBits=512");
  // Unknown names are dropped from a list, as rot13 was above, but a list with no known name is an
  // error.
  EXPECT_EQ(transport.Apply("SSHMacAlgorithms=a,b"), kNoKnownAlgorithm);
  EXPECT_EQ(transport.error_text(), "No known HMAC algorithms found in algorithm list \"a,b\".");
  EXPECT_EQ(ask("KeyRenegotiationThreshold"), "4294967296");
  EXPECT_EQ(ask("SSHEncryptionAlgorithms"), "AES128-CTR");
  // The 512 set above was raised to 1024.
  EXPECT_EQ(ask("PreferredDHGroupBits"), "1024");
  EXPECT_EQ(transport.Apply("SSHKeyRenegotiate=1"), kRefused);
  EXPECT_EQ(transport.Apply("RecordLength"), kRefused);
  EXPECT_EQ(transport.Apply("RecordLength[7]"), kInvalidChannelId);

  transport.Reset();
  // Back to the default of 2^30 bytes, as is the cipher list. IgnoreInvalidPackets outlasts the
  // reset, and its "yes" reads back as "1".
  EXPECT_EQ(ask("KeyRenegotiationThreshold"), "1073741824");
  EXPECT_THAT(std::string(ask("SSHEncryptionAlgorithms")), StartsWith("aes256-ctr,"));
  EXPECT_EQ(ask("IgnoreInvalidPackets"), "1");
}

TEST(Channels, DataFlowsBothWaysAtOnceThroughSmallWindowsAndRekeys) {
  Transport transport;
  ASSERT_EQ(transport.Apply("MaxWindowSize=50000"), kOk);
  // The body of 5,000,000 bytes passes this limit twice, so with the first key exchange there are
  // at least three.
  ASSERT_EQ(transport.Apply("KeyRenegotiationThreshold=2000000"), kOk);
  ASSERT_EQ(transport.Apply("SSHKeyExchangeAlgorithms=diffie-hellman-group1-sha1"), kOk);
  ASSERT_EQ(transport.StartCat(), kOk);

  const std::string body = RandomBytes(5'000'000);
  // The body is a hundred times the window. The client has to read the echo while it still sends,
  // or both sides would end up waiting for window space.
  ASSERT_EQ(transport.QueueChannelData(transport.channel, "head", body), kOk);
  ASSERT_EQ(transport.PumpUntil([&] { return transport.data.size() >= 4 + body.size(); }), kOk);
  // Compared inside EXPECT_TRUE so that a failure does not print megabytes of random bytes.
  EXPECT_TRUE(transport.data == "head" + body);
  EXPECT_THAT(transport.status, Contains("Key exchange complete.").Times(testing::Ge(3)));
}

TEST(Channels, RecordsAreCutToTheLengthThatIsSet) {
  Transport transport;
  ASSERT_EQ(transport.StartCat(), kOk);
  ASSERT_EQ(transport.Apply("RecordLength[0]=10"), kOk);
  ASSERT_EQ(transport.SendChannelData(transport.channel, std::string(25, 'x')), kOk);
  ASSERT_EQ(transport.PumpUntil([&] { return transport.data.size() >= 20; }), kOk);
  // Of the 25 bytes two full records are delivered, and the last 5 are held back until the record
  // is full or the length is changed.
  EXPECT_THAT(transport.data_sizes, ElementsAre(10, 10));
  // Zero turns the cutting off and hands over the held bytes at once, with no pump in between.
  ASSERT_EQ(transport.Apply("RecordLength[0]=0"), kOk);
  EXPECT_THAT(transport.data_sizes, ElementsAre(10, 10, 5));
}

TEST(Channels, RefusalsAndClosesLeaveTheConnectionUp) {
  Transport transport;
  ASSERT_EQ(transport.StartCat(), kOk);
  SshChannelPtr other;
  EXPECT_EQ(transport.OpenChannel("no-such-type", other), kChannelOpenFailed);
  EXPECT_EQ(transport.SendChannelRequest(transport.channel, "subsystem", "none"),
            kChannelRequestFailed);
  EXPECT_EQ(transport.error_text(), "Channel request failed: could not start \"none subsystem\".");
  EXPECT_EQ(transport.Apply("UpdateTerminalSize=0,80,24,false"), kOk);
  EXPECT_EQ(transport.status.back(), "Succesfully updated terminal size for channel [0].");

  ASSERT_EQ(transport.CloseChannel(*transport.channel), kOk);
  // CloseChannel does not wait for the server's own close, so the events must be pumped until it
  // arrives.
  ASSERT_EQ(transport.PumpUntil([&] { return transport.channel_closed; }), kOk);
  EXPECT_EQ(transport.status.back(), "SSH channel [0] closed.");
  // The code says disconnected, but only the channel is gone, as the next open shows.
  EXPECT_EQ(transport.SendChannelData(transport.channel, "late"), kDisconnected);
  EXPECT_EQ(transport.OpenChannel("session", other), kOk);
  // The running channel has the id 0 and the refused one used up 1. Ids are not given out again.
  EXPECT_EQ(other->id_text(), "2");
}

TEST(Channels, ACloseBeforeTheConfirmationEndsTheChannelButNotTheWait) {
  HostileSite site;
  Transport transport;
  // Addressed to the client's channel 0, and sent by the server just before its confirmation.
  const std::string close = Wire(SSH_MSG_CHANNEL_CLOSE, 0);
  ASSERT_EQ(transport.LogOnTo(site, {At(SSH_MSG_CHANNEL_OPEN_CONFIRMATION, Precede(close))}), kOk);

  // The confirmation that the wait then takes is for a channel that is gone.
  EXPECT_EQ(transport.OpenChannel("session", transport.channel), kUnknownChannel);
  EXPECT_THAT(transport.status, Contains("SSH channel [0] closed."));
  EXPECT_TRUE(transport.channel_closed);
}

TEST(Channels, ARequestAfterOurCloseIsStillAnswered) {
  HostileSite site;
  Transport transport;
  // The `true` asks for a reply, which the client still owes although it has sent its close.
  const std::string request = Wire(SSH_MSG_CHANNEL_REQUEST, 0, "signal", true, "HUP");
  ASSERT_EQ(transport.LogOnTo(site, {At(SSH_MSG_CHANNEL_CLOSE, Precede(request))}), kOk);
  ASSERT_EQ(transport.OpenChannel("session", transport.channel), kOk);
  // Puts the packets into the status texts, where the reply can be seen. It is set after the logon
  // to keep that out of the log.
  ASSERT_EQ(transport.Apply("LogSSHPackets=true"), kOk);

  ASSERT_EQ(transport.CloseChannel(*transport.channel), kOk);
  ASSERT_EQ(transport.PumpUntil([&] { return transport.channel_closed; }), kOk);
  // To the server's channel, 7.
  EXPECT_THAT(transport.status,
              Contains(AllOf(StartsWith("[SSH] Outgoing packet type (100)SSH_MSG_CHANNEL_FAILURE."),
                             HasSubstr("64 00 00 00 07 "))));
}

TEST(Channels, ChunksFitTheWindowAndThePacket) {
  // The result is the least of the data left, the window and the packet size less 48: 32768 - 48 =
  // 32720. A remote maximum of 40 leaves no room, so the client's own is used, 1000 - 48 = 952. If
  // that is also too small, as 10 is, the result is 0. The maximum 0xFFFFFFFF must be read as
  // unsigned.
  const auto size = [](std::int64_t window, std::uint32_t max_packet, std::int32_t own_max) {
    return SshChannelSendSize({.remote = {.window = window, .max_packet = max_packet}}, 100'000,
                              own_max);
  };
  EXPECT_EQ(size(1'000'000, 32768, 1000), 32720);
  EXPECT_EQ(size(500, 32768, 1000), 500);
  EXPECT_EQ(size(1'000'000, 0xFFFFFFFF, 1000), 100'000);
  EXPECT_EQ(size(1'000'000, 40, 1000), 952);
  EXPECT_EQ(size(1'000'000, 40, 10), 0);
}

TEST(Transport, NothingWaitsInsideTheReceivePathAndWhatIsSentThereOutlastsAKeyExchange) {
  Transport transport;
  ASSERT_EQ(transport.StartCat(), kOk);
  transport.on_status = [&](std::string_view text) {
    // This text comes in the middle of a key exchange, when no other packets may be sent.
    if (text != "Algorithm negotiation complete.") return;
    // Channel data is accepted and kept until the new keys are in use. A packet sent directly is
    // refused, and so is pumping, which would enter the receive path a second time.
    EXPECT_EQ(transport.SendChannelData(transport.channel, "held"), kOk);
    EXPECT_EQ(transport.SendPacketNoWait(SshPacketBegin(SSH_MSG_IGNORE)), kKeyExchangeRunning);
    EXPECT_EQ(transport.PumpUntil([] { return false; }), kBusy);
  };
  ASSERT_EQ(transport.Apply("SSHKeyRenegotiate"), kOk);
  ASSERT_EQ(transport.PumpUntil([&] { return transport.data == "held"; }), kOk);
}

TEST(Transport, ACallFailsWhenAnEventHasReplacedItsConnection) {
  Transport transport;
  ASSERT_EQ(transport.StartCat(), kOk);
  // Kept apart because StartCat puts the new channel into transport.channel.
  const SshChannelPtr old_channel = transport.channel;
  bool replaced = false;
  transport.on_status = [&](std::string_view) {
    // StartCat raises status events of its own, which come back here. Without the flag each would
    // replace the connection again.
    if (std::exchange(replaced, true)) return;
    transport.Reset();
    EXPECT_EQ(transport.StartCat(), kOk);
  };
  // The call began on the old connection, so it must fail even though a new one is up when it
  // returns.
  EXPECT_EQ(transport.Apply("SSHKeyRenegotiate"), kDisconnected);
  EXPECT_EQ(transport.SendChannelData(old_channel, "old"), kDisconnected);
  ASSERT_EQ(transport.SendChannelData(transport.channel, "new"), kOk);
  ASSERT_EQ(transport.PumpUntil([&] { return !transport.data.empty(); }), kOk);
  EXPECT_EQ(transport.data, "new");
}

TEST(Transport, RunningOutOfMemoryEndsTheConnectionAndTheWait) {
  Transport transport;
  ASSERT_EQ(transport.StartCat(), kOk);
  transport.on_status = [](std::string_view text) {
    // Thrown from an event, so it passes through the receive path in the middle of a key exchange
    // before RunGuarded turns it into a code.
    if (text == "Algorithm negotiation complete.") throw std::bad_alloc();
  };
  EXPECT_EQ(transport.RunGuarded([&] { return transport.Apply("SSHKeyRenegotiate"); }),
            kOutOfMemory);
  EXPECT_FALSE(transport.IsConnected());
  // The error is given once, as the returned code, and not again as a background error.
  EXPECT_THAT(transport.background_errors, IsEmpty());
}

TEST(ReplyQueue, AFloodNeitherGrowsNorPushesOutAReply) {
  ReplyQueue queue;
  queue.Push(SshPacketBegin(SSH_MSG_USERAUTH_SUCCESS));
  // Far more than the queue holds. When it is full the newcomers are dropped, so the reply that
  // came first stays at the front.
  for (int i = 0; i < 1000; ++i) queue.Push(SshPacketBegin(SSH_MSG_DEBUG));
  WireBuffer message;
  // An empty list of types takes the next message, whatever it is.
  ASSERT_TRUE(queue.Take({}, message));
  EXPECT_EQ(WireBufPeekFirstByte(message), SSH_MSG_USERAUTH_SUCCESS);
  // Starts at one for the reply already taken, so that the sum is all that the queue had kept.
  std::size_t count = 1;
  while (queue.Take({}, message)) ++count;
  EXPECT_EQ(count, ReplyQueue::kCapacity);
}

}  // namespace
}  // namespace corvane::test
