// A whole connection through the exported functions. The server is honest and does the encrypting;
// the input chooses an errand, the settings and a reaction of the host, and then edits the server's
// messages before they are sealed.
//
//   byte errand, byte algorithms, uint16 settings, byte habits, byte reaction, byte its event,
//   and any number of: byte messages to pass, byte kind of edit, byte place, byte length, text

#include <array>
#include <bitset>
#include <deque>
#include <utility>

#include "core/byte_buf.h"
#include "e2e/reactions.h"
#include "e2e/scene.h"
#include "fuzz/fuzzer.h"
#include "support/hostile/mischief.h"

namespace corvane::test {
namespace {

constexpr std::size_t kMostEdits = 16;

constexpr std::array kErrands = {
    &kLogOn,          &kLogOnWithNewPassword,
    &kLogOnByPrompts, &kLogOnByOwnPackets,
    &kLogOnByKey,     &kRekey,
    &kDownload,       &kUpload,
    &kAppend,         &kDownloadQueue,
    &kUploadQueue,    &kList,
    &kChores,
};

constexpr std::array kAlgorithms = {
    "SSHEncryptionAlgorithms=aes128-ctr",
    "SSHEncryptionAlgorithms=aes128-cbc",
    "SSHEncryptionAlgorithms=aes128-gcm@openssh.com",
    "SSHEncryptionAlgorithms=arcfour128",
    "SSHCompressionAlgorithms=zlib",
    "SSHCompressionAlgorithms=zlib@openssh.com",
    "SSHKeyExchangeAlgorithms=diffie-hellman-group-exchange-sha1",
};

// A bit each. Of the versions the last one counts.
constexpr std::array kSettings = {
    "UseWindowsMessages=false",
    "AsyncTransfer=false",
    "LogSSHPackets=true",
    "ProtocolVersion=2",
    "ProtocolVersion=4",
    "ProtocolVersion=5",
    "ProtocolVersion=6",
    "PreserveFileTime=true",
    "KeyRenegotiationThreshold=9000",
    "MaxWindowSize=3000",
    "IgnoreInvalidPackets=true",
    "FailOnBadSSHVersion=false",
    "SendLocalKeysAfterRemoteKeys=true",
    "SSHKeepAliveInterval=1",
    "AutoReconnect=1",
    "TransferMode=1",
};

struct Edit {
  int messages_to_pass;
  Mischief act;
};

class Input {
 public:
  explicit Input(ByteView bytes) : reader_(bytes) {}

  bool at_end() const { return reader_.rest().empty(); }
  std::uint8_t Byte() { return ByteBufReadUintLE(reader_, 1); }
  std::string Text() { return std::string(reader_.Take(Byte()).text()); }
  auto OneOf(const auto& choices) { return choices[Byte() % choices.size()]; }

 private:
  ByteReader reader_;
};

Mischief Splice(std::size_t place, std::size_t removed, const std::string& text) {
  return [=](HostileServer&, Utterance& next) {
    next.bytes.replace(std::min(place, next.bytes.size()), removed, text);
  };
}

// Sets `forged` for an edit that can tell a lie which no client could see through.
Mischief ReadAct(Input& input, bool& forged) {
  const std::size_t kind = input.Byte();
  const std::uint8_t place = input.Byte();
  const std::string text = input.Text();
  const Mischief disturbances[] = {Omit(),       Twice(),           Rekey(),          HangUp(),
                                   FallSilent(), FlipOnWire(place), InjectBytes(text)};
  const Mischief forgeries[] = {Splice(place, text.size(), text),
                                Splice(place, 0, text),
                                Splice(place, std::string::npos, text),
                                Precede(text),
                                Blurt(static_cast<char>(place) + text),
                                InjectData(text),
                                Answer(static_cast<SftpMessage>(place), text)};
  const std::size_t index = kind % (std::size(disturbances) + std::size(forgeries));
  if (index < std::size(disturbances)) return disturbances[index];
  forged = true;
  return forgeries[index - std::size(disturbances)];
}

Mischief ReadEdits(Input& input, bool& forged) {
  std::deque<Edit> edits;
  while (!input.at_end() && edits.size() < kMostEdits) {
    edits.push_back({input.Byte(), ReadAct(input, forged)});
  }
  return [edits](HostileServer& server, Utterance& next) mutable {
    // An edit may make the server say more, so it is off the list before it runs.
    while (!edits.empty() && edits.front().messages_to_pass-- == 0) {
      const Mischief act = std::move(edits.front().act);
      edits.pop_front();
      act(server, next);
    }
  };
}

Settings ReadSettings(Input& input) {
  Settings settings = {input.OneOf(kAlgorithms), "SelectWaitMillis=5000"};
  const int high = input.Byte();
  const int bits = high << 8 | input.Byte();
  for (std::size_t i = 0; i < kSettings.size(); ++i) {
    if ((bits >> i & 1) != 0) settings.emplace_back(kSettings[i]);
  }
  return settings;
}

Conduct ReadHabits(Input& input) {
  const std::bitset<8> habits = input.Byte();
  Conduct conduct{.reverses_replies = habits[0]};
  if (habits[1]) conduct.piece_size = 333;
  if (habits[2]) conduct.window = 3000;
  if (habits[3]) conduct.max_packet = 1000;
  if (habits[4]) conduct.longest_read = 1500;
  if (habits[5]) conduct.largest_file = Scene::kFileSize / 2;
  return conduct;
}

void Demand(const testing::AssertionResult& result) { Require(result, result.message()); }

void Run(Input input) {
  const Errand& errand = *input.OneOf(kErrands);
  const Settings settings = ReadSettings(input);
  Conduct conduct = ReadHabits(input);
  const Reaction reaction = input.OneOf(Reactions());
  int events_left = input.Byte();
  // Converted text is not the file's content either.
  bool forged = settings.back() == kSettings.back();
  conduct.mischief = ReadEdits(input, forged);
  Scene scene(conduct, settings);

  errand.prepare(scene);
  // Before a late logon, a reaction would make another errand of it.
  const bool connected = scene.host.GetInt(CORVANESSH_PROPERTY_IS_LOGGED_ON) != 0;
  scene.host.after_any_event = [&](int) {
    if (--events_left != 0) return;
    forged = forged || !connected;
    reaction.react(scene);
  };
  const int code = errand.run(scene);
  if (!forged) Demand(scene.Holds(errand, code));
  if (scene.host.object() == nullptr) return;
  Require(code == CORVANESSH_OK || !scene.host.error_text().empty(), "a failure has a text");

  scene.host.Do(CORVANESSH_METHOD_SERVICE_EVENTS);
  scene.host.after_any_event = nullptr;
  if (scene.host.object() != nullptr) scene.host.Apply("TransferMode=0");
  Demand(scene.Recovers());
}

}  // namespace
}  // namespace corvane::test

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::test::Run(corvane::test::Input({data, size}));
  return 0;
}
