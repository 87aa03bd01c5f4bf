#include "e2e/scene.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/hex.h"
#include "ssh/messages.h"
#include "support/hostile/hostile_server.h"

namespace corvane::test {
namespace {

constexpr std::string_view kOldContent = "What the file held before.";
constexpr const char* kQueuedNames[] = {"one", "two", "three"};

// Runs a method that takes at most one text.
int Call(Scene& scene, int method, const char* text = nullptr) {
  std::int64_t slots[] = {reinterpret_cast<std::intptr_t>(text), 0};
  return CorvaneSSH_SFTP_Do(scene.host.object(), method, 2, slots, nullptr);
}

template <int kMethod>
int RunMethod(Scene& scene) {
  return Call(scene, kMethod);
}

int RunLogOn(Scene& scene) { return scene.host.LogOn(); }

bool Always(Scene& /*scene*/) { return true; }

bool LocalFileIs(const std::string& path, std::string_view content) {
  return FileExists(path) && ReadFile(path) == content;
}

bool RemoteFileIs(Scene& scene, const std::string& path, std::string_view content) {
  const MemoryFiles files = scene.site.files();
  return files.contains(path) && files.at(path) == content;
}

// A file of a queue may fail alone, if the host is told.
bool WasReported(const Scene& scene, std::string_view name) {
  return std::ranges::count(scene.failed_files, name) > 0;
}

void Connect(Scene& scene) {
  if (scene.host.GetInt(CORVANESSH_PROPERTY_IS_LOGGED_ON) == 0) scene.host.LogOn();
}

void Name(Scene& scene, const std::string& local, const std::string& remote) {
  Connect(scene);
  scene.host.Set(CORVANESSH_PROPERTY_LOCAL_FILE, local);
  scene.host.Set(CORVANESSH_PROPERTY_REMOTE_FILE, remote);
}

void PrepareUpload(Scene& scene, const std::string& remote) {
  WriteFile(scene.dir / "source", scene.content());
  Name(scene, scene.dir / "source", remote);
}

void AnswerPrompts(Scene& scene, std::string_view password) {
  scene.host.Set(CORVANESSH_PROPERTY_LOGON_PASSWORD, password);
  scene.host.On(CORVANESSH_EVENT_AUTH_PROMPT, [](Event& event) { event.Answer(3, "answer"); });
}

void WriteOwnPackets(Scene& scene) {
  static const Str request =
      ToHex(Wire(SSH_MSG_USERAUTH_REQUEST, "user", "ssh-connection", "password", false, "secret"));
  scene.host.Set(CORVANESSH_PROPERTY_USER_AUTH_MODE, CORVANESSH_AUTH_CUSTOM);
  scene.host.On(CORVANESSH_EVENT_AUTH_PACKET,
                [](Event& event) { event.Answer(0, request.c_str()); });
}

void LoadKey(Scene& scene) {
  scene.host.Set(CORVANESSH_PROPERTY_CLIENT_KEY_STORE_TYPE, CORVANESSH_STORE_PEM_KEY_FILE);
  scene.host.Set(CORVANESSH_PROPERTY_CLIENT_KEY_STORE, FixturePath("keys/data/rsa.pem"));
  scene.host.Set(CORVANESSH_PROPERTY_CLIENT_KEY_SUBJECT, "*");
}

int RunChores(Scene& scene) {
  RETURN_IF_ERROR(scene.host.Set(CORVANESSH_PROPERTY_PERMISSIONS_OCTAL, "600"));
  RETURN_IF_ERROR(Call(scene, CORVANESSH_METHOD_STORE_ATTRIBUTES));
  RETURN_IF_ERROR(Call(scene, CORVANESSH_METHOD_APPLY_SETTING, "ReadLink=/two"));
  RETURN_IF_ERROR(scene.host.Set(CORVANESSH_PROPERTY_REMOTE_PATH, "/"));
  RETURN_IF_ERROR(Call(scene, CORVANESSH_METHOD_CREATE_REMOTE_DIR, "/made"));
  RETURN_IF_ERROR(Call(scene, CORVANESSH_METHOD_RENAME_REMOTE, "/renamed"));
  return Call(scene, CORVANESSH_METHOD_REMOVE_FILE, "/renamed");
}

}  // namespace

constexpr Errand kLogOn = {"logon", [](Scene&) {}, RunLogOn, Always};
constexpr Errand kLogOnWithNewPassword = {
    "logon with a new password",
    [](Scene& scene) { AnswerPrompts(scene, HostileServer::kExpiredPassword); }, RunLogOn, Always};
constexpr Errand kLogOnByPrompts = {
    "logon by prompts", [](Scene& scene) { AnswerPrompts(scene, ""); }, RunLogOn, Always};
constexpr Errand kLogOnByOwnPackets = {"logon by own packets", WriteOwnPackets, RunLogOn, Always};
constexpr Errand kLogOnByKey = {"logon by key", LoadKey, RunLogOn, Always};

constexpr Errand kRekey = {
    "re-key", Connect,
    [](Scene& scene) { return Call(scene, CORVANESSH_METHOD_APPLY_SETTING, "SSHKeyRenegotiate"); },
    Always};

constexpr Errand kDownload = {
    "download",
    [](Scene& scene) {
      WriteFile(scene.copy_path(), kOldContent);
      Name(scene, scene.copy_path(), "/one");
    },
    RunMethod<CORVANESSH_METHOD_DOWNLOAD_FILE>,
    [](Scene& scene) { return LocalFileIs(scene.copy_path(), scene.content()); }};

constexpr Errand kUpload = {
    "upload", [](Scene& scene) { PrepareUpload(scene, "/new"); },
    RunMethod<CORVANESSH_METHOD_UPLOAD_FILE>,
    [](Scene& scene) { return RemoteFileIs(scene, "/new", scene.content()); }};

constexpr Errand kAppend = {
    "append", [](Scene& scene) { PrepareUpload(scene, "/two"); },
    RunMethod<CORVANESSH_METHOD_APPEND_FILE>,
    [](Scene& scene) { return RemoteFileIs(scene, "/two", scene.content() + scene.content()); }};

constexpr Errand kDownloadQueue = {
    "download queue",
    [](Scene& scene) {
      Connect(scene);
      for (const std::string name : {"one", "missing", "two", "three"}) {
        scene.host.Do(CORVANESSH_METHOD_ENQUEUE_TRANSFER, {scene.dir / name, "/" + name});
      }
    },
    RunMethod<CORVANESSH_METHOD_DOWNLOAD_FILE>,
    [](Scene& scene) {
      return std::ranges::all_of(kQueuedNames, [&](const std::string& name) {
        return LocalFileIs(scene.dir / name, scene.content()) || WasReported(scene, "/" + name);
      });
    }};

constexpr Errand kUploadQueue = {
    "upload queue",
    [](Scene& scene) {
      PrepareUpload(scene, "");
      for (const std::string name : kQueuedNames) {
        scene.host.Do(CORVANESSH_METHOD_ENQUEUE_TRANSFER, {scene.dir / "source", "/new-" + name});
      }
    },
    RunMethod<CORVANESSH_METHOD_UPLOAD_FILE>,
    [](Scene& scene) {
      return std::ranges::all_of(kQueuedNames, [&](const std::string& name) {
        return RemoteFileIs(scene, "/new-" + name, scene.content()) ||
               WasReported(scene, "/new-" + name);
      });
    }};

constexpr Errand kList = {"listing", [](Scene& scene) { Name(scene, "", ""); },
                          RunMethod<CORVANESSH_METHOD_LIST_REMOTE_DIR>,
                          [](Scene& scene) {
                            return scene.listed_names ==
                                   std::vector<std::string>{"one", "three", "two"};
                          }};

constexpr Errand kChores = {"chores", [](Scene& scene) { Name(scene, "", "/two"); }, RunChores,
                            [](Scene& scene) {
                              const MemoryFiles files = scene.site.files();
                              return files.contains("/made") && !files.contains("/two") &&
                                     !files.contains("/renamed");
                            }};

Scene::Scene(Conduct conduct, const Settings& settings, std::size_t file_size)
    : content_(RandomBytes(file_size)) {
  site.set_files({{"/one", content_}, {"/two", content_}, {"/three", content_}});
  site.Expect(std::move(conduct));
  Point();
  for (const std::string& setting : settings) host.Apply(setting);
  host.On(CORVANESSH_EVENT_BACKGROUND_ERROR,
          [this](Event& event) { failed_files.push_back(event.Text(3)); });
  host.On(CORVANESSH_EVENT_LISTING_ENTRY,
          [this](Event& event) { listed_names.push_back(event.Text(1)); });
}

void Scene::Point() {
  host.Set(CORVANESSH_PROPERTY_SSH_HOST, "127.0.0.1");
  host.Set(CORVANESSH_PROPERTY_SERVER_PORT, site.port());
  host.Set(CORVANESSH_PROPERTY_LOGON_USER, "user");
  host.Set(CORVANESSH_PROPERTY_LOGON_PASSWORD, "secret");
  host.Set(CORVANESSH_PROPERTY_OVERWRITE, 1);
  host.Apply("TcpNoDelay=true");
  host.Apply("SSHAcceptAnyServerHostKey=true");
  host.Apply("SSHKeyExchangeAlgorithms=diffie-hellman-group1-sha1");
  host.Apply("MaxFileData=" + std::to_string(kBlockSize));
}

int Scene::Run(const Errand& errand) {
  errand.prepare(*this);
  return errand.run(*this);
}

testing::AssertionResult Scene::Holds(const Errand& errand, int code) {
  if (const std::vector<std::string> complaints = site.complaints(); !complaints.empty()) {
    return testing::AssertionFailure() << "The server complains: " << complaints.front();
  }
  if (!broken_promises.empty()) return testing::AssertionFailure() << broken_promises.front();
  if (code == CORVANESSH_OK && !errand.fulfilled(*this)) {
    return testing::AssertionFailure() << "The " << errand.name << " claims a success it is not.";
  }
  if (code != CORVANESSH_OK && host.object() != nullptr &&
      (host.error_code() != code || host.error_text().empty())) {
    return testing::AssertionFailure() << "Code " << code << " has left " << host.error_code()
                                       << " \"" << host.error_text() << '"';
  }
  const std::string copy = FileExists(copy_path()) ? ReadFile(copy_path()) : "";
  if (copy != kOldContent && !content_.starts_with(copy)) {
    return testing::AssertionFailure() << "The local file holds bytes that belong nowhere.";
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult Scene::Recovers() {
  if (host.object() == nullptr) return testing::AssertionSuccess();
  if (host.GetInt(CORVANESSH_PROPERTY_ACTION_IDLE) == 0) {
    return testing::AssertionFailure() << "An action is still running.";
  }
  host.Do(CORVANESSH_METHOD_LOG_OFF);
  host.Apply("TimeoutInMilliseconds=false");
  host.Set(CORVANESSH_PROPERTY_TIMEOUT_SECONDS, 30);
  site.Expect({});
  Point();

  if (auto logon = host.Succeeds(host.LogOn()); !logon) return logon << " (logging on again)";
  return Fetches();
}

testing::AssertionResult Scene::GoesOn() {
  return host.GetInt(CORVANESSH_PROPERTY_IS_LOGGED_ON) != 0 ? Fetches() : Recovers();
}

testing::AssertionResult Scene::Fetches() {
  host.Do(CORVANESSH_METHOD_CLEAR_TRANSFER_QUEUE);
  host.SetInt64(CORVANESSH_PROPERTY_START_BYTE, 0);
  if (auto download = host.Succeeds(Run(kDownload)); !download) return download << " (afterwards)";
  if (site.open_handles() > 0) return testing::AssertionFailure() << "A handle is left open.";
  return Holds(kDownload, CORVANESSH_OK);
}

void Scene::Nudge() { host.Apply("UpdateTerminalSize=0,80,24,false"); }

}  // namespace corvane::test
