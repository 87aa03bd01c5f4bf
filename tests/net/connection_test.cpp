/*
 * Runs the client against real loopback sockets, each test once with window messages and once by
 * polling. The fixture holds one client and one listener: Connect opens the client's end, and
 * Accept on the listener yields the peer's end, through which a test sends, closes or leaves bytes
 * unread. A test sets up what the peer does, then lets the client wait until its data, log or link
 * state shows the result. Data and log pile up over all connections of one client, so later
 * expectations include what earlier connections left there.
 */
#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "net/test_client.h"
#include "support/files.h"
#include "support/loopback.h"
#include "support/printers.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::StartsWith;

// Runs with window messages, and by polling.
class Connection : public testing::TestWithParam<bool> {
 protected:
  // Set before any connect, because with a connection up the setting is answered with error 287.
  Connection() { client_.Apply(StrCat("UseWindowsMessages=", GetParam())); }

  // Can return before Accept is called, since the system completes connections to a listening
  // socket by itself. That lets one thread connect first and accept afterwards.
  int Connect() { return client_.ConnectToHost("localhost", listener_.port()); }

  // The peer's end of a new connection, outside line mode.
  test::Connection ConnectRaw() {
    // Outside line mode the client's DataIn gathers the bytes in data, where the tests look for
    // them.
    client_.SetLineMode(false);
    // EXPECT rather than ASSERT, which would need a function that returns void.
    EXPECT_EQ(Connect(), kOk);
    return listener_.Accept();
  }

  test::TestClient client_;
  test::Listener listener_;
};

INSTANTIATE_TEST_SUITE_P(Waiting, Connection, testing::Bool());

// The peer sends two lines at once, but the first reader takes only one. The second, "\x01\n", has
// to stay in the client and come out raw, with its line feed, after line mode is switched off.
TEST_P(Connection, KeepsTheBytesBehindALineForTheNextReader) {
  client_.Apply("RecordToString=on");
  client_.Apply("MaxLineLength=4");
  ASSERT_EQ(Connect(), kOk);
  test::Connection peer = listener_.Accept();
  peer.Send("a long line\n\x01\n");

  client_.SetEol("\n");
  EXPECT_EQ(client_.SendCommandAndWait("HELO", "me", "\r\n"), kOk);
  // The line has 11 characters against a limit of 4, yet the reply holds it whole.
  EXPECT_EQ(client_.reply_text(), "a long line");
  client_.SetLineMode(false);
  client_.SetEol("");
  // Nothing more is sent by the peer, so what this lets through can only be the bytes kept from
  // the first read.
  client_.SetAcceptData(true);
  EXPECT_EQ(client_.WaitUntil([&] { return client_.data == "\x01\n"; }), kOk);

  // The recording is a script for the peer's part: what the client sent becomes an expect, what it
  // received a send. The byte 1 is written as \001, while line ends stay as they are.
  EXPECT_EQ(client_.Apply("RecordToString"),
            "\r\nexpect -exact \"HELO me\r\n\"\r\n"
            "\r\nsend -nonewline \"a long line\n\\001\n\"\r\n");
  EXPECT_EQ(client_.Apply("LocalHost"), "127.0.0.1");
  // With the connection up, this setting and the next are refused, each with its own code.
  EXPECT_EQ(client_.Apply("LocalPort=1"), "error 106");
  EXPECT_EQ(client_.Apply("UseWindowsMessages=1"), "error 287");

  // Even a connect that fails begins a new recording.
  client_.DisconnectAndWait();
  // The temporary listener is gone at the end of this statement, which leaves a port where nobody
  // listens.
  const int closed_port = test::Listener().port();
  EXPECT_NE(client_.ConnectToHost("127.0.0.1", closed_port), kOk);
  EXPECT_EQ(client_.Apply("RecordToString"), "");
}

