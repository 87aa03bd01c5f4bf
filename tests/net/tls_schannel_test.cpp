// The system's TLS package against a real server.

#include <gmock/gmock.h>
#include <windows.h>

// It needs windows.h before it.
#include <wincrypt.h>

#include "core/hex.h"
#include "keys/certificate_text.h"
#include "net/tls_test_client.h"
#include "support/files.h"
#include "support/peer.h"
#include "support/printers.h"

namespace corvane {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsSupersetOf;
using testing::StartsWith;

constexpr std::string_view kRejected =
    "Server certificate verification failed. Connection aborted.";

// Reads the path of the CA file from the values that the peer reports. Used both to add the
// certificate and to remove it, so both times it must be the same one.
platform::Certificate UsualCa() {
  const std::string pem = test::ReadFile(test::StartPeer("tls")["ca"]);
  platform::Certificate ca;
  ErrorText error;
  EXPECT_EQ(DecodeCertificate(pem, PemLabel::kRequired, ca, error), kOk);
  return ca;
}

// Has the CA of the usual server in the user's root store meanwhile, which Wine allows unasked.
class Schannel : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The suite is set up before the first client exists, whose constructor would otherwise do
    // this.
    platform::SocketStaticInit(nullptr);
    // A new prefix has no such store yet, and the component opens only those that exist.
    CertCloseStore(
        CertOpenStore(CERT_STORE_PROV_SYSTEM_A, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, "Root"), 0);
    // It counts only once the store has been closed.
    auto roots = platform::CertStore::OpenSystem(platform::StoreLocation::kCurrentUser, "Root",
                                                 platform::StoreAccess::kReadWrite);
    ASSERT_TRUE(roots && roots.Add(UsualCa()));
  }

  // By the registry, where Wine leaves a certificate that was deleted from the store.
  static void TearDownTestSuite() {
    const platform::Certificate ca = UsualCa();
    BYTE thumbprint[20] = {};
    // Passes in the room in the buffer, 20 bytes for a SHA-1 hash, and comes back as the length
    // written.
    DWORD size = sizeof(thumbprint);
    CertGetCertificateContextProperty(reinterpret_cast<PCCERT_CONTEXT>(ca.handle()),
                                      CERT_SHA1_HASH_PROP_ID, thumbprint, &size);
    // The registry names each certificate's key by its thumbprint in hex.
    const Str key = StrCat(R"(Software\Microsoft\SystemCertificates\Root\Certificates\)",
                           ToHex(ByteView(thumbprint, size)));
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, key.c_str()), ERROR_SUCCESS);
  }

  // The name given here is also the one that the certificate is checked against.
  int Connect(std::string_view host, const test::PeerValues& options = {}) {
    return client_.ConnectToHost(host, test::StartPeer("tls", options).port());
  }

  test::TlsTestClient client_;
};

TEST_F(Schannel, TalksInLinesToATrustedServer) {
  // The client offers two protocols, and the server picks the one it knows, "echo".
  client_.Apply("ALPNExtension=other, echo");
  client_.Apply("RecordToString=on");
  client_.SetLineMode(true);
  client_.SetEol("\r\n");
  ASSERT_EQ(Connect("localhost"), kOk) << testing::PrintToString(client_.log);
  EXPECT_EQ(client_.NegotiatedAlpn(), "echo");
  EXPECT_EQ(client_.certificates.at(0).subject, "CN=localhost");
  EXPECT_EQ(client_.certificates.at(0).status, "OK");
  EXPECT_THAT(client_.status, IsSupersetOf({"Enabling TLS versions: TLS1.2 TLS1.1 TLS1.0 ",
                                            "Selected TLS Version: TLS1.2"}));
  EXPECT_THAT(client_.status, Contains(StartsWith("Cipher Suites:\r\n    ")));
  EXPECT_THAT(client_.status, Contains(StartsWith("Selected Cipher Suite: TLS_ECDHE_RSA_WITH_")));
  EXPECT_THAT(client_.status.back(), StartsWith("Negotiated SSL parameters: Protocol: TLS1.2 "));

  // Sends two lines in one go, and the server echoes both. The first wait ends at "one"; "two" is
  // left for the WaitForMessage below.
  EXPECT_EQ(client_.SendCommandAndWait("one\r\ntwo", "", "\r\n"), kOk);
  EXPECT_EQ(client_.reply_text(), "one");
  EXPECT_EQ(client_.WaitForMessage(), kOk);
  EXPECT_EQ(client_.reply_text(), "two");
  EXPECT_EQ(client_.DisconnectAndWait(), kOk);

  // The recording holds the plain text of both directions, not the encrypted records.
  EXPECT_EQ(client_.Apply("RecordToString"),
            "\r\nexpect -exact \"one\r\ntwo\r\n\"\r\n\r\nsend -nonewline \"one\r\ntwo\r\n\"\r\n");
  // "up" comes after the handshake, so the host hears of the connection only once it is protected.
  EXPECT_THAT(client_.log,
              ElementsAre("Remote host connection complete.", "SSL handshake complete.", "up 0 OK",
                          "Remote host disconnected.", "down 0 OK"));

  // Closing the session has switched TLS off.
  client_.log.clear();
  ASSERT_EQ(Connect("localhost"), kOk);
  EXPECT_EQ(client_.GetSecurityContext(), nullptr);
  // This time no handshake entry stands between the two.
  EXPECT_THAT(client_.log, ElementsAre("Remote host connection complete.", "up 0 OK"));
  EXPECT_EQ(client_.DisconnectAndWait(), kOk);
}

