// The nth allocation, or the nth access to a local file, fails, for n rising until the errand no
// longer gets that far.

#include <gmock/gmock.h>

#include <filesystem>

#include "e2e/scene.h"
#include "support/hostile/mischief.h"
#include "support/native/controls.h"
#include "support/native/heap.h"

namespace corvane::test {
namespace {

// Longer than what a string keeps inside itself.
const std::string kLongText(300, 'x');
const std::string kLongItem = "PasswordPrompt=" + kLongText;

int Configure(Scene& scene) {
  CorvaneSSH_SFTP* const object = scene.host.object();
  RETURN_IF_ERROR(scene.host.Set(CORVANESSH_PROPERTY_LOCAL_FILE, kLongText));
  RETURN_IF_ERROR(scene.host.Set(CORVANESSH_PROPERTY_REMOTE_PATH, kLongText));
  for (const char* item :
       {kLongItem.c_str(), "PasswordPrompt", "SSHMacAlgorithms=hmac-md5,hmac-sha1",
        "AuthModeList=a,b", "TcpNoDelay=true"}) {
    std::int64_t slots[] = {Param(item).value, 0};
    RETURN_IF_ERROR(CorvaneSSH_SFTP_Do(object, CORVANESSH_METHOD_APPLY_SETTING, 2, slots, nullptr));
  }
  CorvaneSSH_SFTP_Get(object, int{CORVANESSH_PROPERTY_LOCAL_FILE} + CORVANESSH_FORM_WIDE, 0,
                      nullptr);
  RETURN_IF_ERROR(scene.host.error_code());
  return CorvaneSSH_SFTP_Do(object, CORVANESSH_METHOD_RESET_SESSION, 0, nullptr, nullptr);
}

constexpr Errand kConfigure = {
    "settings", [](Scene&) {}, Configure,
    [](Scene& scene) { return scene.host.Apply("PasswordPrompt") == kLongText; }};

constexpr Errand kLoadKey = {
    "loading a key",
    [](Scene& scene) {
      scene.host.Set(CORVANESSH_PROPERTY_CLIENT_KEY_STORE_TYPE, CORVANESSH_STORE_PEM_KEY_FILE);
      scene.host.Set(CORVANESSH_PROPERTY_CLIENT_KEY_STORE, FixturePath("keys/data/rsa.pem"));
    },
    [](Scene& scene) { return scene.host.Set(CORVANESSH_PROPERTY_CLIENT_KEY_SUBJECT, "*"); },
    [](Scene& scene) {
      return !scene.host.GetBytes(CORVANESSH_PROPERTY_CLIENT_KEY_ENCODED).empty();
    }};

struct Situation {
  const Errand& errand;
  Settings settings;
  Conduct conduct;
};

const Situation kSituations[] = {
    {kConfigure},
    {kLoadKey},
    {kLogOn, {"SSHCompressionAlgorithms=zlib"}},
    {kLogOnByKey, {"UseWindowsMessages=false"}},
    {kDownload, {}, {AtReplyTo(SSH_FXP_READ, Rekey(), 2)}},
    {kDownload, {"AsyncTransfer=false", "UseWindowsMessages=false", "PreserveFileTime=true"}},
    {kUpload, {"LogSSHPackets=true", "PreserveFileTime=true"}},
    {kUpload, {"AsyncTransfer=false"}},
    {kDownloadQueue},
    {kUploadQueue, {"AsyncTransfer=false"}},
    {kList},
    {kChores},
};

auto OpenDescriptors() {
  return std::ranges::distance(std::filesystem::directory_iterator("/proc/self/fd"));
}

// Runs each errand with the nth of something failing. `run` returns nothing if there was no nth.
void FailEachInTurn(const std::function<std::optional<int>(Scene&, const Errand&, int nth)>& run) {
  const auto descriptors = OpenDescriptors();
  for (const Situation& situation : kSituations) {
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE(testing::Message() << situation.errand.name << ", failure " << nth);
      Scene scene(situation.conduct, situation.settings);
      situation.errand.prepare(scene);
      const std::optional<int> code = run(scene, situation.errand, nth);
      if (!code) break;
      EXPECT_TRUE(scene.Holds(situation.errand, *code));
      EXPECT_TRUE(scene.GoesOn());
    }
  }
  EXPECT_EQ(OpenDescriptors(), descriptors);
}

class Allocation : public testing::TestWithParam<Shortage> {};

TEST_P(Allocation, ThatFailsInCreateGivesNoObject) {
  for (int nth = 1;; ++nth) {
    CorvaneSSH_SFTP* object = nullptr;
    bool failed = false;
    {
      const FailingAllocation failure(nth, GetParam());
      object = CorvaneSSH_SFTP_Create(nullptr, nullptr, nullptr);
      CorvaneSSH_SFTP_Destroy(object);
      failed = failure.happened();
    }
    ASSERT_EQ(object == nullptr, failed) << nth;
    if (!failed) break;
  }
}

TEST_P(Allocation, ThatFailsInAMethodLeavesItsResultEmpty) {
  const Host host;
  std::int64_t slots[] = {Param(kLongText.c_str()).value, 0};
  std::int32_t lengths[] = {static_cast<std::int32_t>(kLongText.size()), 0};
  {
    const FailingAllocation failure(1, GetParam());
    CorvaneSSH_SFTP_Do(host.object(), CORVANESSH_METHOD_BYTES_TO_HEX, 2, slots, lengths);
  }
  EXPECT_EQ(host.error_code(), CORVANESSH_ERROR_OUT_OF_MEMORY);
  EXPECT_STREQ(reinterpret_cast<const char*>(slots[1]), "");
}

// The host's own callback allocates too, which stands for the copy of a long text for an event.
TEST_P(Allocation, ThatFailsGivesItsCode) {
  FailEachInTurn([](Scene& scene, const Errand& errand, int nth) -> std::optional<int> {
    int code = CORVANESSH_OK;
    {
      const FailingAllocation failure(nth, GetParam());
      code = errand.run(scene);
      if (!failure.happened()) return std::nullopt;
    }
    EXPECT_EQ(code, CORVANESSH_ERROR_OUT_OF_MEMORY) << scene.host.error_text();
    EXPECT_THAT(scene.host.error_text(), testing::HasSubstr("Out of memory."));
    return code;
  });
}

INSTANTIATE_TEST_SUITE_P(, Allocation, testing::Values(Shortage::kPassing, Shortage::kLasting));

TEST(LocalFile, AnAccessThatFailsIsReportedAndLeavesNoHandleOpen) {
  FailEachInTurn([](Scene& scene, const Errand& errand, int nth) -> std::optional<int> {
    FailFileAccess(nth);
    const int code = errand.run(scene);
    if (!FailFileAccess(0)) return std::nullopt;
    const bool queued = &errand == &kDownloadQueue || &errand == &kUploadQueue;
    EXPECT_EQ(code == CORVANESSH_OK, queued) << code;
    EXPECT_EQ(scene.site.open_handles(), 0);
    return code;
  });
}

}  // namespace
}  // namespace corvane::test