TEST_P(Connection, MovesMoreThanTheSocketHoldsAndDeliversItAllBeforeTheEnd) {
  const std::string bytes = test::RandomBytes(8 << 20);
  // ConnectRaw runs in the capture, on the test's own thread, so the connection stands before the
  // sending below begins. The thread refers to bytes, which is declared earlier and so outlives
  // the join in the destructor.
  std::jthread echo([&, peer = ConnectRaw()]() mutable {
    // While the peer sleeps nobody reads, so the 8 MiB fill the socket and the client has to wait
    // for room.
    std::this_thread::sleep_for(100ms);
    peer.Send(peer.ReceiveExactly(bytes.size()));
    // The close follows right behind the echo, when the client may still have much of it to read.
    peer.Close();
  });
  EXPECT_EQ(client_.SendBlocking(bytes), kOk);
  EXPECT_EQ(client_.WaitUntil([&] { return !client_.IsConnected(); }), kOk);

  // Compared inside EXPECT_TRUE, so that a failure does not print megabytes.
  EXPECT_TRUE(client_.data == bytes);
  EXPECT_THAT(client_.log, ElementsAre("Remote host connection complete.", "up 0 OK",
                                       "Remote host disconnected.", "down 0 OK"));
  EXPECT_EQ(client_.SendBlocking("x"), platform::kSocketNotConnected);
}

// The data hook runs inside the receive path. A disconnect asked for there takes effect for
// IsConnected at once, but the old connection still occupies the client, so a new connect is
// refused and "down" is logged only after the hook has returned.
TEST_P(Connection, ClosesAfterTheReceivePathWhenAskedInsideIt) {
  ConnectRaw().Send("x");
  client_.on_data = [&] {
    client_.DisconnectAndWait();
    EXPECT_FALSE(client_.IsConnected());
    EXPECT_EQ(Connect(), kRemoteHostInUse);
    EXPECT_EQ(client_.log.back(), "up 0 OK");
  };
  EXPECT_EQ(client_.WaitUntil([&] { return !client_.IsConnected(); }), kOk);
  EXPECT_EQ(client_.log.back(), "down 0 OK");

  // Nothing of the old connection, such as its end, reaches the new one.
  client_.on_data = [] {};
  test::Connection peer = ConnectRaw();
  peer.Send("y");
  // The data still begins with the "x" of the first connection, since nothing clears it in
  // between.
  EXPECT_EQ(client_.WaitUntil([&] { return client_.data == "xy"; }), kOk);
  EXPECT_TRUE(client_.IsConnected());
}

// The peer's last byte and its close both arrive while the first data event is still running. The
// end must wait until that event has returned and the "y" has been delivered.
TEST_P(Connection, LosesNothingWhenThePeerClosesWhileTheHostDispatchesMessagesInAnEvent) {
  test::Connection peer = ConnectRaw();
  peer.Send("x");
  client_.on_data = [&] {
    // The hook runs again for the "y", when data is "xy" and the peer is already closed.
    if (client_.data != "x") return;
    peer.Send("y");
    peer.Close();
    // Several nested rounds, so that both the byte and the close can be noticed while the outer
    // event is on the stack.
    for (int step = 0; step < 5; ++step) EXPECT_EQ(client_.WaitForEvents(), kOk);
    EXPECT_TRUE(client_.IsConnected());
  };
  EXPECT_EQ(client_.WaitUntil([&] { return !client_.IsConnected(); }), kOk);
  EXPECT_EQ(client_.data, "xy");
  EXPECT_EQ(client_.log.back(), "down 0 OK");
}

TEST_P(Connection, EndsAWaitWhenThePeerGoesWhileNoDataIsTaken) {
  // Only so that a wait which misses the end fails instead of hanging.
  client_.SetTimeout(5);
  for (const bool reset : {false, true}) {
    test::Connection peer = ConnectRaw();
    // With data refused, the end has to be noticed without a read that delivers something.
    client_.SetAcceptData(false);
    // Bytes that the peer leaves unread make its close a reset.
    if (reset) {
      ASSERT_EQ(client_.SendBlocking("unread"), kOk);
    }
    peer.Close();
    ASSERT_EQ(client_.WaitUntil([&] { return !client_.IsConnected(); }), kOk);
    // Wine reports the reset as a close.
    EXPECT_THAT(client_.log.back(), StartsWith(reset ? "down " : "down 0 OK"));
  }
}

TEST_P(Connection, IsDroppedWhenMemoryRunsOutInTheReceivePath) {
  test::Connection peer = ConnectRaw();
  peer.Send("x");
  client_.on_data = [] { throw std::bad_alloc(); };
  // The condition is never true, so the wait can end only by an error. RunGuarded turns the
  // exception into a code, and the connection is gone afterwards.
  EXPECT_EQ(client_.RunGuarded([&] { return client_.WaitUntil([] { return false; }); }),
            kOutOfMemory);
  EXPECT_FALSE(client_.IsConnected());
}

