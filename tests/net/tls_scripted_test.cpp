// The TLS level over a scripted package, for what a real one cannot be made to do.

#include <gmock/gmock.h>

#include <memory>
#include <utility>
#include <vector>

#include "keys/cert_handler.h"
#include "keys/certificate_text.h"
#include "net/tls_test_client.h"
#include "support/files.h"
#include "support/native/simulated_network.h"
#include "support/native/tls_package.h"
#include "support/printers.h"

namespace corvane {
namespace {

using platform::kSocketWouldBlock;
using testing::Contains;
using testing::ElementsAre;
using Package = test::ScriptedTlsPackage;

// As a piece size it makes substr take all there is, and as room it is far more than any test
// sends.
constexpr std::size_t kUnlimited = std::string::npos;

std::string Handshake(std::string_view content) {
  return Package::Frame(Package::Record::kHandshake, content);
}
std::string Alert(std::string_view content) {
  return Package::Frame(Package::Record::kAlert, content);
}
// The scripted package ends each record with a number: 0 for the first that the client sends, 1
// for the next. The tests see by it whether a record was lost, repeated or skipped. Records to the
// client carry it too, and it does not show up in the data.
std::string Data(std::string text, char number = 0) {
  return Package::Frame(Package::Record::kData, text += number);
}

// A Certificate message that holds one certificate (RFC 5246 section 7.4.2).
std::string CertificateMessage(std::string_view der) {
  // Three bytes, highest first. For a certificate of 500 bytes the message below gets the lengths
  // 506, 503 and 500, since each outer length also counts the 3-byte lengths inside it.
  const auto length = [](std::size_t size) {
    return std::string{static_cast<char>(size >> 16), static_cast<char>(size >> 8),
                       static_cast<char>(size)};
  };
  return "\x0b" + length(der.size() + 6) + length(der.size() + 3) + length(der.size()) +
         std::string(der);
}

// The server's end of the connection, which outlasts it.
struct Wire {
  std::string to_client;
  std::string from_client;
  // The most that the client gets in one read, so that records can be cut at any byte.
  std::size_t piece_size = kUnlimited;
  // How many more bytes the client can send before its socket is full. It shrinks with each send
  // and grows only when a test raises it.
  std::size_t room = kUnlimited;
  bool hung_up = false;
};

// Connects the simulated network to the Wire. It holds only a reference, because each connection
// gets a new peer while the test keeps reading and changing the same Wire.
class WirePeer : public test::BytePeer {
 public:
  explicit WirePeer(Wire& wire) : wire_(wire) {}

  std::size_t room() const override { return wire_.room; }
  void Receive(std::string_view bytes) override {
    wire_.from_client += bytes;
    // Relies on being given no more than room() bytes; the unsigned count would wrap otherwise.
    wire_.room -= bytes.size();
  }
  // Only shows the bytes. They stay queued until NoteSent removes as many as were really taken,
  // and the view is good only until then.
  std::string_view NextPiece() override {
    return std::string_view(wire_.to_client).substr(0, wire_.piece_size);
  }
  void NoteSent(std::size_t count) override { wire_.to_client.erase(0, count); }
  bool hung_up() const override { return wire_.hung_up; }

 private:
  Wire& wire_;
};

class ScriptedTls : public testing::Test {
 protected:
  // The certificate has to be in the package before the first connect. Accepting it by default
  // keeps verification out of the tests that are about something else; the others switch
  // accepts_anything off.
  ScriptedTls() {
    ErrorText error;
    const std::string pem = test::ReadFile(test::FixturePath("keys/data/certs/rsa.crt"));
    EXPECT_EQ(DecodeCertificate(pem, PemLabel::kRequired, certificate_, error), kOk);
    package_.server_certificate = ByteView(certificate_.Encoded()).text();
    client_.accepts_anything = true;
  }

  int Connect(const std::string& server_says = Handshake("done")) {
    // Everything the server will say lies ready before the client begins, as there is no second
    // thread to answer. The assignment also drops what an earlier connection left unread.
    wire_.to_client = server_says;
    const int code = client_.ConnectToHost("127.0.0.1", 443);
    // Taken off the wire here, so that a later TakeSent returns only what followed the handshake.
    handshake_sent_ = TakeSent();
    return code;
  }

  // Lets the client handle the bytes, and all else that is due.
  void Serve(const std::string& bytes = "") {
    wire_.to_client += bytes;
    // Bytes can arrive one at a time, so there is a round for each, and five more for what
    // remains; with no bytes, just those five.
    for (std::size_t steps = bytes.size() + 5; steps > 0; --steps) {
      ASSERT_EQ(client_.WaitForEvents(), kOk);
    }
  }

