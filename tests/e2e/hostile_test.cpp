// Whatever a server does, a call ends in time with the right bytes or with a code and a text, and
// the object can log on again.

#include <gmock/gmock.h>

#include "e2e/scene.h"
#include "platform/clock.h"
#include "ssh/kex/diffie_hellman.h"
#include "support/hostile/hostile_server.h"
#include "support/hostile/mischief.h"

#ifndef _WIN32
#include "support/native/heap.h"
#endif

namespace corvane::test {
namespace {

using testing::HasSubstr;

// So near to 2^32 that adding 16 wraps to 0 in 32 bits. The row "huge packet" sends kHuge + 4:
// with the 4 bytes of the length field that makes 0xFFFFFFF8, a multiple of 8, so the length is
// wrong by its size and not by a broken block.
constexpr std::uint32_t kHuge = 0xFFFFFFF0;
// The recipient channel in the messages made here, so the number by which the client knows its
// channel.
constexpr std::uint32_t kChannel = 0;
// Twenty whole blocks and a part of one, so the third read or write, which MidDownload and
// MidUpload aim at, has data before and after it.
constexpr std::size_t kFileSize = 20 * Scene::kBlockSize + 1000;
constexpr int kShortTimeoutMillis = 100;
// Just within the longest reply that is taken at all.
constexpr std::size_t kNearlyLongestReply = (4 << 20) - 100;

// What an errand has to end with. The text need only occur somewhere in the object's error text,
// so the empty one of kSuccess and kLost leaves just the code to be checked.
struct Outcome {
  int code = CORVANESSH_OK;
  const char* text = "";
};

constexpr Outcome kSuccess;
constexpr Outcome kTimeout = {CORVANESSH_ERROR_INTERRUPTED, "Timeout."};
constexpr Outcome kBadLength = {CORVANESSH_ERROR_INVALID_PACKET_LENGTH,
                                "Invalid SSH packet length."};
constexpr Outcome kBadMac = {CORVANESSH_ERROR_DECRYPTION_FAILED, "HMAC mismatch"};
constexpr Outcome kUnverified = {CORVANESSH_ERROR_HOST_KEY_UNVERIFIED, "Cannot verify"};
constexpr Outcome kLost = {CORVANESSH_ERROR_DISCONNECTED, ""};

// These five differ only in the code. The text picks out the check that has to catch the row, so a
// failure with the same code but another cause does not pass.
Outcome Violation(const char* text) { return {CORVANESSH_ERROR_PROTOCOL_VIOLATION, text}; }
Outcome CutShort(const char* text) { return {CORVANESSH_ERROR_END_OF_DATA, text}; }
Outcome Malformed(const char* text) { return {CORVANESSH_ERROR_MALFORMED_MESSAGE, text}; }
Outcome Invalid(const char* text) { return {CORVANESSH_ERROR_SFTP_INVALID_REPLY, text}; }
Outcome Refused(const char* text) { return {CORVANESSH_ERROR_SFTP_REQUEST_FAILED, text}; }

// One row of the table: how the server behaves, what the client is doing meanwhile, and how that
// has to end. The errand is a reference to a shared object, not a copy. Settings left out of a row
// are empty.
struct Misbehaviour {
  const char* name;
  Conduct conduct;
  const Errand& errand;
  Outcome outcome;
  Settings settings;
};

// Each of these three settings names a single algorithm, so the two sides cannot settle on another
// and the row tests the one it is about.
const Settings kGroupExchange = {"SSHKeyExchangeAlgorithms=diffie-hellman-group-exchange-sha256"};
const Settings kGcm = {"SSHEncryptionAlgorithms=aes128-gcm@openssh.com"};
const Settings kZlib = {"SSHCompressionAlgorithms=zlib"};
// Any traffic keeps the ordinary timeout from running out.
const Settings kAbsoluteTimeout = {"AbsoluteTimeout=true"};

// The true asks for a reply, so a flood of these makes the client send as well as read.
const std::string kKeepAlive = Wire(SSH_MSG_GLOBAL_REQUEST, kKeepAliveRequest, true);

// A positive mpint with all its bits set, and so odd: the leading zero byte keeps the sign bit
// clear. OddNumber(64) has 64 * 8 = 512 bits and OddNumber(20000) has 160000, the sizes that the
// rows "tiny p" and "vast p" look for in the error text.
std::string OddNumber(std::size_t bytes) { return '\0' + std::string(bytes, '\xFF'); }

// p - 1 of the group that the fixed exchange and the honest group exchange both use.
const std::string kPrimeMinusOne((FixedDhGroup(DhGroupKind::kOakley2).p - 1).ToBytes().view());

// The signature is empty, so a client that verified it before it looked at f would end with
// another error than "out of range". An empty f is the number 0 on the wire.
Mischief WithDhValue(const std::string& f) {
  return At(SSH_MSG_KEXDH_REPLY, Instead(Wire(SSH_MSG_KEXDH_REPLY, HostileHostKey(), f, "")));
}

Mischief WithGroup(const std::string& p, const std::string& g) {
  return At(SSH_MSG_KEX_DH_GEX_GROUP, Instead(Wire(SSH_MSG_KEX_DH_GEX_GROUP, p, g)));
}

// The third reply, so that some data has already gone through and more is still due when the act
// comes.
Mischief MidDownload(Mischief act) { return AtReplyTo(SSH_FXP_READ, act, 3); }
Mischief MidUpload(Mischief act) { return AtReplyTo(SSH_FXP_WRITE, act, 3); }
// The code, message and language tag of an SFTP status. SSH_FX_FAILURE is 4, which is why the row
// "refused read" expects "[4]: No."
Mischief Refusal() { return Answer(SSH_FXP_STATUS, Wire(SSH_FX_FAILURE, "No", "en")); }
// A refusal of a megabyte for each read but the first, whose reply the server keeps back.
Mischief LongRefusalsBehindOneKeptBack() {
  // With the first read unanswered, the download cannot end and the refusals behind it have to
  // wait. Three of them held whole would already exceed the 3 MiB of heap that RunExpecting
  // allows, so the client must not store them like that until the timeout.
  const std::string message(1 << 20, 'x');
  return Both(AtReplyTo(SSH_FXP_READ, Answer(SSH_FXP_STATUS, Wire(SSH_FX_FAILURE, message, "en")),
                        kEveryTime),
              AtReplyTo(SSH_FXP_READ, Omit()));
}

// Where a field of the honest message lies.
constexpr int kFirstNameList = 17;
// An offset into SSH_MSG_KEXDH_REPLY, within the host key blob. A bit flipped there changes the
// key while the signature stays the same. In the first exchange the client then cannot verify the
// key; in a re-key it has to notice that the key is not the one it accepted before.
constexpr int kInsideModulus = 40;
// An SFTP reply starts with a type byte and a 4-byte request id, so the id is at 1 and the rest
// begins at 5: the count of names in SSH_FXP_NAME, the length of the data in SSH_FXP_DATA.
constexpr int kReplyId = 1;
constexpr int kAfterReplyId = 5;

// clang-format off
const Misbehaviour kMisbehaviours[] = {
    {"none", {}, kChores, kSuccess},

    {"chatter before the version", {AtGreeting(Precede("about ssh-2.0\r\n", 1000))}, kLogOn, kSuccess},
    {"endless chatter", {AtGreeting(Precede(std::string(999, 'x') + "\n", 1100))}, kLogOn, {CORVANESSH_ERROR_BAD_SERVER_VERSION, "too much text"}},
    {"endless line", {AtGreeting(Precede(std::string(1000, 'x'), 1100))}, kLogOn, {CORVANESSH_ERROR_BAD_SERVER_VERSION, "too much text"}},
    {"old version", {AtGreeting(Instead("SSH-1.5-Old\n"))}, kLogOn, {CORVANESSH_ERROR_BAD_SERVER_VERSION, "SSH-1.5-Old"}},
    {"no version", {AtGreeting(FallSilent())}, kLogOn, kTimeout},

    {"huge packet", {At(SSH_MSG_KEXINIT, InjectBytes(Wire(kHuge + 4, 0)))}, kLogOn, kBadLength},
    {"empty packet", {At(SSH_MSG_KEXINIT, InjectBytes(Wire(0, 0)))}, kLogOn, kBadLength},
    {"packet of no whole blocks", {At(SSH_MSG_KEXINIT, InjectBytes(Wire(13, 0)))}, kLogOn, kBadLength},
    {"nothing but padding", {At(SSH_MSG_KEXINIT, InjectBytes(Wire(12, 0xFF000000, 0, 0)))}, kLogOn, kBadLength},
    {"name-list that lies", {At(SSH_MSG_KEXINIT, Patch(kFirstNameList, kHuge))}, kLogOn, CutShort("Could not read the server's SSH_MSG_KEXINIT.")},
    {"no common algorithm", {At(SSH_MSG_KEXINIT, FlipBit(kFirstNameList + 4))}, kLogOn, {CORVANESSH_ERROR_NO_COMMON_ALGORITHM, "key exchange"}, {"SSHKeyExchangeAlgorithms=diffie-hellman-group14-sha1"}},
    {"second KEXINIT", {At(SSH_MSG_KEXINIT, Twice())}, kLogOn, Violation("SSH_MSG_KEXINIT")},
    {"early NEWKEYS", {At(SSH_MSG_KEXDH_REPLY, Omit())}, kLogOn, Violation("SSH_MSG_NEWKEYS")},
    {"second reply", {At(SSH_MSG_KEXDH_REPLY, Twice())}, kLogOn, Violation("SSH_MSG_KEXDH_REPLY")},
    {"success in clear", {At(SSH_MSG_NEWKEYS, Blurt(Wire(SSH_MSG_USERAUTH_SUCCESS)))}, kLogOn, Violation("message 52")},
    {"debug in clear", {At(SSH_MSG_NEWKEYS, Precede(Wire(SSH_MSG_DEBUG, true, "", "")))}, kLogOn, kSuccess},
    {"f of 0", {WithDhValue("")}, kLogOn, Violation("out of range")},
    {"f of 1", {WithDhValue("\1")}, kLogOn, Violation("out of range")},
    {"f of p - 1", {WithDhValue(kPrimeMinusOne)}, kLogOn, Violation("out of range")},
    {"f above p", {WithDhValue(OddNumber(128))}, kLogOn, Violation("out of range")},
    {"tiny p", {WithGroup(OddNumber(64), "\2")}, kLogOn, Violation("512 bits"), kGroupExchange},
    {"vast p", {WithGroup(OddNumber(20000), "\2")}, kLogOn, Violation("160000 bits"), kGroupExchange},
    {"even p", {WithGroup(kPrimeMinusOne, "\2")}, kLogOn, Violation("group is invalid"), kGroupExchange},
    {"g of 1", {WithGroup(OddNumber(128), "\1")}, kLogOn, Violation("group is invalid"), kGroupExchange},
    {"forged signature", {At(SSH_MSG_KEXDH_REPLY, FlipBit(-1))}, kLogOn, kUnverified},
    {"another's host key", {At(SSH_MSG_KEXDH_REPLY, FlipBit(kInsideModulus))}, kLogOn, kUnverified},
    {"reply without fields", {At(SSH_MSG_KEXDH_REPLY, Truncate(1))}, kLogOn, Malformed("Could not read the host key in the server's SSH_MSG_KEXDH_REPLY.")},
    {"silence in the key exchange", {At(SSH_MSG_NEWKEYS, FallSilent())}, kLogOn, {CORVANESSH_ERROR_INTERRUPTED, "Interrupted."}},

    {"flipped bit in a MAC", {At(SSH_MSG_SERVICE_ACCEPT, FlipOnWire(-1))}, kLogOn, kBadMac},
    {"flipped bit in a length", {At(SSH_MSG_SERVICE_ACCEPT, FlipOnWire(0))}, kLogOn, kBadLength},
    {"flipped bit in data", {MidDownload(FlipOnWire(100))}, kDownload, kBadMac},
    {"flipped bit under GCM", {MidUpload(FlipOnWire(20))}, kUpload, {CORVANESSH_ERROR_DECRYPTION_FAILED, "Decryption failed"}, kGcm},
    {"compression bomb", {MidDownload(Interject(Wire(SSH_MSG_IGNORE, std::string(1 << 24, 0))))}, kDownload, {CORVANESSH_ERROR_COMPRESSION_FAILED, "decompress"}, kZlib},
    {"disconnect", {MidDownload(Interject(Wire(SSH_MSG_DISCONNECT, 11, "Bye", "")))}, kDownload, kLost},

    {"refusal without fields", {At(SSH_MSG_USERAUTH_FAILURE, Truncate(1))}, kLogOn, {CORVANESSH_ERROR_AUTHENTICATION_FAILED, "Cannot authenticate"}},
    {"names of methods that go on after a NUL", {At(SSH_MSG_USERAUTH_FAILURE, Instead(Wire(SSH_MSG_USERAUTH_FAILURE, std::string("password\0x", 10) + ",none", false)))}, kLogOn, kSuccess},
    {"count of prompts that lies", {At(SSH_MSG_USERAUTH_INFO_REQUEST, Instead(Wire(SSH_MSG_USERAUTH_INFO_REQUEST, "", "", "", kHuge)))}, kLogOnByPrompts, kSuccess},
    {"silence in authentication", {At(SSH_MSG_USERAUTH_SUCCESS, FallSilent())}, kLogOn, kTimeout},
    {"channel data before any channel", {At(SSH_MSG_USERAUTH_SUCCESS, InjectData("x"))}, kLogOn, {CORVANESSH_ERROR_UNKNOWN_CHANNEL, "invalid channel id"}},

    {"channel refused", {At(SSH_MSG_CHANNEL_OPEN_CONFIRMATION, Instead(Wire(SSH_MSG_CHANNEL_OPEN_FAILURE, kChannel)))}, kLogOn, {CORVANESSH_ERROR_CHANNEL_OPEN_FAILED, "Could not open"}},
    {"channel closed before it is open", {At(SSH_MSG_CHANNEL_OPEN_CONFIRMATION, Instead(Wire(SSH_MSG_CHANNEL_CLOSE, kChannel)))}, kLogOn, kLost},
    {"confirmation cut short", {At(SSH_MSG_CHANNEL_OPEN_CONFIRMATION, Truncate(10))}, kLogOn, CutShort("Could not read the server's SSH_MSG_CHANNEL_OPEN_CONFIRMATION.")},
    {"no subsystem and no shell", {At(SSH_MSG_CHANNEL_SUCCESS, Instead(Wire(SSH_MSG_CHANNEL_FAILURE, kChannel)), kEveryTime)}, kLogOn, {CORVANESSH_ERROR_CHANNEL_REQUEST_FAILED, "shell"}},
    {"zero window", {.window = 0}, kLogOn, kTimeout},
    {"tiny window", {.window = 1000}, kUpload, kSuccess},
    {"window that stays shut", {.mischief = At(SSH_MSG_CHANNEL_WINDOW_ADJUST, Omit(), kEveryTime), .window = 10000}, kUpload, kTimeout},
    {"window beyond 32 bits", {MidUpload(Interject(Wire(SSH_MSG_CHANNEL_WINDOW_ADJUST, kChannel, kHuge), 3))}, kUpload, kSuccess},
    {"small maximum packet", {.max_packet = 1000}, kUpload, kSuccess},
    {"no maximum packet", {.max_packet = 0}, kUpload, kSuccess, {"MaxPacketSize=1000"}},
    {"no room in any packet", {.max_packet = 0}, kLogOn, Violation("The channel's maximum packet size leaves no room for data."), {"MaxPacketSize=40"}},
    {"length of data that lies", {MidDownload(Interject(Wire(SSH_MSG_CHANNEL_DATA, kChannel, kHuge)))}, kDownload, CutShort("Could not read the server's SSH_MSG_CHANNEL_DATA.")},
    {"channel closed in a download", {MidDownload(Interject(Wire(SSH_MSG_CHANNEL_CLOSE, kChannel)))}, kDownload, kLost},
    {"channel closed in an upload", {MidUpload(Interject(Wire(SSH_MSG_CHANNEL_CLOSE, kChannel)))}, kUpload, kLost},
    {"hanging up in an upload", {MidUpload(HangUp())}, kUpload, kLost},
    {"hanging up in a listing", {AtReplyTo(SSH_FXP_READDIR, HangUp(), 2)}, kList, kLost},

    {"re-key in authentication", {At(SSH_MSG_USERAUTH_SUCCESS, Rekey())}, kDownload, kSuccess},
    {"re-key at every read", {AtReplyTo(SSH_FXP_READ, Rekey(), kEveryTime)}, kDownload, kSuccess, kZlib},
    {"re-key at every write", {AtReplyTo(SSH_FXP_WRITE, Rekey(), kEveryTime)}, kUpload, kSuccess, {"KeyRenegotiationThreshold=20000"}},
    {"changed host key", {Both(MidDownload(Rekey()), At(SSH_MSG_KEXDH_REPLY, FlipBit(kInsideModulus), 2))}, kDownload, {CORVANESSH_ERROR_HOST_KEY_REJECTED, "different during key renegotiation"}},
    {"forged signature at a re-key", {At(SSH_MSG_KEXDH_REPLY, FlipBit(-1), 2)}, kRekey, kUnverified},
    {"re-key that never ends", {Both(MidUpload(Rekey()), At(SSH_MSG_KEXDH_REPLY, FallSilent(), 2))}, kUpload, kTimeout},

    {"flood of unknown messages", {MidDownload(Interject('\xC8' + std::string(30000, 'x'), 1000))}, kDownload, kSuccess},
    {"flood of channels", {MidDownload(Interject(Wire(SSH_MSG_CHANNEL_OPEN, "x11", 1, 1, 1), 2000))}, kDownload, kSuccess},
    {"flood of error output", {MidDownload(Interject(Wire(SSH_MSG_CHANNEL_EXTENDED_DATA, kChannel, 1, std::string(30000, 'x')), 1000))}, kDownload, kSuccess},
    {"endless flood", {MidDownload(Flood(Wire(SSH_MSG_IGNORE, std::string(10000, 'x'))))}, kDownload, kTimeout, kAbsoluteTimeout},
    {"endless flood of questions", {MidUpload(Flood(kKeepAlive + std::string(1000, 'x')))}, kUpload, kTimeout, kAbsoluteTimeout},

    {"SFTP version 0", {AtReplyTo(SSH_FXP_INIT, Patch(1, 0))}, kLogOn, Invalid("protocol version 0")},
    {"shell greeting in place of SFTP", {AtReplyTo(SSH_FXP_INIT, InjectData("Welcome!\n"))}, kLogOn, Invalid("too long")},
    {"path that lies", {AtReplyTo(SSH_FXP_REALPATH, Answer(SSH_FXP_NAME, Wire(1, kHuge)))}, kLogOn, Invalid("cut short")},
    {"empty reply", {MidDownload(InjectData(Wire(0)))}, kDownload, Invalid("response id")},
    {"huge reply", {MidDownload(InjectData(Wire(kHuge)))}, kDownload, Invalid("too long")},
    {"reply that never ends", {MidDownload(InjectData(Wire(1 << 20)))}, kDownload, kTimeout},
    {"wrong id for a read", {MidDownload(Patch(kReplyId, 999))}, kDownload, Invalid("received 999")},
    {"wrong id for a write", {MidUpload(Patch(kReplyId, 999))}, kUpload, Invalid("received 999")},
    {"wrong type for a read", {MidDownload(Answer(SSH_FXP_HANDLE, Wire("h")))}, kDownload, Invalid("type 103")},
    {"bare OK for a read", {MidDownload(Answer(SSH_FXP_STATUS, Wire(SSH_FX_OK)))}, kDownload, Invalid("type 103")},
    {"bare OK for an open", {AtReplyTo(SSH_FXP_OPEN, Answer(SSH_FXP_STATUS, Wire(SSH_FX_OK)))}, kUpload, Invalid("type 102")},
    {"status without a code", {MidUpload(Answer(SSH_FXP_STATUS, ""))}, kUpload, Refused("[-1]")},
    {"lost reply to a read", {MidDownload(Omit())}, kDownload, kTimeout},
    {"lost reply to a write", {MidUpload(Omit())}, kUpload, kTimeout},
    {"lost reply to a close", {AtReplyTo(SSH_FXP_CLOSE, Omit())}, kUpload, kTimeout},
    {"silence in a queue", {MidDownload(FallSilent())}, kDownloadQueue, kTimeout},
    {"silence in a listing", {AtReplyTo(SSH_FXP_READDIR, FallSilent(), 2)}, kList, kTimeout},
    {"reads out of order", {.reverses_replies = true}, kDownloadQueue, kSuccess},
    {"writes out of order", {.reverses_replies = true}, kUploadQueue, kSuccess},
    {"short reads", {.longest_read = 1000}, kDownload, kSuccess},
    {"short reads out of order", {.reverses_replies = true, .longest_read = 3000}, kDownload, kSuccess},
    {"one empty read", {MidDownload(Answer(SSH_FXP_DATA, Wire("")))}, kDownload, kSuccess},
    {"only empty reads", {.longest_read = 0}, kDownload, Invalid("no data")},
    {"long read", {MidDownload(Answer(SSH_FXP_DATA, Wire(std::string(Scene::kBlockSize + 1, 'x'))))}, kDownload, Invalid("at most 4096")},
    {"reads of nearly the longest reply", {AtReplyTo(SSH_FXP_READ, Answer(SSH_FXP_DATA, Wire(std::string(kNearlyLongestReply, 'x'))), kEveryTime)}, kDownload, Invalid("longer than was asked")},
    {"length of a read that lies", {MidDownload(Patch(kAfterReplyId, kHuge))}, kDownload, Invalid("cut short")},
    {"size too small", {AtReplyTo(SSH_FXP_STAT, Answer(SSH_FXP_ATTRS, Wire(1, std::uint64_t{5000})))}, kDownload, kSuccess},
    {"size too large", {AtReplyTo(SSH_FXP_STAT, Answer(SSH_FXP_ATTRS, Wire(1, ~std::uint64_t{0} / 2)))}, kDownload, kSuccess},
    {"count of extensions that lies", {AtReplyTo(SSH_FXP_STAT, Answer(SSH_FXP_ATTRS, Wire(SSH_FILEXFER_ATTR_EXTENDED, kHuge)))}, kDownload, kSuccess},
    {"attributes cut short before an append", {AtReplyTo(SSH_FXP_STAT, Answer(SSH_FXP_ATTRS, Wire(1, 0)))}, kAppend, kSuccess},
    {"refused read", {MidDownload(Refusal())}, kDownload, Refused("[4]: No.")},
    {"long refusal of a read", {MidDownload(Answer(SSH_FXP_STATUS, Wire(SSH_FX_FAILURE, std::string(1 << 20, 'x'), "en")))}, kDownload, Invalid("type 101 is too long")},
    {"long refusals behind a read kept back", {LongRefusalsBehindOneKeptBack()}, kDownload, kTimeout},
    {"refused read in a queue", {MidDownload(Refusal())}, kDownloadQueue, kSuccess},
    {"full disk", {.largest_file = kFileSize - 1}, kUpload, Refused("Disk full")},
    {"full disk at the close", {AtReplyTo(SSH_FXP_CLOSE, Refusal())}, kUpload, Refused("Close file handle")},
    {"count of names that lies", {AtReplyTo(SSH_FXP_READDIR, Patch(kAfterReplyId, kHuge))}, kList, kSuccess},
    {"names that never come", {AtReplyTo(SSH_FXP_READDIR, Answer(SSH_FXP_NAME, Wire(0)), kEveryTime)}, kList, Invalid("no names")},
};
// clang-format on

// Only a wait that is meant to time out has a short timeout, so a slow machine fails nothing.
int RunExpecting(Scene& scene, const Errand& errand, const Outcome& outcome) {
  // The preparation runs under the ordinary timeout, and only the errand itself under the short
  // one.
  errand.prepare(scene);
  if (outcome.code == kTimeout.code) {
    // Comes before the number, which is then 100 milliseconds and not 100 seconds.
    scene.host.Apply("TimeoutInMilliseconds=true");
    scene.host.Set(CORVANESSH_PROPERTY_TIMEOUT_SECONDS, kShortTimeoutMillis);
  }
#ifdef _WIN32
  return errand.run(scene);
#else
  // The simulated clock and the watched heap give the same figures on any machine.
  constexpr std::int64_t kMostHeapGrowth = 3 << 20;
  const std::int64_t start = platform::TickMillis();
  // The result is dropped: the call discards the peak so far, so that the limit below applies to
  // the errand alone.
  TakePeakHeapGrowth();
  const int code = errand.run(scene);
  // Some rows send more than these 3 MiB: the compression bomb unpacks to 1 << 24 bytes, which is
  // 16 MiB, and a reply of kNearlyLongestReply is just short of 4 MiB. A client that kept such a
  // message whole would fail here even if its code were right.
  EXPECT_LT(TakePeakHeapGrowth(), kMostHeapGrowth);
  if (outcome.code == kTimeout.code) {
    // The errand has to give up within 200 simulated milliseconds, so the client may not start its
    // wait afresh over and over.
    EXPECT_LT(platform::TickMillis() - start, 2 * kShortTimeoutMillis);
  }
  return code;
#endif
}

void Check(const Misbehaviour& row, const Settings& mode) {
  SCOPED_TRACE(row.name + (", " + testing::PrintToString(mode)));
  Scene scene(row.conduct, row.settings, kFileSize);
  for (const std::string& setting : mode) scene.host.Apply(setting);

  const int code = RunExpecting(scene, row.errand, row.outcome);
  EXPECT_EQ(code, row.outcome.code) << scene.host.error_text();
  // On a real clock an earlier wait, with another text, may be the one that times out.
  if (kSimulated || code != kTimeout.code) {
    EXPECT_THAT(scene.host.error_text(), HasSubstr(row.outcome.text));
  }
  EXPECT_TRUE(scene.Holds(row.errand, code));
  // Comes last because it uses the object again, while the checks above need the error text and
  // the files as the errand left them.
  EXPECT_TRUE(scene.Recovers());
}

// Between them the two modes have each way of waiting and each way of transferring.
const Settings kModes[] = {{kWaitModes[0], kTransferModes[0]}, {kWaitModes[1], kTransferModes[1]}};

TEST(Hostile, EachMisbehaviourHasItsOutcome) {
  // The checks are not fatal, so a row that fails is reported by name and the rest still run.
  for (const Misbehaviour& row : kMisbehaviours) {
    for (const Settings& mode : kModes) Check(row, mode);
  }
}

#ifndef _WIN32
// A reply that was long for once costs its memory only while it is read. Here it is a batch of
// names whose first entry has megabytes of extended attributes, which are passed over.
TEST(Hostile, ALongReplyLeavesNoMemoryHeld) {
  // A batch of two names. The first has one extension, "x", with 2 MiB of data; the second has
  // flags of 0 and so no attributes. The second name is found only if the client steps over
  // exactly those 2 MiB.
  const std::string long_names = Wire(2, "one", "-r one", SSH_FILEXFER_ATTR_EXTENDED, 1, "x",
                                      std::string(2 << 20, 'x'), "three", "-r three", 0);
  Scene scene({AtReplyTo(SSH_FXP_READDIR, Answer(SSH_FXP_NAME, long_names))});
  kList.prepare(scene);
  TakePeakHeapGrowth();
  EXPECT_TRUE(scene.host.Succeeds(kList.run(scene)));
  EXPECT_TRUE(kList.fulfilled(scene));
  // This is what is still held, not the peak: a buffer kept at the size of the reply would hold
  // over 2 MiB and break the limit of 1 MiB.
  EXPECT_LT(HeapGrowth(), 1 << 20);
}
#endif

TEST(Hostile, BytesMayComeOneAtATime) {
  // One counter mode, one chaining mode and one with a tag in place of a separate MAC, so lengths,
  // blocks, MACs and tags all arrive in pieces.
  for (const char* cipher : {"aes128-ctr", "3des-cbc", "aes256-gcm@openssh.com"}) {
    // The file is one byte longer than a block, so a transfer does not end with its first full
    // block. The re-key at the first read also arrives byte by byte.
    Scene scene({.mischief = AtReplyTo(SSH_FXP_READ, Rekey()), .piece_size = 1},
                {std::string("SSHEncryptionAlgorithms=") + cipher}, Scene::kBlockSize + 1);
    for (const Errand* errand : {&kList, &kDownload, &kUpload}) {
      EXPECT_TRUE(scene.host.Succeeds(scene.Run(*errand))) << cipher;
      EXPECT_TRUE(errand->fulfilled(scene)) << cipher;
    }
  }
}

// How many bytes an honest server has sent when the errand begins, and when it ends.
std::pair<std::size_t, std::size_t> StreamOf(const Errand& errand, const Settings& mode) {
  // The mode is the same as in the runs that are cut, because the traffic, and with it the byte
  // counts, may depend on it.
  Scene scene({}, mode);
  errand.prepare(scene);
  // Counted after the preparation, so that the cuts fall within the errand and not in what leads
  // up to it.
  const std::size_t begin = scene.site.bytes_sent();
  EXPECT_TRUE(scene.host.Succeeds(errand.run(scene)));
  return {begin, scene.site.bytes_sent()};
}

// Runs the errand with the connection cut at points all along it, and then `go_on`.
void CutAllAlong(const Errand& errand, const std::function<void(Scene&, int code)>& go_on) {
  constexpr std::size_t kCuts = kSimulated ? 80 : 20;
  for (const Settings& mode : kModes) {
    const auto [begin, end] = StreamOf(errand, mode);
    // Steps through the errand's own bytes: if it begins at 1000 and ends at 9000, 80 cuts give a
    // step of 8000 / 80 + 1 = 101, so 1001, 1102 and so on up to 8980. The 1 added keeps the step
    // above 0 when the errand has fewer bytes than kCuts. As cut stays below end, at least the
    // last byte is lost.
    for (std::size_t cut = begin + 1; cut < end; cut += (end - begin) / kCuts + 1) {
      SCOPED_TRACE(mode[0] + ", cut after byte " + std::to_string(cut));
      Scene scene({.hang_up_after = cut}, mode);
      const int code = scene.Run(errand);
      EXPECT_TRUE(scene.Holds(errand, code));
      go_on(scene, code);
    }
  }
}

// Only a download that has all its bytes may get over the loss.
void Resume(Scene& scene, const Errand& errand, int code,
            const std::function<std::string()>& kept) {
  // Errands are shared objects, so the address tells which one this is. An upload gets no such
  // pardon: a cut has to end it with CORVANESSH_ERROR_DISCONNECTED, whatever had arrived.
  if (code == CORVANESSH_OK && &errand == &kDownload) return;
  EXPECT_EQ(code, CORVANESSH_ERROR_DISCONNECTED) << scene.host.error_text();
  ASSERT_TRUE(scene.host.Succeeds(scene.host.LogOn()));

  // The start byte is the length of what was kept, provided that this is a true beginning of the
  // content: 5000 right bytes resume at 5000. Wrong bytes make it start again at 0, and so does an
  // empty file, whose length is 0.
  const std::string front = kept();
  scene.host.SetInt64(CORVANESSH_PROPERTY_START_BYTE,
                      scene.content().starts_with(front) ? std::ssize(front) : 0);
  // Calls run without prepare, since the logon has been made above and the start byte has to stay
  // as it was set.
  EXPECT_TRUE(scene.host.Succeeds(errand.run(scene)));
  EXPECT_TRUE(errand.fulfilled(scene));
}

TEST(Hostile, ALogonThatIsCutFailsAndCanBeRepeated) {
  CutAllAlong(kLogOn, [](Scene& scene, int code) {
    // Which code it is may depend on where the cut falls, so only success is ruled out.
    EXPECT_NE(code, CORVANESSH_OK);
    EXPECT_EQ(scene.host.GetInt(CORVANESSH_PROPERTY_IS_LOGGED_ON), 0);
    EXPECT_TRUE(scene.Recovers());
  });
}

TEST(Hostile, ADownloadThatIsCutResumesToAnIdenticalFile) {
  CutAllAlong(kDownload, [](Scene& scene, int code) {
    // What was kept is the local copy, read only when Resume asks for it, after the new logon.
    Resume(scene, kDownload, code, [&] { return ReadFile(scene.copy_path()); });
  });
}

TEST(Hostile, AnUploadThatIsCutResumesToAnIdenticalFile) {
  CutAllAlong(kUpload, [](Scene& scene, int code) {
    // For an upload the part that was kept lies on the server, so the scene's site is asked and
    // not the local disk.
    Resume(scene, kUpload, code, [&] { return scene.site.files()["/new"]; });
  });
}

}  // namespace
}  // namespace corvane::test