// The log at the end holds just the two entries of the refused connect, so the empty host and the
// port 0 are turned down without any report.
TEST_P(Connection, SaysWhyItCannotConnect) {
  EXPECT_EQ(client_.ConnectToHost("", 22), kInvalidAddress);
  EXPECT_EQ(client_.ConnectToHost("127.0.0.1", 0), kInvalidPort);

  const int closed_port = test::Listener().port();
  const int code = client_.ConnectToHost("127.0.0.1", closed_port);
  EXPECT_EQ(client_.error_text(),
            GetParam() ? "[10061] Connection refused" : "[10057] Socket is not connected");
  EXPECT_THAT(client_.log, ElementsAre("Remote host connection failed.",
                                       StrCat("up ", code, ' ', client_.error_text()).c_str()));
  // The failures before leave the client able to connect.
  EXPECT_EQ(Connect(), kOk);
}

TEST_P(Connection, EndsAWaitAtTheDeadlineOrOnRequest) {
  client_.Apply("ConnectionTimeout=30");
  ASSERT_EQ(Connect(), kOk);
  // Still the 20 from the client's constructor: the connection timeout is a value of its own.
  EXPECT_EQ(client_.GetTimeout(), 20);
  // Cut to 32 bits, the 5,000,000,000 milliseconds would become 705,032,704, about eight days.
  client_.SetTimeout(5'000'000);  // Beyond 2^32 milliseconds.
  EXPECT_EQ(client_.GetTimeout(), 5'000'000);
  client_.SetTimeout(20);

  // Requested before the wait begins, so the request has to be kept for the next wait.
  client_.RequestInterrupt();
  EXPECT_EQ(client_.WaitForEvents(), kInterrupted);
  EXPECT_EQ(client_.error_text(), "Interrupted.");

  client_.Apply("TimeoutInMilliseconds=1");
  // Nobody answers. The code is the same as for an interrupt, so only the error text tells the two
  // apart.
  EXPECT_EQ(client_.SendCommandAndWait("anyone?", "", ""), kInterrupted);
  EXPECT_EQ(client_.error_text(), "Timeout.");
}

TEST_P(Connection, EndsAWaitAtTheDeadlineAlsoWithANegativeWaitStep) {
  client_.Apply("SelectWaitMillis=-5");
  EXPECT_EQ(client_.Apply("SelectWaitMillis"), "-5");
  ASSERT_EQ(Connect(), kOk);
  // A step that slept for ever would end only when the peer sends something.
  std::promise<void> over;
  std::atomic<bool> woken = false;
  // Accepts on the test's thread, then stands by as a rescuer: if the client's wait has not ended
  // after 2 seconds, it sends a line that wakes the client, and woken records that this was
  // needed.
  std::jthread peer([&, connection = listener_.Accept(), ended = over.get_future()]() mutable {
    woken = ended.wait_for(2s) == std::future_status::timeout && connection.Send("late\r\n");
  });
  client_.Apply("TimeoutInMilliseconds=1");
  EXPECT_EQ(client_.SendCommandAndWait("anyone?", "", ""), kInterrupted);
  EXPECT_EQ(client_.error_text(), "Timeout.");
  // Releases the peer's thread before its 2 seconds are up, so that it sends nothing.
  over.set_value();
  // Joined first, so that woken has its final value when it is read.
  peer.join();
  EXPECT_FALSE(woken);
}

TEST_P(Connection, SpreadsASendOverTimeToKeepTheRate) {
  // Kept in a variable so that the connection stays open during the send, though the peer never
  // reads.
  const test::Connection peer = ConnectRaw();
  client_.Apply("MaxTransferRate=10000");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(client_.SendBlocking(std::string(4000, 'x')), kOk);
  // At 10000 bytes a second, 4000 bytes take 400 ms; the lower bound leaves 150 ms of slack for
  // the way the send is cut up.
  EXPECT_GT(std::chrono::steady_clock::now() - start, 250ms);
}

}  // namespace
}  // namespace corvane
