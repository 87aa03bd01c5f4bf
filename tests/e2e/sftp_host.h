// What the tests of file operations share: a server for each version, and a host that is at home in
// a directory of its own there.

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "e2e/host.h"
#include "support/files.h"
#include "support/peer.h"

namespace corvane::test {

inline Peer SftpServer(int version) {
  if (version == 3) return StartPeer("openssh");
  return StartPeer(version < 3 ? "proftpd" : "asyncssh",
                   {{"sftp_version", std::to_string(version)}});
}

inline Peer FaultyServer(const std::string& fault, int limit = 0) {
  return StartPeer("asyncssh", {{"fault", fault}, {"limit", std::to_string(limit)}});
}

// Its directory serves for the local files as well as the remote ones.
class SftpHost : public Host {
 public:
  static constexpr int kCancelSlot = 6;

  struct Progress {
    std::int64_t count = 0;
    int percent = 0;
  };

  explicit SftpHost(const Peer& server, const std::vector<std::string>& settings = {})
      : dir(server.directory()) {
    PointAt(server);
    Apply("ProtocolVersion=6");
    for (const std::string& item : settings) Apply(item);
    Set(CORVANESSH_PROPERTY_REMOTE_PATH, dir.path());
    On(CORVANESSH_EVENT_TRANSFER_BEGIN, [this](Event& event) { begun.push_back(event.Text(2)); });
    On(CORVANESSH_EVENT_TRANSFER_DONE, [this](Event& event) { done.push_back(event.Text(2)); });
    On(CORVANESSH_EVENT_TRANSFER_PROGRESS,
       [this](Event& event) { progress.push_back({event.Int64(3), event.Int(4)}); });
  }

  void Write(const std::string& name, const std::string& content) {
    WriteFile(dir / name, content);
  }
  std::string Read(const std::string& name) const { return ReadFile(dir / name); }
  bool Exists(const std::string& name) const { return FileExists(dir / name); }

  // Moves a file to another name in the directory.
  int Move(int method, const std::string& from, const std::string& to) {
    const bool down = method == CORVANESSH_METHOD_DOWNLOAD_FILE;
    progress.clear();
    Set(CORVANESSH_PROPERTY_LOCAL_FILE, dir / (down ? to : from));
    Set(CORVANESSH_PROPERTY_REMOTE_FILE, down ? from : to);
    return Do(method);
  }
  void Enqueue(int method, const std::string& from, const std::string& to) {
    const bool down = method == CORVANESSH_METHOD_DOWNLOAD_FILE;
    Do(CORVANESSH_METHOD_ENQUEUE_TRANSFER, {dir / (down ? to : from), down ? from : to});
  }

  testing::AssertionResult Holds(const std::string& name, const std::string& content) const {
    if (!Exists(name)) return testing::AssertionFailure() << name << " is missing";
    const std::string held = Read(name);
    if (held == content) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << name << " differs; it has " << held.size() << " bytes for " << content.size();
  }

  const TempDir dir;
  std::vector<std::string> begun;  // Remote names.
  std::vector<std::string> done;
  std::vector<Progress> progress;
};

inline constexpr int kDownload = CORVANESSH_METHOD_DOWNLOAD_FILE;
inline constexpr int kUpload = CORVANESSH_METHOD_UPLOAD_FILE;
inline constexpr int kAppend = CORVANESSH_METHOD_APPEND_FILE;

}  // namespace corvane::test
