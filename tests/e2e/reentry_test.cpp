// The host may call anything from any event. Each reaction is tried at each event of each errand.

#include <gmock/gmock.h>

#include <set>

#include "e2e/reactions.h"
#include "e2e/scene.h"
#include "platform/message_window.h"
#include "platform/socket.h"
#include "support/hostile/mischief.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace corvane::test {
namespace {

using testing::AnyOf;

// A server that re-keys, complains and leaves while the host has nothing to do.
const Conduct kRestless = {Both(
    At(SSH_MSG_IGNORE, Both(Interject(Wire(SSH_MSG_USERAUTH_GSSAPI_ERROR, 1, 2, "Odd")), Rekey())),
    At(SSH_MSG_NEWKEYS, Interject(Wire(SSH_MSG_CHANNEL_CLOSE, 0)), 2))};

// Waits with `step` until the connection to the restless server has ended.
int Idle(Scene& scene, void (*step)(Scene&)) {
  bool ended = false;
  scene.host.On(CORVANESSH_EVENT_LINK_DOWN, [&](Event&) { ended = true; });
  while (!ended && scene.host.object() != nullptr) step(scene);
  scene.host.On(CORVANESSH_EVENT_LINK_DOWN, [](Event&) {});
  return CORVANESSH_OK;
}

void LogOnAndNudge(Scene& scene) {
  scene.host.LogOn();
  scene.Nudge();
}

void ServiceEvents(Scene& scene) { scene.host.Do(CORVANESSH_METHOD_SERVICE_EVENTS); }

void DispatchOwnMessage(Scene& /*scene*/) {
  if (platform::DispatchOneMessage(nullptr) == platform::Dispatched::kNothing) {
    platform::WaitForMessages(20);
  }
}

constexpr Errand kServiceEvents = {"ServiceEvents", LogOnAndNudge,
                                   [](Scene& scene) { return Idle(scene, ServiceEvents); },
                                   [](Scene&) { return true; }};

constexpr Errand kOwnMessageLoop = {"the host's own message loop", LogOnAndNudge,
                                    [](Scene& scene) { return Idle(scene, DispatchOwnMessage); },
                                    [](Scene&) { return true; }};

constexpr Errand kLogOff = {"logoff", [](Scene& scene) { scene.host.LogOn(); },
                            [](Scene& scene) { return scene.host.Do(CORVANESSH_METHOD_LOG_OFF); },
                            [](Scene&) { return true; }};

const std::string kPacketLog = "LogSSHPackets=true";

struct Situation {
  const Errand& errand;
  Settings settings;
  Conduct conduct;
  // Of these first events another situation has the same.
  std::size_t events_to_skip = 0;
};

constexpr std::size_t kEventsBeforeAuthentication = 24;

const Situation kSituations[] = {
    {kLogOn, {kPacketLog}},
    {kLogOnWithNewPassword, {}, {}, kEventsBeforeAuthentication},
    {kLogOnByPrompts, {}, {}, kEventsBeforeAuthentication},
    {kLogOnByOwnPackets, {}, {}, kEventsBeforeAuthentication},
    {kLogOff},
    {kRekey},
    {kDownload, {kPacketLog}},
    {kDownload, {"AsyncTransfer=false"}, {AtReplyTo(SSH_FXP_READ, Rekey(), 2)}},
    {kUpload, {kPacketLog}, {.window = 6000}},
    {kUpload, {"AsyncTransfer=false"}},
    {kDownloadQueue},
    {kUploadQueue, {"AsyncTransfer=false"}},
    {kList, {kPacketLog}},
    {kServiceEvents, {}, kRestless},
    {kOwnMessageLoop, {}, kRestless},
};

void CheckCode(Scene& scene, const Situation& situation, const Reaction& reaction, int code) {
  const bool is_a_call =
      &situation.errand != &kServiceEvents && &situation.errand != &kOwnMessageLoop;
  if (reaction.effect == Effect::kNone) {
    EXPECT_TRUE(scene.host.Succeeds(code));
  } else if (reaction.effect == Effect::kEndsIt && is_a_call) {
    EXPECT_EQ(code, CORVANESSH_ERROR_INTERRUPTED);
  } else {
    EXPECT_THAT(code, AnyOf(CORVANESSH_OK, CORVANESSH_ERROR_INTERRUPTED,
                            CORVANESSH_ERROR_DISCONNECTED, platform::kSocketNotConnected));
  }
}

// The ids of the events that an errand raises when nothing disturbs it.
std::vector<int> EventsOf(const Situation& situation) {
  Scene scene(situation.conduct, situation.settings);
  situation.errand.prepare(scene);
  std::vector<int> events;
  scene.host.after_any_event = [&](int event_id) { events.push_back(event_id); };
  EXPECT_TRUE(scene.host.Succeeds(situation.errand.run(scene)));
  scene.host.after_any_event = nullptr;
  return events;
}

void ReactAt(std::size_t index, const Situation& situation, const Reaction& reaction,
             const std::string& wait_mode) {
  Scene scene(situation.conduct, situation.settings);
  scene.host.Apply(wait_mode);
  situation.errand.prepare(scene);

  int reacted_to = 0;
  std::string last_status;
  scene.host.after_any_event = [&, seen = std::size_t{0}](int event_id) mutable {
    EXPECT_NE(scene.host.object(), nullptr) << "Event " << event_id << " came after Destroy.";
    if (seen++ != index) return;
    reacted_to = event_id;
    last_status = scene.host.status_texts.empty() ? "" : scene.host.status_texts.back();
    reaction.react(scene);
  };
  const int code = situation.errand.run(scene);
  scene.host.after_any_event = nullptr;

  SCOPED_TRACE(testing::Message() << reaction.name << " in " << situation.errand.name << ", "
                                  << wait_mode << ", from event " << reacted_to << " at " << index
                                  << ", after: " << last_status.substr(0, 70));
  if (reacted_to != 0) CheckCode(scene, situation, reaction, code);
  EXPECT_TRUE(scene.Holds(situation.errand, code));
  EXPECT_TRUE(scene.GoesOn());
}

// The ways of waiting take turns, and so do the reactions where not all are tried.
void ReactAllAt(std::size_t index, const Situation& situation, std::size_t stride) {
  for (std::size_t i = index % stride; i < Reactions().size(); i += stride) {
    const bool polls = &situation.errand != &kOwnMessageLoop && (index + i / stride) % 2 != 0;
    ReactAt(index, situation, Reactions()[i], kWaitModes[polls]);
  }
}

TEST(Reentry, EachReactionFromEachEvent) {
  constexpr std::size_t kEventCount = 12;
  constexpr std::size_t kStrideForRepeats = kSimulated ? 1 : 11;
  std::set<int> tried;
  for (const Situation& situation : kSituations) {
    const std::vector<int> events = EventsOf(situation);
    for (std::size_t index = situation.events_to_skip; index < events.size(); ++index) {
      const bool is_new = tried.insert(events[index]).second;
      const bool tries_all = is_new || (&situation.errand == &kOwnMessageLoop &&
                                        events[index] != CORVANESSH_EVENT_STATUS_TEXT);
      ReactAllAt(index, situation, tries_all ? 1 : kStrideForRepeats);
    }
  }
  EXPECT_EQ(tried.size(), kEventCount);
}

#ifdef _WIN32
TEST(Quit, EndsAWaitAndStaysForTheHost) {
  constexpr int kExitCode = 42;
  Scene scene({AtReplyTo(SSH_FXP_READ, FallSilent(), 2)});
  scene.host.On(CORVANESSH_EVENT_TRANSFER_PROGRESS, [](Event&) { PostQuitMessage(kExitCode); });
  scene.host.Set(CORVANESSH_PROPERTY_TIMEOUT_SECONDS, 0);

  const int code = scene.Run(kDownload);
  EXPECT_EQ(code, CORVANESSH_ERROR_INTERRUPTED);
  EXPECT_TRUE(scene.Holds(kDownload, code));

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  EXPECT_EQ(message.wParam, kExitCode);
  scene.host.On(CORVANESSH_EVENT_TRANSFER_PROGRESS, [](Event&) {});
  EXPECT_TRUE(scene.Recovers());
}
#endif

}  // namespace
}  // namespace corvane::test