  // Empties the record as it returns it, so each call gives only what was sent since the last one.
  std::string TakeSent() { return std::exchange(wire_.from_client, {}); }

  Wire wire_;
  std::string handshake_sent_;
  // Makes a new peer for each connection, all of them over the one Wire.
  test::SimulatedNetwork network_{[this] { return std::make_unique<WirePeer>(wire_); }};
  Package package_;
  platform::Certificate certificate_;
  // Declared last and so destroyed first, while the network, the package and the wire still exist.
  test::TlsTestClient client_;
};

// The input is cut into single bytes, sevens or large pieces, and the host refuses data again
// after each delivery. Neither must change the order or lose a byte.
TEST_F(ScriptedTls, DeliversInOrderHoweverTheBytesAreCutOrHeldBack) {
  client_.Apply("MaxLineLength=4");
  client_.Apply("SplitCRLF=1");
  for (const std::size_t piece_size : {1, 7, 1000}) {
    ASSERT_EQ(client_.SetTlsEnabled(true), kOk);  // The close at the end switches it off.
    wire_.piece_size = piece_size;
    package_.steps = {platform::kSecurityContinueNeeded, platform::kTlsCertificateRequested};
    client_.data.clear();
    // Leaves the rest of the input waiting inside the client until the loop below accepts data
    // again.
    client_.on_data = [&] { client_.SetAcceptData(false); };
    ASSERT_EQ(Connect(Handshake("1") + Handshake("2") + Data("a\r") + Data("\nlonger line\nb")),
              kOk);
    // One answer for each of the two server messages; the request for a client certificate adds
    // none of its own.
    EXPECT_EQ(handshake_sent_, Handshake("hello") + Handshake("answer") + Handshake("answer"));

    wire_.to_client += Data("c\n");
    while (!client_.data.ends_with('c')) {
      client_.SetAcceptData(true);
      // Empty records, which deliver nothing themselves but keep the client reading while older
      // data is waiting.
      Serve(Data("") + Data(""));
    }
    // Each line arrives without its end, and the long one in parts, which join up here without a
    // gap.
    EXPECT_EQ(client_.data, "alonger linebc");
    EXPECT_EQ(client_.DisconnectAndWait(), kOk);
    EXPECT_EQ(TakeSent(), Alert("close"));
  }
  EXPECT_THAT(client_.status, Contains("Client certificate requested from server."));
  EXPECT_EQ(package_.target, "127.0.0.1");
}

TEST_F(ScriptedTls, SendsEveryRecordOnceAndInOrderWhenTheSocketIsFull) {
  client_.Apply("SSLEnableRenegotiation=0");
  // Sending nothing flushes, also what the handshake has left waiting.
  std::vector<int> flushes;
  // Acts once, in the middle of the handshake: the first flush meets the full socket, then the
  // room is opened and the second gets through.
  client_.on_hook = [&] {
    if (!flushes.empty() || !client_.status.back().starts_with("Sending ")) return;
    std::size_t none = 0;
    flushes.push_back(client_.Send("", none));
    wire_.room = kUnlimited;
    flushes.push_back(client_.Send("", none));
  };
  wire_.room = 3;
  ASSERT_EQ(Connect(), kOk);
  EXPECT_THAT(flushes, ElementsAre(kSocketWouldBlock, kOk));
  EXPECT_EQ(handshake_sent_, Handshake("hello") + Handshake("answer"));
  client_.on_hook = [] {};

  wire_.room = 3;
  std::size_t sent = 0;
  // The package puts at most 8 bytes in a record. The socket takes 3 bytes of that record, but all
  // 8 characters count as sent, because the client keeps the rest of the record. The caller must
  // go on with "89".
  EXPECT_EQ(client_.Send("0123456789", sent), kSocketWouldBlock);
  EXPECT_EQ(sent, 8);
  // Nothing is taken while the earlier record is still waiting, or it would be overtaken.
  EXPECT_EQ(client_.Send("89", sent), kSocketWouldBlock);
  EXPECT_EQ(sent, 0);

  // Receiving goes on although sending is stuck. The refusal of the renegotiation has to queue
  // behind the unfinished record.
  Serve(Handshake("again?") + Data("goes on"));
  EXPECT_EQ(client_.data, "goes on");
  // Closing now would cut off the waiting bytes, so the connection stays up.
  EXPECT_EQ(client_.SetConnected(false), kSocketWouldBlock);
  EXPECT_TRUE(client_.IsConnected());

  wire_.room = kUnlimited;
  Serve();
  // The record comes out whole and once, followed by the refusal. "89" is missing because it was
  // never taken.
  EXPECT_EQ(TakeSent(), Data("01234567", 0) + Alert("1,100"));

  package_.encrypt_status = Package::kBadRecord;
  EXPECT_EQ(client_.SendBlocking("89"), kTlsEncryptionFailed);
  EXPECT_EQ(client_.error_text(), "error encrypting data 0x80090330.");
  package_.encrypt_status = platform::kSecurityOk;
  EXPECT_EQ(client_.SendBlocking("89"), kOk);
  EXPECT_EQ(client_.DisconnectAndWait(), kOk);
  // The number is 1, so the failed encryption has used none up and left nothing behind to send.
  EXPECT_EQ(TakeSent(), Data("89", 1) + Alert("close"));
}

TEST_F(ScriptedTls, HoldsDataBackDuringARenegotiationAndChecksTheCertificateAgain) {
  ASSERT_EQ(Connect(), kOk);
  Serve(Data("before ") + Handshake("again?"));
  std::size_t sent = 0;
  // Between the server's request and its "done" no data may be sent, so nothing is taken.
  EXPECT_EQ(client_.Send("x", sent), kSocketWouldBlock);
  wire_.to_client = Handshake("done") + Data("after");
  // The server's "done" is now on the wire, and the blocking send gets through once it has been
  // handled.
  EXPECT_EQ(client_.SendBlocking("x"), kOk);
  EXPECT_EQ(TakeSent(), Handshake("answer") + Data("x"));
  EXPECT_EQ(client_.data, "before after");

  client_.accepts_anything = false;
  // The second renegotiation shows the same certificate, but the host no longer accepts it. The
  // data behind it must not be delivered.
  Serve(Handshake("again?") + Handshake("done") + Data("forged"));
  EXPECT_EQ(client_.data, "before after");
  EXPECT_EQ(client_.log.back(),
            "down 276 Server certificate verification failed. Connection aborted.");
}

// Each row spoils one step of the handshake, and the bytes sent show how far it came: nothing when
// the credentials or the first step fail, a hello and an alert when a later step does.
TEST_F(ScriptedTls, EndsTheConnectWhenTheHandshakeFails) {
  const struct {
    void (*spoil)(Package&);
    int code;
    std::string_view text;
    std::string sent;
  } cases[] = {
      {[](Package& p) { p.acquire_status = Package::kBadRecord; }, kTlsCredentialsFailed,
       "Could not acquire security credentials: error 0x80090330.", ""},
      {[](Package& p) { p.first_status = Package::kBadRecord; }, kTlsHandshakeFailed,
       "error during handshake[1]: 0x80090330", ""},
      {[](Package& p) { p.steps = {Package::kBadRecord}; }, kTlsHandshakeFailed,
       "error during handshake[2]: 0x80090330", Handshake("hello") + Alert("failure")},
      {[](Package& p) { p.server_certificate.clear(); }, kTlsHandshakeFailed,
       "Server certificate verification failed. Connection aborted.",
       Handshake("hello") + Handshake("answer")},
      {[](Package& p) { p.sizes_status = Package::kBadRecord; }, kOutOfMemory,
       "Out of memory. Aborting connection...", Handshake("hello") + Handshake("answer")},
  };
  for (const auto& each : cases) {
    // A new package for each case, which takes the place of the fixture's, so that no fault
    // carries over to the next.
    Package package;
    package.server_certificate = package_.server_certificate;
    each.spoil(package);
    // Data lies right behind the handshake in each case; the check after the loop shows that none
    // of it got through.
    EXPECT_EQ(Connect(Handshake("done") + Data("forged")), each.code);
    EXPECT_EQ(client_.error_text(), each.text);
    EXPECT_EQ(handshake_sent_, each.sent);
  }
  EXPECT_EQ(client_.data, "");
  EXPECT_THAT(client_.log, Contains("error 281 can't find server certificate (error 0x80090302)"));
  // The last case's package is gone by now and the fixture's has not come back into use, so the
  // client finds none at all.
  EXPECT_EQ(Connect(), kSecurityLibraryMissing);
}

TEST_F(ScriptedTls, AbortsTheHandshakeAtAParsedCertificateThatIsNotAccepted) {
  client_.Apply("ParseSSLServerCert=1");
  client_.accepts_anything = false;
  // Keeps the handshake unfinished when the certificate message arrives, so the refusal comes
  // before the end of the handshake.
  package_.steps = {platform::kSecurityContinueNeeded};
  EXPECT_EQ(Connect(Handshake(CertificateMessage(package_.server_certificate)) + Handshake("done") +
                    Data("forged")),
            kTlsHandshakeFailed);
  EXPECT_EQ(client_.error_text(), "Server certificate verification failed. Connection aborted.");
  EXPECT_THAT(client_.status,
              Contains("Server certificate verification failed. Aborting connection..."));
  ASSERT_EQ(client_.certificates.size(), 1);
  EXPECT_EQ(client_.certificates[0].status, "Parsed");
  // Only one answer: the server's "done" is no longer handled.
  EXPECT_EQ(handshake_sent_, Handshake("hello") + Handshake("answer"));
  EXPECT_EQ(client_.data, "");
}

TEST_F(ScriptedTls, AcceptsTheTrustedCertificateUnasked) {
  client_.accepts_anything = false;
  EXPECT_EQ(Connect(), kTlsHandshakeFailed);
  client_.TrustServerCertificate(certificate_.Duplicate());
  EXPECT_EQ(Connect(), kOk);
  // The one entry comes from the refused connect. The trusted certificate is accepted without
  // being shown to the host.
  EXPECT_EQ(client_.certificates.size(), 1);
}

TEST_F(ScriptedTls, DropsTheConnectionAtARecordThatCannotBeDecrypted) {
  const struct {
    bool uses_nothing;
    std::string records;
    std::string_view data;
    std::string error;
  } cases[] = {
      {false, Data("good") + Package::Frame(Package::Record::kData, "") + Data("late"), "good",
       "error 284 error decrypting data (error 0x80090330)"},
      // Decrypted for ever, if the package were believed.
      {true, Data("again") + Data("late"), "", "error 284 error decrypting data (error 0x0)"},
  };
  for (const auto& each : cases) {
    ASSERT_EQ(Connect(), kOk);
    client_.log.clear();
    client_.data.clear();
    package_.decrypt_uses_nothing = each.uses_nothing;
    // So that a loop which believes it ends all the same, and shows in the data.
    client_.on_data = [&] { package_.decrypt_uses_nothing = false; };
    Serve(each.records);
    EXPECT_EQ(client_.data, each.data);
    EXPECT_THAT(client_.log, ElementsAre(each.error, "Remote host disconnected.", "down 0 OK"));
  }
}

TEST_F(ScriptedTls, GoesOnInClearOnlyWhenItIsAskedTo) {
  ASSERT_EQ(Connect(), kOk);
  // The last word is in clear, behind the server's close. It must not pass for data of the
  // protected session.
  Serve(Data("last") + Alert("close") + "forged");
  EXPECT_EQ(client_.data, "last");
  // The server has ended TLS but the host has not asked for clear text, so the send fails instead
  // of going out unprotected.
  EXPECT_EQ(client_.SendBlocking("secret"), platform::kSocketNotConnected);
  EXPECT_EQ(TakeSent(), Alert("close"));

  client_.set_tls_start(false);
  // With tls_start off, stopping makes the same connection go on in clear.
  client_.StopSSL();
  EXPECT_EQ(client_.SendBlocking("clear"), kOk);
  EXPECT_EQ(client_.SetTlsEnabled(true), kAlreadyConnected);
  EXPECT_EQ(client_.DisconnectAndWait(), kOk);
  EXPECT_EQ(TakeSent(), "clear");

  client_.Apply("GracefullyShutDownSSL=1");
  ASSERT_EQ(Connect(), kOk);
  // Only 3 bytes of the client's own close alert get out at first. Until the server's alert
  // arrives its records are still decrypted, and what follows that alert is taken as clear text.
  wire_.room = 3;
  client_.StopSSL();
  Serve(Data(", late") + Alert("close") + ", clear");
  wire_.room = kUnlimited;
  EXPECT_EQ(client_.SendBlocking("clear"), kOk);
  // The rest of the alert goes out before the first clear byte, or the server would take the text
  // for part of a record.
  EXPECT_EQ(TakeSent(), Alert("close") + "clear");
  EXPECT_EQ(client_.data, "last, late, clear");
  EXPECT_EQ(client_.GetSecurityContext(), nullptr);
}

// With tls_start off, the next connection makes a handshake in each of these cases. With it on, a
// hang-up by the server leaves TLS on, while a close by the host, or the server's close alert
// after a graceful stop, switches it off.
TEST_F(ScriptedTls, IsOffForLaterConnectionsOnceTheHostOrAGracefulStopHasEndedTheSession) {
  enum class End { kByHost, kHangUp, kCloseNotify };
  const struct {
    bool stopped_gracefully;
    End end;
    bool tls_start;
    bool handshake_again;
  } cases[] = {
      {false, End::kByHost, true, false},     {false, End::kByHost, false, true},
      {false, End::kHangUp, true, true},      {true, End::kByHost, true, false},
      {true, End::kHangUp, true, true},       {true, End::kCloseNotify, true, false},
      {true, End::kCloseNotify, false, true},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(client_.SetTlsEnabled(true), kOk);
    client_.set_tls_start(c.tls_start);
    client_.Apply(StrCat("GracefullyShutDownSSL=", c.stopped_gracefully));
    ASSERT_EQ(Connect(), kOk);
    if (c.stopped_gracefully) client_.StopSSL();
    wire_.hung_up = c.end == End::kHangUp;
    Serve(c.end == End::kCloseNotify ? Alert("close") : "");
    EXPECT_EQ(client_.DisconnectAndWait(), kOk);
    // Drops the bytes of the closing, which would otherwise be taken for a handshake of the next
    // connect.
    TakeSent();

    wire_.hung_up = false;
    EXPECT_EQ(Connect(Handshake("done")), kOk);
    // A client with TLS on sends at least its hello, so an empty record means that it connected in
    // clear.
    EXPECT_EQ(!handshake_sent_.empty(), c.handshake_again)
        << c.stopped_gracefully << static_cast<int>(c.end) << c.tls_start;
    EXPECT_EQ(client_.DisconnectAndWait(), kOk);
  }
}

TEST_F(ScriptedTls, KeepsItsCredentialsWhileNothingChanges) {
  // Tells whether one connect asked the package for credentials, and resets the count for the next
  // call. TLS is switched on each time because the disconnect at the end switches it off.
  const auto acquires_after = [&](std::string_view setting) {
    EXPECT_EQ(client_.SetTlsEnabled(true), kOk);
    client_.Apply(setting);
    EXPECT_EQ(Connect(), kOk);
    client_.DisconnectAndWait();
    return std::exchange(package_.acquisitions, 0) != 0;
  };
  EXPECT_TRUE(acquires_after("ReuseSSLSession=1"));
  EXPECT_FALSE(acquires_after("SSLSecurityFlags=1"));
  EXPECT_TRUE(acquires_after("SSLAlgorithmList=CALG_AES_256; calg_sha_256 ;CALG_NONE"));
  // The names are found whatever their case and spacing, and CALG_NONE adds no entry.
  EXPECT_THAT(package_.algorithms, ElementsAre(0x6610, 0x800C));
  ASSERT_EQ(client_.TlsClientCertificate().SetEncoded(certificate_.Encoded()), kOk);
  // The setting is the same as before, so it is the new client certificate that makes the old
  // credentials unfit.
  EXPECT_TRUE(acquires_after("ReuseSSLSession=1"));
  EXPECT_TRUE(package_.has_client_certificate);
  EXPECT_TRUE(acquires_after("ReuseSSLSession=0"));
}

TEST_F(ScriptedTls, SurvivesWhatTheHostDoesFromEachHook) {
  const std::function<void()> deeds[] = {
      [&] { IgnoreError(client_.SetConnected(false)); },
      [&] { IgnoreError(client_.SetConnected(false)), IgnoreError(client_.SetConnected(true)); },
      [&] { client_.StopSSL(); },
      [&] { IgnoreError(client_.WaitForEvents()); },
      [&] { throw std::bad_alloc(); },
  };
  for (const auto& deed : deeds) {
    // Does the deed at the first hook, then in a new run at the second, and so on. If a run
    // reaches only 3 hooks, the fourth run never does the deed, and the loop ends after it.
    for (int nth = 1, hooks = 1; hooks >= nth - 1; ++nth) {
      hooks = 0;
      client_.on_data = client_.on_link_step = client_.on_hook = [&] {
        // All three hooks share the count. Only the exact number triggers the deed, so hooks that
        // the deed itself sets off do not repeat it.
        if (++hooks == nth) deed();
      };
      ASSERT_EQ(client_.SetTlsEnabled(true), kOk);
      // The result is ignored, since it depends on the deed and the moment. What counts is the
      // state afterwards.
      client_.RunGuarded([&] {
        RETURN_IF_ERROR(Connect(Handshake("done") + Data("a") + Handshake("again?") +
                                Handshake("done") + Data("b") + Alert("close")));
        return client_.WaitForEvents();
      });
      // The hooks refer to variables of this loop, and the cleanup below must not set off the
      // deed.
      client_.on_data = client_.on_link_step = client_.on_hook = [] {};
      EXPECT_EQ(client_.DisconnectAndWait(), kOk);
      EXPECT_EQ(client_.Apply("SocketHandle"), "-1");
    }
  }
}

}  // namespace
}  // namespace corvane
