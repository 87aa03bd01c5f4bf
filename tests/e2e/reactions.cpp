#include "e2e/reactions.h"

#include <string>

#ifndef _WIN32
#include "support/native/controls.h"
#endif

namespace corvane::test {
namespace {

void LogOn(Scene& scene) {
  scene.host.Do(CORVANESSH_METHOD_LOG_ON, {"127.0.0.1", scene.site.port()});
}

void ReadAttributes(Scene& scene) {
  scene.host.GetInt64(CORVANESSH_PROPERTY_ATTR_SIZE);
  scene.host.GetText(CORVANESSH_PROPERTY_ATTR_OWNER);
  scene.host.GetInt(CORVANESSH_PROPERTY_REMOTE_FILE_FOUND);
  scene.host.GetText(CORVANESSH_PROPERTY_LISTING_NAME, 0);
  scene.host.Apply("ReadLink=/one");
}

// The texts are long, so that the old ones are freed.
void ChangeEverything(Scene& scene) {
  const std::string text(500, 'x');
  for (const int id : {CORVANESSH_PROPERTY_LOCAL_FILE, CORVANESSH_PROPERTY_REMOTE_FILE,
                       CORVANESSH_PROPERTY_SSH_HOST, CORVANESSH_PROPERTY_LOGON_USER,
                       CORVANESSH_PROPERTY_LOGON_PASSWORD, CORVANESSH_PROPERTY_CLIENT_KEY_STORE}) {
    scene.host.Set(id, text);
  }
  for (const std::string& item :
       Settings{"MaxFileData=131072", "MaxOutstandingPackets=1", "SimultaneousTransferLimit=1",
                "AsyncTransfer=false", "StartByte=5", "ProtocolVersion=6", "MaxWindowSize=5000",
                "MaxPacketSize=100", "LogSSHPackets=false", "KeyRenegotiationThreshold=9000",
                "SSHEncryptionAlgorithms=aes128-cbc", "SSHCompressionAlgorithms=zlib",
                "FileTimeFormat=" + text, "PasswordPrompt=" + text,
                "ClientSSHVersion=SSH-2.0-" + text}) {
    scene.host.Apply(item);
  }
}

// While an action runs, a second one is refused and changes nothing.
void SecondAction(Scene& scene) {
  const bool running = scene.host.GetInt(CORVANESSH_PROPERTY_ACTION_IDLE) == 0;
  const std::size_t entries = scene.listed_names.size();
  const int listed = scene.host.GetInt(CORVANESSH_PROPERTY_LISTING_COUNT);
  const int code = scene.host.Do(CORVANESSH_METHOD_LIST_REMOTE_DIR);
  if (!running) return;
  if (code != CORVANESSH_ERROR_BUSY || scene.listed_names.size() != entries ||
      scene.host.GetInt(CORVANESSH_PROPERTY_LISTING_COUNT) != listed) {
    scene.broken_promises.push_back("A second action ran with code " + std::to_string(code) + ": " +
                                    scene.host.error_text());
  }
}

template <int... kMethods>
void Do(Scene& scene) {
  (scene.host.Do(kMethods), ...);
}

constexpr Reaction kReactions[] = {
    {"Abort", Effect::kMayEndIt, Do<CORVANESSH_METHOD_ABORT>},
    {"LogOff", Effect::kMayEndIt, Do<CORVANESSH_METHOD_LOG_OFF>},
    {"ResetSession", Effect::kMayEndIt, Do<CORVANESSH_METHOD_RESET_SESSION>},
    {"Destroy", Effect::kEndsIt, [](Scene& scene) { scene.host.Destroy(); }},
    {"LogOn", Effect::kNone, LogOn},
    {"LogOff and LogOn", Effect::kMayEndIt,
     [](Scene& scene) {
       scene.host.Do(CORVANESSH_METHOD_LOG_OFF);
       LogOn(scene);
     }},
    {"ServiceEvents", Effect::kNone,
     Do<CORVANESSH_METHOD_SERVICE_EVENTS, CORVANESSH_METHOD_SERVICE_EVENTS>},
    {"Abort and ServiceEvents", Effect::kMayEndIt,
     Do<CORVANESSH_METHOD_ABORT, CORVANESSH_METHOD_SERVICE_EVENTS>},
    {"a second action", Effect::kNone, SecondAction},
    {"a re-key", Effect::kNone,
     [](Scene& scene) { scene.host.Do(CORVANESSH_METHOD_APPLY_SETTING, {"SSHKeyRenegotiate"}); }},
    {"reading attributes", Effect::kNone, ReadAttributes},
    {"changing everything", Effect::kNone, ChangeEverything},
#ifndef _WIN32
    {"taking longer than the timeout", Effect::kNone, [](Scene&) { AdvanceClock(100'000); }},
#endif
};

}  // namespace

std::span<const Reaction> Reactions() { return kReactions; }

}  // namespace corvane::test