TEST_F(Schannel, MovesMegabytesBothWaysByEitherWayOfWaiting) {
  const std::string bytes = test::RandomBytes(8 << 20);
  // Small against the 8 MiB, so the data has to go out in many portions.
  client_.Apply("OutBufferSize=8192");
  client_.Apply("ReuseSSLSession=1");
  for (const bool by_messages : {true, false}) {
    client_.Apply(StrCat("UseWindowsMessages=", by_messages));
    // Otherwise the bytes of the first round would satisfy the wait of the second.
    client_.data.clear();
    ASSERT_EQ(Connect("localhost"), kOk);
    EXPECT_EQ(client_.SendBlocking(bytes), kOk);
    EXPECT_EQ(client_.WaitUntil([&] { return client_.data.size() >= bytes.size(); }), kOk);
    // The server echoes this too and then ends the connection, so the last bytes arrive close to
    // the end and must not be lost.
    EXPECT_EQ(client_.SendBlocking("bye"), kOk);
    EXPECT_EQ(client_.WaitUntil([&] { return !client_.IsConnected(); }), kOk);
    EXPECT_TRUE(client_.data == bytes + "bye");
  }
}

TEST_F(Schannel, GoesThroughAProxy) {
  client_.Apply("FirewallType=3");
  client_.Apply("FirewallHost=127.0.0.1");
  // Set after FirewallType, because setting the type changes the port as well.
  client_.Apply(StrCat("FirewallPort=", test::StartPeer("dante").port()));
  // The certificate is made out to localhost and would be refused for an address, as a test below
  // shows; with this flag the connect succeeds.
  client_.Apply("SSLSecurityFlags=0x80000000");  // So that the proxy needs no resolver.
  ASSERT_EQ(Connect("127.0.0.1"), kOk) << testing::PrintToString(client_.log);
  EXPECT_EQ(client_.SendBlocking("ping"), kOk);
  EXPECT_EQ(client_.WaitUntil([&] { return client_.data == "ping"; }), kOk);
}

// The same server is refused first and then accepted by the host's decision alone, since its
// issuer is not in the root store.
TEST_F(Schannel, RefusesAnUntrustedCertificateUnlessTheHostAcceptsIt) {
  EXPECT_EQ(Connect("localhost", {{"issuer", "Stranger"}}), kTlsHandshakeFailed);
  EXPECT_EQ(client_.error_text(), kRejected);
  EXPECT_THAT(client_.log, Contains("error 280 error verifying server certificate: 0x800b0109"));
  EXPECT_THAT(client_.certificates.at(0).status.c_str(),
              StartsWith("[0x800b0109] A certification chain processed correctly"));

  client_.accepts_anything = true;
  client_.Apply("ParseSSLServerCert=1");
  client_.Apply("SSLIncludeCertChain=1");
  EXPECT_EQ(Connect("localhost", {{"issuer", "Stranger"}}), kOk);
  // One from the refused connect and two from the accepted one: first the certificate as parsed
  // out of the handshake, then the one that was verified.
  ASSERT_EQ(client_.certificates.size(), 3);
  EXPECT_EQ(client_.certificates[1].status, "Parsed");
  EXPECT_THAT(client_.certificates[1].issuer.c_str(), StartsWith("CN=Stranger"));
  // With the chain included, the text begins with the same certificate as before, and a further
  // one follows it.
  EXPECT_THAT(client_.certificates[2].text.c_str(),
              AllOf(StartsWith(client_.certificates[0].text.c_str()),
                    HasSubstr("\r\n-----BEGIN CERTIFICATE-----")));
}

TEST_F(Schannel, RefusesACertificateForAnotherName) {
  // The CA is trusted and the server is the usual one, so only the name, an address instead of
  // localhost, can be the reason.
  EXPECT_EQ(Connect("127.0.0.1"), kTlsHandshakeFailed);
  EXPECT_EQ(client_.certificates.at(0).status,
            "[0x800b010f] The certificate's CN name does not match the passed value.");
  // After the refusal there is no connection left, so the text cannot go out, not even in clear.
  EXPECT_EQ(client_.SendBlocking("secret"), platform::kSocketNotConnected);
}

TEST_F(Schannel, ReportsAServerThatHangsUpInTheHandshake) {
  EXPECT_EQ(Connect("localhost", {{"fault", "hang_up"}}), kTlsHandshakeFailed);
  // The hang-up is logged first as a disconnect and only then as a failed handshake, and the last
  // entry carries the reason to the host.
  EXPECT_THAT(
      client_.log,
      ElementsAre("Remote host connection complete.", "Remote host disconnected.",
                  StartsWith("error 276 "), "SSL handshake failed.",
                  EndsWith("Server disconnected before handshake completion [0xffffffff].")));
  // The failure leaves TLS and the client usable for another try.
  EXPECT_EQ(Connect("localhost"), kOk);
}

}  // namespace
}  // namespace corvane
