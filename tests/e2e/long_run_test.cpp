// Many logons and transfers from several threads, after which the process holds no more than it did
// before. CORVANE_LOGONS in the environment sets their number.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/host.h"
#include "e2e/resource_usage.h"
#include "support/files.h"

namespace corvane::test {
namespace {

constexpr int kThreads = 6;
constexpr int kDefaultLogons = 2016;  // Enough for a loss per logon to show.

struct Logon {
  std::string key;  // Without one, the password is used.
  std::string host_key_algorithm = "ssh-rsa";
  std::string compression = "none";
};

// No PFX file is among the keys, since Wine's PFXImportCertStore loses memory by itself.
const Logon kLogons[] = {
    {},
    {.key = "rsa.aes128.pem", .host_key_algorithm = "ssh-dss"},
    {.key = "dsa.ppk", .host_key_algorithm = "ecdsa-sha2-nistp256"},
    {.key = "p256.pem", .compression = "zlib@openssh.com"},
};
constexpr int kKinds = std::size(kLogons);

std::string KeyPath(const std::string& name) { return FixturePath("keys/data/" + name); }

Peer StartServer() {
  Peer server = StartPeer("openssh");
  std::string lines;
  for (const char* key : {"rsa.pub", "dsa.pub", "p256.pub"}) lines += ReadFile(KeyPath(key));
  WriteFile(server["authorized_keys"], lines);
  return server;
}

void Prepare(Host& host, const Peer& server, const Logon& logon) {
  host.PointAt(server);
  host.Apply("SSHKeyExchangeAlgorithms=diffie-hellman-group1-sha1");  // The quickest.
  host.Apply("SSHPublicKeyAlgorithms=" + logon.host_key_algorithm);
  host.Set(CORVANESSH_PROPERTY_SSH_COMPRESSION_ALGORITHMS, logon.compression);
  host.Set(CORVANESSH_PROPERTY_CLIENT_KEY_SUBJECT, "");
  if (logon.key.empty()) return;

  host.Set(CORVANESSH_PROPERTY_LOGON_PASSWORD, "");
  host.Set(CORVANESSH_PROPERTY_CLIENT_KEY_STORE_TYPE, CORVANESSH_STORE_PEM_KEY_FILE);
  host.Set(CORVANESSH_PROPERTY_CLIENT_KEY_STORE_PASSWORD, "secret");
  host.Set(CORVANESSH_PROPERTY_CLIENT_KEY_STORE, KeyPath(logon.key));
  EXPECT_TRUE(host.Succeeds(host.Set(CORVANESSH_PROPERTY_CLIENT_KEY_SUBJECT, "*")));
}

// Leaves the object logged on.
void RunSession(Host& host, const Peer& server, const Logon& logon) {
  SCOPED_TRACE(logon.key);
  Prepare(host, server, logon);
  ASSERT_TRUE(host.Succeeds(host.LogOn()));
  EXPECT_TRUE(MovesAFile(host, server));
  EXPECT_NE(host.Do(CORVANESSH_METHOD_REMOVE_FILE, {"missing"}), CORVANESSH_OK);
}

// Each kind of logon twice: by an object that lives on, and by one that is destroyed while it is
// connected.
void RunRound(Host& lasting, const Peer& server) {
  for (const Logon& logon : kLogons) {
    RunSession(lasting, server, logon);
    EXPECT_TRUE(lasting.Succeeds(lasting.Do(CORVANESSH_METHOD_LOG_OFF)));
    lasting.status_texts.clear();

    Host passing;
    RunSession(passing, server, logon);
  }
}

// Where the threads stand still to be measured: their end would take their windows along. They
// poll, because a thread's first real wait costs a handle.
class Checkpoint {
 public:
  void Pass() {
    ++arrived_;
    while (!measured_) std::this_thread::sleep_for(kPause);
  }

  ResourceUsage Measure() {
    while (arrived_ < kThreads) std::this_thread::sleep_for(kPause);
    const ResourceUsage usage = MeasureResourceUsage();
    measured_ = true;
    return usage;
  }

 private:
  static constexpr std::chrono::milliseconds kPause{10};

  std::atomic<int> arrived_ = 0;
  std::atomic<bool> measured_ = false;
};

TEST(LongRun, TheMeasureSeesAnObjectThatIsLeft) {
  const Peer server = StartServer();
  {
    Host first;  // It makes the system load what it loads once.
    RunSession(first, server, {});
  }
  const ResourceUsage before = MeasureResourceUsage();
  Host left;
  RunSession(left, server, {});
  const ResourceUsage after = MeasureResourceUsage();
  EXPECT_GT(after.handles, before.handles);
  EXPECT_GT(after.message_windows, before.message_windows);
  EXPECT_GT(after.heap_blocks, before.heap_blocks);
  EXPECT_GT(after.heap_bytes, before.heap_bytes);
}

TEST(LongRun, LeavesHandlesWindowsAndMemoryFlat) {
  constexpr int kLogonsPerRound = kThreads * kKinds * 2;
  const char* asked = std::getenv("CORVANE_LOGONS");
  const int rounds = (asked != nullptr ? std::stoi(asked) : kDefaultLogons) / kLogonsPerRound;
  const int logons = rounds * kLogonsPerRound;
  const Peer server = StartServer();

  Checkpoint warm;
  Checkpoint done;
  std::vector<std::jthread> threads(kThreads);
  for (std::jthread& thread : threads) {
    thread = std::jthread([&] {
      Host lasting;
      RunRound(lasting, server);
      warm.Pass();
      for (int round = 0; round < rounds && !HasFailure(); ++round) RunRound(lasting, server);
      done.Pass();
    });
  }
  const ResourceUsage before = warm.Measure();
  const ResourceUsage after = done.Measure();

  std::cout << "Before " << logons << " logons: " << before << "\nAfter: " << after << "\n";
  EXPECT_EQ(after.handles, before.handles);
  EXPECT_EQ(after.message_windows, before.message_windows);
  // One block lost by one kind of logon of one kind of object would be twice as many.
  EXPECT_LT(after.heap_blocks - before.heap_blocks, logons / kKinds / 4);
  // The buffers of an object keep the most room that they ever needed, which depends on timing.
  EXPECT_LT(after.heap_bytes, before.heap_bytes * 5 / 4);
}

}  // namespace
}  // namespace corvane::test
